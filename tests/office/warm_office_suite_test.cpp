// The warm office suite with real LibreOffice (soffice on PATH, Debian's
// python3-uno): its conversions are the one-shot conversion's, byte for byte,
// through one start of the suite; a suite killed, or stopped so that it hangs,
// is ended and started once more and the build goes on; one that never comes
// up fails with the one-shot's message; a cancelled conversion and the end of
// the session leave no process behind; without the suite's bridge every
// conversion is the one-shot one.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "office/office_conversion.h"
#include "office/warm_office_suite.h"
#include "support/another_account.h"
#include "support/process_sockets_posix.h"
#include "support/scratch_directory.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::namesIn;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

const fs::path fixtures = fs::path(ZOLVARO_SOURCE_DIR) / "tests/creator/fixtures/documents";

bool hasBridge() {
    return std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") == 0;
}

#define REQUIRE_WARM_SUITE()                                                                       \
    if (findExecutableProgram("soffice").empty() || !hasBridge())                                  \
    GTEST_SKIP() << "soffice or python3-uno is not installed"

// Every file of `folder` with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : namesIn(folder))
        files[name] = readWholeFile(folder / name);
    return files;
}

// Whether any process of the group still runs (two seconds after the call).
bool groupRuns(long group) {
    for (int look = 0; look < 100; ++look) {
        if (!testing::groupHasRunningProcesses(group))
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A scratch directory with an output folder "exts" and the suite's profile in
// "profile".
struct WarmSuiteTest : ::testing::Test {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    fs::path output = scratch.path() / "exts";
    std::unique_ptr<WarmOfficeSuite> suite =
        std::make_unique<WarmOfficeSuite>(scratch.path() / "profile");

    void SetUp() override { fs::create_directory(output); }

    void emptyOutput() {
        for (const std::string& name : namesIn(output))
            fs::remove(output / name);
    }

    OfficeConversionResult convert(const fs::path& document, LibreOfficeSettings settings = {},
                                   const ConversionProgress& progress = {}) {
        emptyOutput();
        return suite->convert(fromFileSystemPath(document), fromFileSystemPath(output), settings,
                              progress);
    }
};

TEST_F(WarmSuiteTest, ConvertsAsTheOneShotConversionDoesByteForByteThroughOneStart) {
    REQUIRE_WARM_SUITE();
    suite->startInBackground();
    const fs::path documents[] = {fixtures / "test.doc", fixtures / "test.docx",
                                  fixtures / "test.odt",
                                  fs::path(ZOLVARO_SOURCE_DIR) / "examples/physics.doc"};
    for (const fs::path& document : documents) {
        SCOPED_TRACE(document.string());
        emptyOutput();
        ASSERT_EQ(
            convertWithLibreOffice(fromFileSystemPath(document), fromFileSystemPath(output)).status,
            OfficeConversionStatus::Converted);
        const auto oneShot = filesIn(output);
        int progressCalls = 0;
        const auto warm =
            convert(document, {}, [&](std::chrono::milliseconds) { ++progressCalls; });
        ASSERT_EQ(warm.status, OfficeConversionStatus::Converted) << warm.suiteOutput;
        EXPECT_EQ(toFileSystemPath(warm.htmlPath), output / "tw.html");
        EXPECT_GE(progressCalls, 1);
        EXPECT_GE(oneShot.size(), 2u) << "the HTML and at least one picture";
        EXPECT_TRUE(filesIn(output) == oneShot);
    }
    EXPECT_EQ(suite->form(), WarmSuiteForm::Warm);
    EXPECT_EQ(suite->starts(), 1);
    // Converting through settings that carry the suite is the same.
    LibreOfficeSettings settings;
    settings.warmSuite = std::shared_ptr<WarmOfficeSuite>(std::move(suite));
    EXPECT_EQ(convertWithLibreOffice(fromFileSystemPath(documents[0]), fromFileSystemPath(output),
                                     settings)
                  .status,
              OfficeConversionStatus::Converted);
    EXPECT_EQ(settings.warmSuite->starts(), 1);
    const long group = settings.warmSuite->suiteProcessGroup().value_or(0);
    ASSERT_GT(group, 1);
    settings.warmSuite.reset();
    EXPECT_FALSE(groupRuns(group)) << "the session's end ends the suite";
    EXPECT_TRUE(fs::is_empty(scratch.temporary())) << "copies and the suite's files are gone";
    EXPECT_TRUE(fs::is_directory(scratch.path() / "profile")) << "kept for the next session";
}

TEST_F(WarmSuiteTest, AKilledOrHungSuiteIsEndedAndStartedOnceMoreAndTheBuildGoesOn) {
    REQUIRE_WARM_SUITE();
    LibreOfficeSettings settings;
    settings.timeout = 20s;
    ASSERT_EQ(convert(fixtures / "test.odt", settings).status, OfficeConversionStatus::Converted);
    const struct {
        const char* name;
        int signal;
    } faults[] = {{"crash", SIGKILL}, {"hang", SIGSTOP}};
    int starts = 1;
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        const long group = suite->suiteProcessGroup().value_or(0);
        ASSERT_GT(group, 1);
        ASSERT_EQ(::kill(static_cast<pid_t>(-group), fault.signal), 0);
        if (fault.signal == SIGSTOP)
            settings.timeout = 4s; // the hung suite is noticed by its overrun
        const auto result = convert(fixtures / "test.doc", settings);
        EXPECT_EQ(result.status, OfficeConversionStatus::Converted);
        EXPECT_EQ(suite->starts(), ++starts);
        EXPECT_FALSE(groupRuns(group));
        EXPECT_GE(namesIn(output).size(), 2u);
        settings.timeout = 20s;
    }
}

TEST_F(WarmSuiteTest, ASuiteThatNeverAnswersFailsWithTheOneShotMessageAfterOneRestart) {
    REQUIRE_WARM_SUITE();
    // A "suite" that starts and never opens its pipe.
    const fs::path silent = scratch.path() / "soffice";
    writeWholeFile(silent, "#!/bin/sh\nsleep 600\n");
    fs::permissions(silent, fs::perms::owner_all);
    LibreOfficeSettings settings;
    settings.program = fromFileSystemPath(silent);
    settings.timeout = 1500ms;
    const auto result = convert(fixtures / "test.odt", settings);
    EXPECT_EQ(result.status, OfficeConversionStatus::TimedOut);
    EXPECT_EQ(officeConversionMessage(result),
              "OpenOffice.org не закончил обработку за 2 с"_cp1251 + "\r\n" +
                  fromFileSystemPath(fixtures / "test.odt"));
    EXPECT_EQ(suite->starts(), 2);
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_EQ(testing::processesLeftMentioning(silent.string()), 0);
    suite.reset();
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST_F(WarmSuiteTest, ACancelledConversionEndsTheSuiteAndTheNextOneStartsIt) {
    REQUIRE_WARM_SUITE();
    ASSERT_EQ(convert(fixtures / "test.odt").status, OfficeConversionStatus::Converted);
    const long group = suite->suiteProcessGroup().value_or(0);
    LibreOfficeSettings settings;
    bool cancel = false;
    settings.cancelRequested = [&cancel] { return cancel; };
    const auto result =
        convert(fixtures / "test.doc", settings, [&](std::chrono::milliseconds) { cancel = true; });
    EXPECT_EQ(result.status, OfficeConversionStatus::Cancelled);
    EXPECT_EQ(officeConversionMessage(result), "");
    EXPECT_FALSE(groupRuns(group));
    EXPECT_TRUE(fs::is_empty(output));
    cancel = false;
    EXPECT_EQ(convert(fixtures / "test.doc", settings).status, OfficeConversionStatus::Converted);
    EXPECT_EQ(suite->starts(), 2);
}

TEST_F(WarmSuiteTest, ASuiteEndedInTheBackgroundEndsAndTheNextConversionStartsItAgain) {
    REQUIRE_WARM_SUITE();
    suite->endInBackground(); // nothing runs yet: nothing to end
    ASSERT_EQ(convert(fixtures / "test.doc").status, OfficeConversionStatus::Converted);
    const long group = suite->suiteProcessGroup().value_or(0);
    ASSERT_GT(group, 1);
    suite->endInBackground();
    EXPECT_FALSE(groupRuns(group)) << "it ends without being waited for";
    EXPECT_EQ(convert(fixtures / "test.doc").status, OfficeConversionStatus::Converted);
    EXPECT_EQ(suite->starts(), 2);
    EXPECT_EQ(suite->form(), WarmSuiteForm::Warm);
    suite->endInBackground();
    suite.reset(); // waits for the end begun
    EXPECT_EQ(testing::processesLeftMentioning((scratch.path() / "profile").string()), 0);
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST_F(WarmSuiteTest, ASessionEndedWhileTheSuiteStartsEndsItAtOnce) {
    REQUIRE_WARM_SUITE();
    suite->startInBackground();
    std::this_thread::sleep_for(700ms); // the suite is on its way up
    const auto before = std::chrono::steady_clock::now();
    suite.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(testing::processesLeftMentioning((scratch.path() / "profile").string()), 0);
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST_F(WarmSuiteTest, ADocumentTheSuiteCannotLoadFailsWithoutARestart) {
    REQUIRE_WARM_SUITE();
    const fs::path document = scratch.path() / "broken.docx";
    writeWholeFile(document, std::string("PK\x03\x04", 4) + "no zip follows");
    const auto result = convert(document);
    EXPECT_EQ(result.status, OfficeConversionStatus::DocumentNotConverted);
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_EQ(convert(fixtures / "test.odt").status, OfficeConversionStatus::Converted);
    EXPECT_EQ(suite->starts(), 1);
}

// The paths of the listening sockets that the processes of the group
// `group` hold.
std::vector<fs::path> socketsOfGroup(long group) {
    return testing::socketPathsOf(testing::processesOfGroup(group));
}

TEST_F(WarmSuiteTest, AnotherUserOfTheTeachersGroupCannotReachTheSuite) {
    REQUIRE_WARM_SUITE();
    if (!testing::mayTakeAnotherAccount())
        GTEST_SKIP() << "only root may take another account";
    // A teacher whose umask lets the group write what they make.
    const mode_t teachersMask = ::umask(002);
    const auto result = convert(fixtures / "test.odt");
    ::umask(teachersMask);
    ASSERT_EQ(result.status, OfficeConversionStatus::Converted) << result.suiteOutput;
    const long group = suite->suiteProcessGroup().value_or(0);
    ASSERT_GT(group, 1);
    const std::vector<fs::path> sockets = socketsOfGroup(group);
    ASSERT_FALSE(sockets.empty()) << "the suite listens on its pipe";
    const testing::Account groupmate{64104, 64104, {::getegid()}};
    // Our pipe lies in a folder of its own; the suite's own pipe of its
    // profile (in the shared folder) is as closed as every socket it makes.
    std::set<fs::path> pipeFolders;
    for (const fs::path& socket : sockets)
        if (socket.parent_path().filename().string().find("_zolvaro-") != std::string::npos)
            pipeFolders.insert(socket.parent_path());
    ASSERT_EQ(pipeFolders.size(), 1u) << "no pipe in a folder of its own";
    const fs::path pipeFolder = *pipeFolders.begin();
    struct stat folder {};
    ASSERT_EQ(::stat(pipeFolder.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    for (const fs::path& socket : sockets) {
        SCOPED_TRACE(socket.string());
        struct stat status {};
        ASSERT_EQ(::stat(socket.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 077, 0u) << "made under the umask 077";
        // The groupmate tries to connect, as a second user of the computer
        // does while a build runs.
        const std::optional<int> connected =
            testing::runAsAnotherAccount(groupmate, 022, [&socket] {
                const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
                const bool reached = ::connect(connection, reinterpret_cast<sockaddr*>(&address),
                                               sizeof address) == 0;
                return reached ? 1 : errno == EACCES ? 0 : 2;
            });
        EXPECT_EQ(connected, 0) << "1: connected, 2: refused for another reason";
    }
    suite.reset();
    EXPECT_FALSE(fs::exists(pipeFolder)) << "the pipe's folder goes with the suite";
}

TEST_F(WarmSuiteTest, WithoutTheSuitesBridgeEveryConversionIsTheOneShotOne) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    // A Python that has no bridge and says so at once, and the real driver on
    // a Python whose bridge fails to load: it has started the suite by then,
    // and must end it.
    const fs::path silent = scratch.path() / "python3";
    writeWholeFile(silent, "#!/bin/sh\necho 'unavailable no-bridge ModuleNotFoundError'\n");
    fs::permissions(silent, fs::perms::owner_all);
    const fs::path broken = scratch.path() / "broken-bridge";
    fs::create_directory(broken);
    writeWholeFile(broken / "uno.py", "raise ImportError('no bridge here')\n");
    const fs::path failing = scratch.path() / "python3-failing";
    writeWholeFile(failing, "#!/bin/sh\nPYTHONPATH='" + broken.string() +
                                "' exec /usr/bin/python3 \"$@\"\n");
    fs::permissions(failing, fs::perms::owner_all);
    for (const fs::path& python : {silent, failing}) {
        SCOPED_TRACE(python.string());
        suite = std::make_unique<WarmOfficeSuite>(scratch.path() / "profile");
        testing::setEnvironmentVariable("ZOLVARO_PYTHON", python.string());
        const auto result = convert(fixtures / "test.odt");
        testing::removeEnvironmentVariable("ZOLVARO_PYTHON");
        EXPECT_EQ(result.status, OfficeConversionStatus::Converted) << result.suiteOutput;
        EXPECT_EQ(suite->form(), WarmSuiteForm::OneShot);
        EXPECT_GE(namesIn(output).size(), 2u);
        EXPECT_EQ(testing::processesLeftMentioning((scratch.path() / "profile").string()), 0)
            << "no suite of the driver's left";
        EXPECT_EQ(convert(fixtures / "test.doc").status, OfficeConversionStatus::Converted);
        EXPECT_EQ(suite->starts(), 1);
        suite.reset();
        EXPECT_TRUE(fs::is_empty(scratch.temporary()));
    }
}

} // namespace
} // namespace zolvaro
