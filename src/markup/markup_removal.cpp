// Markup removal: the rule of markup_removal.h is the stretch replacement
// loop over "<" ... ">" in which a ">" in front of the first "<" ends the
// loop, so the one stretch replacement engine runs it.
#include "markup/markup_removal.h"

#include "markup/stretch_replacement.h"

namespace zolvaro {

std::string withoutMarkup(std::string_view text) {
    return replaceStretches(text, {"<", ">"}, noReplacement, ClosingBeforeOpening::EndsTheLoop);
}

} // namespace zolvaro
