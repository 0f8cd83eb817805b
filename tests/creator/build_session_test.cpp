// From the teacher's document to a student's session: zolvaro-build turns the
// example test (a LibreOffice .doc with three pictures) and its RTF template
// into a test executable; the program is started from that file as a student
// would start it (MAIN, headless), the pictures are unpacked, a session is
// started through the real controls and every question is opened from the
// grid; every picture a page refers to stands beside it, byte for byte the
// picture the teacher put into the document.
#include "app/main_entry.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/child_process.h"
#include "runner/runner_fixture.h"

#include <filesystem>
#include <map>
#include <set>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;

using BuiltTestSession = RunnerTest;

// The bare picture names that `page` refers to with SRC="...".
std::set<std::string> pictureReferences(const std::string& page) {
    std::set<std::string> names;
    const std::string opening = "SRC=\"";
    for (std::size_t at = page.find(opening); at != std::string::npos;
         at = page.find(opening, at + 1)) {
        const std::size_t start = at + opening.size();
        names.insert(page.substr(start, page.find('"', start) - start));
    }
    return names;
}

TEST_F(BuiltTestSession, ExampleDocumentIsBuiltStartedAndTakenWithItsPictures) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    const fs::path examples = fs::path(ZOLVARO_SOURCE_DIR) / "examples";
    ChildRunOptions options;
    options.outputFile = scratch.path() / "build-output.txt";
    options.timeout = std::chrono::milliseconds(180000);
    const ChildOutcome built = runChildProcess(
        fs::path(ZOLVARO_BINARY_DIR) / "bin/zolvaro-build",
        {"--office", "2", "--next", "0", "--template", (examples / "protocol.rtf").string(),
         (examples / "physics.doc").string(), folder.string()},
        options);
    ASSERT_EQ(built.exitCode, 0) << readWholeFile(options.outputFile);
    const std::string executable = (folder / "physics.exe").string();

    // The teacher's pictures, by content.
    std::set<std::string> teacherPictures;
    for (const char* name : {"velocity.png", "circuit.png", "forces.png"})
        teacherPictures.insert(readWholeFile(examples / name));

    struct Seen {
        std::string description;
        std::vector<std::string> unpacked;
        int questionsOpened = 0;
        std::map<std::string, std::string> referenced; // name -> bytes beside the page
        std::vector<std::string> missing;
    } seen;
    testing::onWindowShown([&](const std::string& window) {
        if (window == "WinMsg") {
            testing::click("WinMsg", "But1");
            return;
        }
        const std::string work = processState().PATHTMP;
        seen.description = shownPage();
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().extension() == ".png")
                seen.unpacked.push_back(entry.path().filename().string());
        }
        startSession();
        const int rows = get("Grid1", "ItemCount").integer();
        for (int row = 1; row <= rows; ++row) {
            if (!openRow(row) || !enabled("OtR"))
                continue;
            ++seen.questionsOpened;
            for (const std::string& name : pictureReferences(readWholeFile(work + "que.htm"))) {
                if (fs::exists(work + name))
                    seen.referenced[name] = readWholeFile(work + name);
                else
                    seen.missing.push_back(name);
            }
        }
        // The session's end is not built yet; close as between sessions.
        runnerState().LTEMA = false;
        testing::pressHotKey(window, AltModifier, letterKey('X'));
    });
    EXPECT_EQ(MAIN(executable), 0);

    EXPECT_NE(seen.description.find("Тест проверяет знание основ механики"_cp1251),
              std::string::npos)
        << windows1251ToUtf8(seen.description);
    EXPECT_EQ(seen.unpacked.size(), 3u);
    EXPECT_EQ(seen.questionsOpened, 10); // 10 of the 12 questions are asked
    EXPECT_TRUE(seen.missing.empty()) << seen.missing.front();
    EXPECT_FALSE(seen.referenced.empty());
    for (const auto& [name, bytes] : seen.referenced)
        EXPECT_TRUE(teacherPictures.contains(bytes)) << name;
}

} // namespace
} // namespace zolvaro
