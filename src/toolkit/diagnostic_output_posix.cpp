// On POSIX systems the toolkit's warnings go to standard error, as Qt sends
// them; see internal.h.
#include "toolkit/internal.h"

namespace zolvaro::detail {

void chooseDiagnosticOutput() {}

} // namespace zolvaro::detail
