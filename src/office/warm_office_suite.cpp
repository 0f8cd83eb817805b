// The warm office suite: the driver's start, its answers awaited with the
// conversion's patience, progress and cancellation, and the one restart after
// a crash or an overrun; see warm_office_suite.h.
#include "office/warm_office_suite.h"

#include "office/office_driver.h"
#include "office/office_program.h"

#include <algorithm>
#include <string>

namespace zolvaro {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using detail::SuiteRunEnding;
using std::chrono::milliseconds;

// How often a wait looks at the caller's wish to cancel.
constexpr milliseconds cancellationLook{50};

// The three endings other than Line make convertOnce end the driver; Ended means that readLine
// found no more to come from it.
enum class Awaited { Line, Ended, TimedOut, Cancelled };

// Waits for the driver's next line until `deadline`, reporting progress every
// interval from `nextProgress` on and asking for cancellation in between.
Awaited awaitLine(detail::OfficeDriver& driver, std::string& line, Clock::time_point started,
                  Clock::time_point deadline, Clock::time_point& nextProgress,
                  const LibreOfficeSettings& settings, const ConversionProgress& progress) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        // The next report is reckoned from now and not from the missed moment, so a wait that
        // overslept several intervals gives one report and no burst of them.
        if (now >= nextProgress) {
            if (progress)
                progress(std::chrono::duration_cast<milliseconds>(now - started));
            nextProgress = now + settings.progressInterval;
        }
        // Cancellation is looked at before the deadline, so a conversion that is both cancelled
        // and out of time counts as cancelled and is not tried again.
        if (settings.cancelRequested && settings.cancelRequested())
            return Awaited::Cancelled;
        if (now >= deadline)
            return Awaited::TimedOut;
        // The nearest of the three moments bounds the wait: with 30 s left and the next report due
        // in 20 ms it is 20 ms, with the report 800 ms away it is 50 ms. The casts cut fractions
        // off, so 0.4 ms left becomes 0, which the floor of 1 ms below turns into a short wait.
        const auto patience = std::min(
            {std::chrono::duration_cast<milliseconds>(deadline - now),
             std::chrono::duration_cast<milliseconds>(nextProgress - now), cancellationLook});
        switch (driver.readLine(line, std::max(patience, milliseconds(1)))) {
        case detail::DriverReading::Line:
            return Awaited::Line;
        case detail::DriverReading::Ended:
            return Awaited::Ended;
        case detail::DriverReading::Nothing:
            break;
        }
    }
}

} // namespace

WarmOfficeSuite::WarmOfficeSuite(fs::path profileFolder)
    : profileFolder_(profileFolder.empty() ? detail::defaultOfficeProfileFolder()
                                           : std::move(profileFolder)) {}

// A suite that has answered is asked to end; one still starting is killed at
// once, so that closing the window never waits for a start.
WarmOfficeSuite::~WarmOfficeSuite() {
    // endInBackground clears ready_, so ending_ has to be asked as well, or a suite already told
    // to quit would be killed here at once.
    if (driver_ && (ready_ || ending_))
        driver_->endPolitely();
    end();
}

void WarmOfficeSuite::endInBackground() {
    if (!driver_ || !ready_)
        return;
    driver_->askToEnd();
    ready_ = false;
    ending_ = true;
}

void WarmOfficeSuite::startInBackground(const LibreOfficeSettings& settings) {
    // ending_ is set only while there is a driver, and end() clears both together, so driver_ is
    // never null here.
    if (ending_) {
        driver_->endPolitely();
        end();
    }
    if (driver_ || form_ == WarmSuiteForm::OneShot)
        return;
    const fs::path program = detail::libreOfficeProgram(settings);
    // form_ stays as it was, so a later call whose settings lead to a program can still start the
    // suite.
    if (program.empty())
        return; // the one-shot conversion says that the suite is missing
    if (!profileFolder_.empty())
        driver_ = detail::startOfficeDriver(program, profileFolder_);
    // Without a profile folder, or when no driver comes back, OneShot is settled for the rest of
    // this object's life: nothing sets form_ back.
    if (!driver_) {
        form_ = WarmSuiteForm::OneShot;
        return;
    }
    ready_ = false;
    ++starts_;
}

std::optional<long> WarmOfficeSuite::suiteProcessGroup() const {
    return driver_ ? driver_->suiteGroup() : std::nullopt;
}

// form_ and starts_ are kept, so the next startInBackground makes a fresh driver and counts it as
// another start.
void WarmOfficeSuite::end() {
    if (driver_)
        driver_->endByForce();
    driver_.reset();
    ready_ = false;
    ending_ = false;
}

