// zolvaro-results over a class collected on sticks, run as an account that
// cannot read every folder on them: the folders it cannot read are named
// and passed over, and every table in the others reaches the report.
#include "protocol/core/results_table.h"
#include "results/results_command.h"
#include "support/another_account.h"
#include "support/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace zolvaro::results {
namespace {

namespace fs = std::filesystem;

std::string argument(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A table of four pupils of the stick `stick`.
std::string stickTable(int stick) {
    std::string table = resultsTableHeader(1);
    for (int pupil = 1; pupil <= 4; ++pupil)
        table += "05.03.2010;10:0" + std::to_string(pupil) + ":00;Pupil " + std::to_string(stick) +
                 "-" + std::to_string(pupil) + ";7;T;1;1;0;0;100,0;5;60;1;верно;1;60;x\r\n";
    return table;
}

TEST(ResultsCommandAsAnotherAccount, PassesOverTheFoldersItCannotReadAndKeepsTheRest) {
    if (!zolvaro::testing::mayTakeAnotherAccount())
        GTEST_SKIP() << "only root may take another account";
    const zolvaro::testing::ScratchDirectory scratch;
    fs::permissions(scratch.path(), fs::perms(0755));
    // Five sticks of four pupils each; each stick carries a folder of the
    // system that its reader may not list, as Windows leaves on every stick.
    const fs::path sticks = scratch.path() / "sticks";
    fs::create_directory(sticks);
    for (int stick = 1; stick <= 5; ++stick) {
        const fs::path folder = sticks / ("stick-" + std::to_string(stick));
        fs::create_directories(folder / "System Volume Information");
        fs::permissions(folder / "System Volume Information", fs::perms(0700));
        zolvaro::testing::writeWholeFile(folder / "Physics.csv", stickTable(stick));
    }
    const fs::path output = scratch.path() / "out";
    fs::create_directory(output);
    fs::permissions(output, fs::perms(0777));

    // The walk as the teacher's account sees it; then a folder named on the
    // command line that cannot be read fails the command.
    const std::optional<int> walked =
        zolvaro::testing::runAsAnotherAccount(zolvaro::testing::strangerAccount, 022, [&] {
            std::ostringstream table, errors;
            const int exitCode = runResultsCommand({"--csv", argument(sticks)}, table, errors);
            zolvaro::testing::writeWholeFile(output / "table.csv", table.str());
            zolvaro::testing::writeWholeFile(output / "errors.txt", errors.str());
            return exitCode;
        });
    ASSERT_TRUE(walked);
    EXPECT_EQ(*walked, 0);
    const std::string table = zolvaro::testing::readWholeFile(output / "table.csv");
    for (int stick = 1; stick <= 5; ++stick)
        for (int pupil = 1; pupil <= 4; ++pupil)
            EXPECT_NE(table.find("Pupil " + std::to_string(stick) + "-" + std::to_string(pupil)),
                      std::string::npos)
                << stick << "-" << pupil;
    const std::string errors = zolvaro::testing::readWholeFile(output / "errors.txt");
    for (int stick = 1; stick <= 5; ++stick)
        EXPECT_NE(errors.find("stick-" + std::to_string(stick) +
                              "/System Volume Information: не удалось прочитать папку (пропущена)"),
                  std::string::npos)
            << errors;

    const std::optional<int> named =
        zolvaro::testing::runAsAnotherAccount(zolvaro::testing::strangerAccount, 022, [&] {
            std::ostringstream report, errors;
            const int exitCode = runResultsCommand(
                {argument(sticks / "stick-1" / "System Volume Information")}, report, errors);
            zolvaro::testing::writeWholeFile(output / "named.txt", errors.str());
            return exitCode;
        });
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, 1);
    EXPECT_NE(zolvaro::testing::readWholeFile(output / "named.txt")
                  .find("System Volume Information: не удалось прочитать папку\n"),
              std::string::npos);
}

} // namespace
} // namespace zolvaro::results
