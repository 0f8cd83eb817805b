// RUNGENER over the creator window's controls and the message dialog.
#include "creator/rungener.h"

#include "creator/creator_controls.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "platform/warm_office_suite.h"
#include "shell/message_dialog.h"
#include "shell/process_state.h"
#include "storage/file.h"

#include <filesystem>
#include <memory>

namespace zolvaro {

namespace {

namespace fs = std::filesystem;

// Runs one build from the creator window and keeps the window alive meanwhile. RUNGENER gathers
// the request from the boxes and creatorState(), passes it to runBuild with a WindowBuildFrontEnd,
// then cleans up and stores the results. The shared `activity` ties the parts together: events
// handled during the build may lead to ABANDONBUILD, which merely changes that value, and the
// front end and the converter read it through abandoned() to fall silent and stop.
constexpr const char* creatorWindow = creatorWindowName;

std::string boxText(const std::string& box) {
    return GETPROPERTY(creatorWindow, box, "Value").text();
}

bool abandoned() {
    return creatorState().activity == BuildActivity::Abandoned;
}

// A new, empty folder "buildN" inside `PATHTMP` (which ends with the
// system's separator), ending with that separator too, so that no build ever
// finds another's files; `PATHTMP` itself when none can be made there.
std::string buildFolderIn(const std::string& PATHTMP) {
    static int made = 0;
    // create_directory returns false without an error when the folder exists already, perhaps left
    // from an earlier run, so the next number is tried: with "build1" present, "build2" is made. A
    // real error ends the search at once, since another number would hardly help.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string folder = PATHTMP + "build" + std::to_string(++made) + pathSeparator;
        std::error_code error;
        if (fs::create_directory(toFileSystemPath(folder), error))
            return folder;
        if (error)
            break;
    }
    return PATHTMP;
}

// What an abandoned build made in the output folder: the executable, when it
// got that far, and the bundle file of the conversion.
void removeAbandonedOutput(const BuildResult& result, const std::string& PATHRESULT) {
    if (!result.executablePath.empty())
        removeFileQuietly(result.executablePath);
    removeFileQuietly(PATHRESULT + std::string(imageBundleFileName));
}

BuildRequest requestFromWindow(const CreatorState& creator, const std::string& workFolder) {
    const ProcessState& process = processState();
    BuildRequest request;
    request.CFILETEST = boxText(testFileBox);
    request.CFILEPROT = boxText(protocolFileBox);
    request.AINI = creator.AINI;
    request.masterExecutable = process.FILESTARTFULL;
    request.directories = {workFolder, creator.PATHRESULT};
    request.settingsFolder =
        toFileSystemPath(creator.PATHCREATOR.empty() ? process.PATHAPP : creator.PATHCREATOR);
    request.bracketTagsCopy = BracketTagsCopy::Written;
    // A copy, so that the cancel check is set for this build alone and creatorState().office stays
    // as it was.
    LibreOfficeSettings office = creator.office;
    office.cancelRequested = abandoned;
    request.reading = creator.reading;
    request.convert = creator.convert ? creator.convert : officeConverter(office, creator.reading);
    return request;
}

} // namespace

CreatorState& creatorState() {
    static CreatorState state;
    return state;
}

void WindowBuildFrontEnd::showMessage(const std::string& text, MessageKind) {
    if (!abandoned())
        MSG2(processState().CNAMEAPP, text);
}

void WindowBuildFrontEnd::showStop(const std::string& text, const std::string& title) {
    if (!abandoned())
        MSGSTOP(text, title);
}

bool WindowBuildFrontEnd::confirm(const std::string& text) {
    // 1 is the first button, the one to go on. Once the build is abandoned the answer is no,
    // without a dialog.
    return !abandoned() &&
           MSG2(processState().CNAMEAPP, text, {"Продолжить"_cp1251, "Отмена"_cp1251}) == 1;
}

void WindowBuildFrontEnd::showProgress(const std::string& text) {
    SETPROPERTY(creatorWindow, progressLabel, "Value", text);
    // Lets the label repaint, and also lets other events in: `activity` may have changed when this
    // returns.
    DOEVENTS();
}

void WindowBuildFrontEnd::conversionRunning(std::chrono::milliseconds) {
    DOEVENTS();
}

void WindowBuildFrontEnd::processEvents() {
    DOEVENTS();
}

bool WindowBuildFrontEnd::cancelRequested() const {
    return abandoned();
}

void RUNGENER() {
    CreatorState& creator = creatorState();
    if (creator.activity != BuildActivity::Idle)
        return;
    // Set before anything else, so that a second press handled during the build is turned away by
    // the check above.
    creator.activity = BuildActivity::Running;
    const std::string PATHTMP = processState().PATHTMP;
    const std::string workFolder = buildFolderIn(PATHTMP);
    const BuildRequest request = requestFromWindow(creator, workFolder);
    WindowBuildFrontEnd frontEnd;
    BuildResult result = runBuild(request, frontEnd);
    // When no folder of its own could be made, the build worked in PATHTMP itself; removing that
    // would take other files along with it.
    if (workFolder != PATHTMP) {
        std::error_code ignored;
        fs::remove_all(toFileSystemPath(workFolder), ignored);
    }
    // Must come before `activity` goes back to Idle, as abandoned() reads that same value and
    // would then say no.
    if (abandoned())
        removeAbandonedOutput(result, creator.PATHRESULT);
    creator.activity = BuildActivity::Idle;
    creator.CFILETEST = std::move(result.CFILETEST);
    creator.CFILEPROT = std::move(result.CFILEPROT);
    creator.CTHEME = std::move(result.CTHEME);
    creator.CFORMPROT = std::move(result.CFORMPROT);
    creator.CINITEST = std::move(result.CINITEST);
}

void ABANDONBUILD() {
    CreatorState& creator = creatorState();
    // An idle creator stays Idle; marking it Abandoned would make RUNGENER refuse to start from
    // then on.
    if (creator.activity == BuildActivity::Running)
        creator.activity = BuildActivity::Abandoned;
    // A running build holds the suite until it has ended.
    creator.office.warmSuite.reset();
}

void startWarmOfficeSuite() {
    CreatorState& creator = creatorState();
    if (creator.convert)
        return;
    creator.office.warmSuite = std::make_shared<WarmOfficeSuite>();
    // With another choice the suite object exists but isn't started here.
    if (creator.AINI.Ole == 2)
        creator.office.warmSuite->startInBackground(creator.office);
}

} // namespace zolvaro
