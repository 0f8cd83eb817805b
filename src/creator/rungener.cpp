// RUNGENER over the creator window's controls and the message dialog.
#include "creator/rungener.h"

#include "app/message_dialog.h"
#include "app/process_state.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"

namespace zolvaro {

namespace {

constexpr const char* creatorWindow = "WinGen";

std::string boxText(const std::string& box) {
    return GETPROPERTY(creatorWindow, box, "Value").text();
}

} // namespace

CreatorState& creatorState() {
    static CreatorState state;
    return state;
}

void WindowBuildFrontEnd::showMessage(const std::string& text, MessageKind) {
    MSG2(processState().CNAMEAPP, text);
}

void WindowBuildFrontEnd::showStop(const std::string& text, const std::string& title) {
    MSGSTOP(text, title);
}

bool WindowBuildFrontEnd::confirm(const std::string& text) {
    return MSG2(processState().CNAMEAPP, text, {"Продолжить"_cp1251, "Отмена"_cp1251}) == 1;
}

void WindowBuildFrontEnd::showProgress(const std::string& text) {
    SETPROPERTY(creatorWindow, "lblPr", "Value", text);
    DOEVENTS();
}

void WindowBuildFrontEnd::conversionRunning(std::chrono::milliseconds) {
    DOEVENTS();
}

void WindowBuildFrontEnd::processEvents() {
    DOEVENTS();
}

void RUNGENER() {
    CreatorState& creator = creatorState();
    const ProcessState& process = processState();
    BuildRequest request;
    request.CFILETEST = boxText("txtFP");
    request.CFILEPROT = boxText("txtFP1");
    request.AINI = creator.AINI;
    request.masterExecutable = process.FILESTARTFULL;
    request.directories = {process.PATHTMP, creator.PATHRESULT};
    request.settingsFolder =
        toFileSystemPath(creator.PATHCREATOR.empty() ? process.PATHAPP : creator.PATHCREATOR);
    request.bracketTagsCopy = BracketTagsCopy::Written;
    request.convert = creator.convert ? creator.convert : officeConverter(creator.office);
    WindowBuildFrontEnd frontEnd;
    BuildResult result = runBuild(request, frontEnd);
    creator.CFILETEST = std::move(result.CFILETEST);
    creator.CFILEPROT = std::move(result.CFILEPROT);
    creator.CTHEME = std::move(result.CTHEME);
    creator.CFORMPROT = std::move(result.CFORMPROT);
    creator.CINITEST = std::move(result.CINITEST);
}

} // namespace zolvaro
