// Windows runs no driver of the warm office suite: every conversion there is
// the one-shot one (office_driver.h).
#include "office/office_driver.h"

namespace zolvaro::detail {

std::unique_ptr<OfficeDriver> startOfficeDriver(const std::filesystem::path&,
                                                const std::filesystem::path&) {
    return nullptr;
}

std::filesystem::path defaultOfficeProfileFolder() {
    return {};
}

} // namespace zolvaro::detail
