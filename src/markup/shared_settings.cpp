// The one instance of the process-wide settings state.
#include "markup/shared_settings.h"

namespace zolvaro {

SharedSettings& sharedSettings() {
    static SharedSettings instance;
    return instance;
}

} // namespace zolvaro