WarmOfficeSuite::Attempt WarmOfficeSuite::convertOnce(const fs::path& copy, const fs::path& html,
                                                      const LibreOfficeSettings& settings,
                                                      const ConversionProgress& progress) {
    const Clock::time_point started = Clock::now();
    // One deadline covers both waits below: with a timeout of 60 s, a start that takes 20 s leaves
    // 40 s for the conversion. nextProgress is shared in the same way, so the second wait carries
    // on the rhythm of the first.
    const Clock::time_point deadline = started + settings.timeout;
    Clock::time_point nextProgress = started;
    std::string line;
    const auto awaited = [&] {
        const Awaited result =
            awaitLine(*driver_, line, started, deadline, nextProgress, settings, progress);
        // A driver that missed its turn is not kept, since its late answer would be read as the
        // answer to the next conversion.
        if (result != Awaited::Line)
            end();
        return result;
    };
    if (!ready_) {
        switch (awaited()) {
        case Awaited::Line:
            break;
        case Awaited::Ended:
            return Attempt::NotStarted;
        case Awaited::TimedOut:
            return Attempt::TimedOut;
        case Awaited::Cancelled:
            return Attempt::Cancelled;
        }
        // NotStarted matters little here: convert looks at form_ before the outcome and goes over
        // to the one-shot run.
        if (line.starts_with("unavailable no-bridge")) {
            end();
            form_ = WarmSuiteForm::OneShot;
            return Attempt::NotStarted;
        }
        // form_ is left alone for any other first line, so convert may start the driver a second
        // time.
        if (line != "ready") {
            end();
            return Attempt::NotStarted;
        }
        ready_ = true;
        form_ = WarmSuiteForm::Warm;
    }
    // The URLs are percent-encoded, so a space or line break in a path cannot split the one-line
    // command.
    if (!driver_->send("convert " + detail::fileUrl(copy) + " " + detail::fileUrl(html))) {
        end();
        return Attempt::Crashed;
    }
    switch (awaited()) {
    case Awaited::Line:
        break;
    case Awaited::Ended:
        return Attempt::Crashed;
    case Awaited::TimedOut:
        return Attempt::TimedOut;
    case Awaited::Cancelled:
        return Attempt::Cancelled;
    }
    // A refusal is an answer too: the suite keeps running, and convertPrivateCopy judges by the
    // HTML file.
    if (line.starts_with("converted") || line.starts_with("not-converted"))
        return Attempt::Answered;
    end();
    return Attempt::Crashed;
}

OfficeConversionResult WarmOfficeSuite::convert(std::string_view documentPath,
                                                std::string_view outputDirectory,
                                                const LibreOfficeSettings& settings,
                                                const ConversionProgress& progress) {
    LibreOfficeSettings oneShot = settings;
    oneShot.warmSuite.reset();
    const fs::path program = detail::libreOfficeProgram(settings);
    if (form_ == WarmSuiteForm::OneShot || program.empty())
        return convertWithLibreOffice(documentPath, outputDirectory, oneShot, progress);
    // The runner refers to oneShot and progress, which therefore have to live until
    // convertPrivateCopy returns.
    const detail::SuiteRunner oneShotRun = detail::oneShotRunner(program, oneShot, progress);
    const auto run = [&](const fs::path& work, const fs::path& copy,
                         const fs::path& output) -> SuiteRunEnding {
        for (int attempt = 1;; ++attempt) {
            // This does nothing while the driver runs; after a failed first attempt end() has
            // removed it, so the same call starts the suite anew.
            startInBackground(settings);
            if (form_ == WarmSuiteForm::OneShot)
                return oneShotRun(work, copy, output);
            const Attempt outcome = convertOnce(copy, output / "tw.html", settings, progress);
            // The driver may report only once started that it cannot run, so form_ is asked again,
            // and the document is still converted in this call.
            if (form_ == WarmSuiteForm::OneShot)
                return oneShotRun(work, copy, output);
            switch (outcome) {
            case Attempt::Answered:
                return SuiteRunEnding::Ended;
            case Attempt::Cancelled:
                return SuiteRunEnding::Cancelled;
            case Attempt::Crashed:
            case Attempt::TimedOut:
            case Attempt::NotStarted:
                break;
            }
            // The last attempt decides: a crash followed by an overrun gives TimedOut. Two crashes
            // give Ended, which leaves the verdict to the HTML file.
            if (attempt == 2) {
                return outcome == Attempt::Crashed    ? SuiteRunEnding::Ended
                       : outcome == Attempt::TimedOut ? SuiteRunEnding::TimedOut
                                                      : SuiteRunEnding::NotStarted;
            }
        }
    };
    return detail::convertPrivateCopy(documentPath, outputDirectory, oneShot, run);
}

} // namespace zolvaro
