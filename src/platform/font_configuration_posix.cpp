// The font configuration read in advance through fontconfig, the library
// through which the toolkit finds its fonts on Linux; see font_configuration.h.
#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace zolvaro::detail {

FontConfigurationLoading::FontConfigurationLoading() {
    try {
        // Loads the configuration once for the process: a later call, the
        // toolkit's own included, finds it loaded (or loads it itself when
        // this one failed).
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigurationLoading::~FontConfigurationLoading() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace zolvaro::detail
