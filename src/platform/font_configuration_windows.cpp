// Windows has no font configuration to read in advance; see
// font_configuration.h.
#include "platform/font_configuration.h"

namespace zolvaro::detail {

FontConfigurationLoading::FontConfigurationLoading() = default;

FontConfigurationLoading::~FontConfigurationLoading() = default;

} // namespace zolvaro::detail
