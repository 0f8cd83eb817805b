// The start of the creator: its state, its folder, the manual, and
// CREATETEST; see creator_window.h.
#include "creator/build/build_pipeline.h"
#include "creator/core/create_settings.h"
#include "creator/creator_window.h"
#include "creator/rungener.h"
#include "markup/creator_settings_file.h"
#include "markup/file_system_path.h"
#include "markup/shared_settings.h"
#include "markup/windows1251.h"
#include "shell/button_colours.h"
#include "shell/button_painter.h"
#include "shell/message_dialog.h"
#include "shell/state/process_state.h"
#include "storage/file.h"
#include "system/process_environment.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zolvaro {

namespace {

namespace fs = std::filesystem;

// The manual beside the program (a copy of docs/help, as a release and the
// build tree lay it out) and where an installation puts it relative to the
// program.
std::vector<std::string> helpFileCandidates(const std::string& PATHAPP) {
    return {PATHAPP + "help" + pathSeparator + "index.html", PATHAPP + ZOLVARO_INSTALLED_HELP};
}

// 0 when `path` is a regular file that can be opened for reading, otherwise
// the system's error number (EACCES where the system gives none). A directory
// is EISDIR on every system, though Windows refuses to open one (as denied
// access) before its kind could be asked.
int openingError(const std::string& path) {
    std::error_code ignored;
    if (fs::is_directory(toFileSystemPath(path), ignored))
        return EISDIR;
    errno = 0;
    File file = File::openForReading(path);
    if (!file.isOpen())
        return errno != 0 ? errno : EACCES;
    return file.isRegularFile() ? 0 : EISDIR;
}

// Whether the program may create files in `folder`: a file is made there and
// removed again, which also tells the truth where permissions are access
// lists rather than mode bits.
bool acceptsNewFiles(const std::string& folder) {
    std::string probePath;
    File probe = File::createBeside(folder + ".zolvaro-probe", probePath);
    if (!probe.isOpen())
        return false;
    probe.close();
    removeFileQuietly(probePath);
    return true;
}

// The creator's preparation finds its manual: the manual's path, or the empty
// text with the toolkit's message shown.
std::string registerHelpFile(const std::string& PATHAPP) {
    const std::vector<std::string> candidates = helpFileCandidates(PATHAPP);
    for (const std::string& candidate : candidates) {
        std::error_code ignored;
        if (!fs::exists(toFileSystemPath(candidate), ignored))
            continue;
        if (const int error = openingError(candidate); error != 0) {
            MSGBOX("Error opening of help file. Error: " + std::to_string(error), "Alert");
            return {};
        }
        return fromFileSystemPath(fs::absolute(toFileSystemPath(candidate)).lexically_normal());
    }
    MSGBOX("Help file " + candidates.front() + " is not found!", "Warning");
    return {};
}

OptionList optionList(std::initializer_list<std::string> texts) {
    OptionList list;
    for (const std::string& text : texts)
        list.push_back({text, "0"});
    return list;
}

// An option list of the creator's preparation with the entry `number`
// marked; a number no entry has (only a file edited by hand carries one)
// marks the first, so that one is always marked.
void markOption(OptionList& list, int number) {
    if (number < 1 || number > static_cast<int>(list.size()))
        number = 1;
    list[static_cast<std::size_t>(number - 1)].flag.assign(1, '1');
}

void prepareLists(CreatorWindowState& window, const SettingsFields& AINI) {
    window.AMIX = optionList({"По порядку"_cp1251, "По тесту"_cp1251, "Произвольно"_cp1251});
    window.AIND = optionList(
        {"Без индикации"_cp1251, "Отвеченный вопрос"_cp1251, "Правильно - неправильно"_cp1251});
    window.AREP = optionList({"Одна попытка"_cp1251, "Две попытки"_cp1251, "Три попытки"_cp1251});
    window.ASCR = {"Во весь экран"_cp1251, "Минимальный размер"_cp1251};
    window.ALOG = {"Вести журнал "_cp1251, "Не вести журнал"_cp1251};
    window.AOLE = {"MicroSoft Office", "OpenOffice.org"};
    markOption(window.AMIX, AINI.Mix);
    markOption(window.AIND, AINI.Ind);
    markOption(window.AREP, AINI.Rep);
}

// The link's address: the manual found, else where an installation puts it.
std::string linkAddress(const std::string& helpFile, const std::string& PATHAPP) {
    if (!helpFile.empty())
        return helpFile;
    std::error_code ignored;
    const fs::path installed = toFileSystemPath(PATHAPP + ZOLVARO_INSTALLED_HELP);
    return fromFileSystemPath(fs::absolute(installed, ignored).lexically_normal());
}

} // namespace

CreatorWindowState& creatorWindowState() {
    static CreatorWindowState state;
    return state;
}

std::string creatorFilesFolder(const std::string& PATHAPP) {
    if (acceptsNewFiles(PATHAPP))
        return PATHAPP;
    const std::string home = userHomeFolder().value_or("");
    if (home.empty())
        return PATHAPP;
    const fs::path folder = toFileSystemPath(home) / "Zolvaro";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return PATHAPP;
    return directoryText(folder);
}

void prepareCreator() {
    const ProcessState& process = processState();
    CreatorWindowState& window = creatorWindowState();
    CreatorState& creator = creatorState();
    window = CreatorWindowState{};
    window.helpFile = registerHelpFile(process.PATHAPP);
    processState().CWWW = linkAddress(window.helpFile, process.PATHAPP);
    window.CTIT.clear();
    creator.creatorFolder = creatorFilesFolder(process.PATHAPP);
    creator.PATHRESULT = creator.creatorFolder + "READYTEST" + pathSeparator;
    std::error_code ignored;
    fs::create_directories(toFileSystemPath(creator.PATHRESULT), ignored);
    fs::current_path(toFileSystemPath(creator.creatorFolder), ignored);
    creator.CFILETEST.clear();
    creator.CFILEPROT.clear();
    const CreatorSettings settings =
        READGENCFG(toFileSystemPath(creator.creatorFolder), defaultCreatorOptions());
    creator.AINI = settings.AINI;
    creator.reading = settings.reading;
    if (settings.paths) {
        creator.CFILETEST = settings.paths->CFILETEST;
        creator.CFILEPROT = settings.paths->CFILEPROT;
    }
    sharedSettings().ACLR = creatorColourScheme;
    setButtonColours(Role::Creator);
    installShellPainting();
    window.NCOLORTEST = colourSchemeInUse(creator.AINI.Clr);
    prepareLists(window, creator.AINI);
}

void CREATETEST() {
    prepareCreator();
    if (!buildCreatorWindow())
        return;
    startWarmOfficeSuite();
    // A logout or a kill asks the end as the close button does: a running
    // build is abandoned and the office suite ended, and MAIN removes the
    // scratch directory after the window.
    onTerminationRequest([] { DOMETHOD(creatorWindowName, "", "Release"); });
    DOMETHOD(creatorWindowName, "", "Center");
    ACTIVATEWINDOW(creatorWindowName);
}

void showHelp() {
    const std::string& help = creatorWindowState().helpFile;
    if (!help.empty() && !openAddress(help))
        tellManualNotOpened(help);
}

void tellManualNotOpened(const std::string& address) {
    MSG2(processState().CNAMEAPP, "Не могу открыть справку в браузере"_cp1251 + "\r\n" + address);
}

} // namespace zolvaro
