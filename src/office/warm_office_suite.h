// The warm office suite: one LibreOffice kept running for a whole creator
// session, so that a build after the first waits for a conversion only and
// not for the suite's start.
//
// A small driver (office_driver.py, carried inside the program) is started in
// the background; it starts soffice headless on a private profile of the
// user's that is reused from session to session (and rebuilt when the suite
// cannot start on it), reachable only through a pipe of a private random name,
// and converts on request through the suite's automation interface with the
// filter and options of the one-shot conversion, so the HTML and its pictures
// are the same, byte for byte. A suite that crashes or overruns its time on a
// conversion is ended and started once more for it; the conversion then goes
// on, or fails as the one-shot conversion fails. Where the driver cannot run
// (no Python bridge of the suite, or Windows) every conversion is the one-shot
// one of office_conversion.h. Plain C++ over POSIX or Win32; no Qt;
// single-threaded like the rest of the program.
#pragma once

#include "office/office_conversion.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace zolvaro {

namespace detail {
class OfficeDriver;
}

// How a warm suite converts at present.
enum class WarmSuiteForm {
    NotKnownYet, // the driver was not started, or has not answered yet
    Warm,        // through the running suite
    OneShot,     // the driver cannot run here: each conversion starts the suite
};

class WarmOfficeSuite {
public:
    // Nothing is started yet. `profileFolder` is the suite's reused profile;
    // empty: "zolvaro/office-profile" in the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache; on Windows unused).
    explicit WarmOfficeSuite(std::filesystem::path profileFolder = {});
    WarmOfficeSuite(const WarmOfficeSuite&) = delete;
    WarmOfficeSuite& operator=(const WarmOfficeSuite&) = delete;
    // Ends the suite and its driver (asked to quit, killed after a few
    // seconds), whatever state they are in.
    ~WarmOfficeSuite();

    // Starts the driver and the suite with the program `settings` names and
    // returns at once; does nothing when they run or cannot run here. A suite
    // ending in the background (endInBackground) is awaited first.
    void startInBackground(const LibreOfficeSettings& settings = {});

    // Asks a suite that has answered to end, and returns at once: its end
    // goes on while the caller works (a command past its last conversion),
    // and the destructor, or the next start, waits for it. A suite still
    // starting is left alone. A later conversion starts the suite again.
    void endInBackground();

    // convertWithLibreOffice through the running suite, started first when it
    // does not run. Waits for the suite (its start included) at most
    // settings.timeout, calling `progress` and settings.cancelRequested as the
    // one-shot conversion does; a cancelled conversion ends the suite (the
    // next one starts it again). A suite that crashes, stops answering or
    // overruns that time is ended and started once more, and the conversion
    // tried again with the full time; when that fails too the result is the
    // one-shot conversion's (DocumentNotConverted after a crash, TimedOut,
    // SuiteUnavailable when it does not start). `settings.warmSuite` is not
    // looked at.
    OfficeConversionResult convert(std::string_view documentPath, std::string_view outputDirectory,
                                   const LibreOfficeSettings& settings,
                                   const ConversionProgress& progress = {});

    WarmSuiteForm form() const { return form_; }
    // How many times the driver was started in this session.
    int starts() const { return starts_; }
    // The process group of the running suite (soffice and what it started),
    // as the driver reported it; nothing before it did.
    std::optional<long> suiteProcessGroup() const;

private:
    // How one try of a conversion through the driver went.
    enum class Attempt {
        Answered,   // the suite converted the copy or said it could not
        Crashed,    // the suite or the driver went away, or answered nonsense
        TimedOut,   // no answer in the conversion's time
        NotStarted, // the suite did not come up
        Cancelled,  // the caller asked the conversion to end
    };
    // Waits for the driver's "ready" where it has not said it yet, then has
    // the copy converted into `html`. Every outcome but Answered has ended
    // the driver; OneShot is learnt here when the driver cannot run.
    Attempt convertOnce(const std::filesystem::path& copy, const std::filesystem::path& html,
                        const LibreOfficeSettings& settings, const ConversionProgress& progress);
    // Ends the driver and the suite by force.
    void end();

    std::filesystem::path profileFolder_;
    std::unique_ptr<detail::OfficeDriver> driver_;
    WarmSuiteForm form_ = WarmSuiteForm::NotKnownYet;
    bool ready_ = false;  // the running driver has said "ready"
    bool ending_ = false; // the driver has been asked to end and may still run
    int starts_ = 0;
};

} // namespace zolvaro
