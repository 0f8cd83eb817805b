// The driver process of the warm office suite (warm_office_suite.h): started
// with its line protocol (office_driver.py) on a connection of its own, read
// from with a bounded patience, ended politely or by force. Each system's form
// is in office_driver_posix.cpp and office_driver_windows.cpp (where no driver
// runs). Used by warm_office_suite.cpp only.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zolvaro::detail {

enum class DriverReading {
    Line,    // a whole line was read
    Ended,   // the driver closed its output: it has ended or is ending
    Nothing, // no whole line within the patience given
};

class OfficeDriver {
public:
    virtual ~OfficeDriver() = default;
    // Sends `line` and a line break; false when the driver no longer reads.
    virtual bool send(std::string_view line) = 0;
    // The next line the driver says, without its line break.
    virtual DriverReading readLine(std::string& line, std::chrono::milliseconds patience) = 0;
    // The suite's process group, as the driver last reported it ("started",
    // taken in by the reading and never handed on); an end by force kills it.
    virtual std::optional<long> suiteGroup() const = 0;
    // Asks the driver to end the suite and itself ("quit"), once, and returns
    // at once.
    virtual void askToEnd() = 0;
    // Asks the driver to end (askToEnd) and waits a few seconds for that;
    // what still runs then is killed as endByForce kills it.
    virtual void endPolitely() = 0;
    // Kills the suite's process group and the driver's at once and reaps the
    // driver. Safe to call again.
    virtual void endByForce() = 0;
};

// Starts the driver for the suite program `soffice` on the profile folder
// `profile`; nothing when no driver can be started on this system (Windows,
// or no Python to run it). A Python without the suite's bridge starts, and
// says "unavailable".
std::unique_ptr<OfficeDriver> startOfficeDriver(const std::filesystem::path& soffice,
                                                const std::filesystem::path& profile);

// The profile folder a warm suite uses when none is given.
std::filesystem::path defaultOfficeProfileFolder();

} // namespace zolvaro::detail
