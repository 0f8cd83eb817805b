// Loading the system's font configuration in the background while the
// toolkit starts. On Linux the first text of the first window reads the
// whole font configuration (a few dozen configuration files and the font
// caches) before it can look up any face; begun on a thread of its own before
// the toolkit connects to the display, that reading is done, or under way,
// when the first text needs it. Windows has nothing to read in advance.
#pragma once

#include <thread>

namespace zolvaro::detail {

// Starts the reading when made; waits for its end when destroyed. A thread
// that cannot be started leaves the reading to the first text, as without
// this object; a reading that fails leaves it to the first text too, which
// then fails or succeeds as it would have.
class FontConfigurationLoading {
public:
    FontConfigurationLoading();
    ~FontConfigurationLoading();
    FontConfigurationLoading(const FontConfigurationLoading&) = delete;
    FontConfigurationLoading& operator=(const FontConfigurationLoading&) = delete;

private:
    std::thread thread_;
};

} // namespace zolvaro::detail
