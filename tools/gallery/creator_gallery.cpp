// The creator gallery: a developer tool (not installed) that renders the
// creator window into PNG files, to look at what the teacher sees:
//   creator.png          as it opens without a settings file
//   creator-options.png  with paths in the boxes and options changed
// The creator's folder is a fresh temporary one, removed afterwards.
// Usage: zolvaro_creator_gallery OUTPUT-FOLDER
#include "creator/creator_controls.h"
#include "creator/creator_window.h"
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "platform/process_environment.h"
#include "platform/toolkit.h"
#include "shell/process_state.h"
#include "support/toolkit_testing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

bool failed = false;
const std::string window = creatorWindowName;

void save(const std::string& path) {
    if (!testing::saveWindowPicture(window, path)) {
        std::fprintf(stderr, "creator gallery: cannot write %s\n", path.c_str());
        failed = true;
    }
}

void changeOptions() {
    SETPROPERTY(window, testFileBox, "Value", "/home/teacher/Тесты/Физика.doc"_cp1251);
    SETPROPERTY(window, protocolFileBox, "Value", "/home/teacher/Тесты/Протокол.rtf"_cp1251);
    for (const std::string& control : std::vector<std::string>{
             optionLabel(questionOrderGroup, 3), optionLabel(answerIndicationGroup, 2),
             optionLabel(attemptsGroup, 3), timeLimitToggle, hintToggle})
        testing::click(window, control);
    for (int step = 0; step < 5; ++step)
        testing::pressKey(window, colourSchemeSpinner, testing::SpecialKey::Up);
    testing::pressKey(window, officeSpinner, testing::SpecialKey::Up);
}

// Renders into `outputFolder`, which is made absolute first: the creator
// changes the working directory to its own folder, which under Wine lies on
// another drive than the build tree.
int renderGallery(const std::string& outputFolder) {
    const std::string folder =
        fromFileSystemPath(std::filesystem::absolute(toFileSystemPath(outputFolder)));
    const std::string scratch = createPrivateTemporaryDirectory();
    if (scratch.empty())
        return 1;
    processState().PATHAPP = scratch;
    testing::answerMessageBoxes([](const std::string& text, const std::string&) {
        std::fprintf(stderr, "creator gallery: %s\n", windows1251ToUtf8(text).c_str());
    });
    PREPARECREATOR();
    BUILDCREATORWINDOW();
    testing::showWindow(window);
    save(folder + "/creator.png");
    changeOptions();
    save(folder + "/creator-options.png");
    testing::releaseAllWindows();
    std::error_code ignored;
    std::filesystem::current_path(folder, ignored);
    std::filesystem::remove_all(toFileSystemPath(scratch), ignored);
    return failed ? 1 : 0;
}

} // namespace
} // namespace zolvaro

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zolvaro_creator_gallery OUTPUT-FOLDER\n");
        return 2;
    }
    return zolvaro::renderGallery(argv[1]);
}
