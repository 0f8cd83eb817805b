// The office adapter against a stand-in for LibreOffice (a small script that
// records its command line and plays the suite's behaviours): the command
// line, the private copy and profile, how each failure is told and cleaned up,
// and the Word entry. Real conversions are in libreoffice_conversion_test.cpp.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "office/office_conversion.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <sstream>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::namesIn;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

// A stand-in for soffice. Its arguments are, in order: -env:..., --headless,
// --convert-to, the filter, --outdir, the output directory, the document.
// It writes one argument a line into "arguments" and the document it was
// given into "copy", both in the scratch directory, then acts out `behaviour`.
class StandInSuite {
public:
    // The script records first and misbehaves last, so the argument list and the copy are complete
    // even when `behaviour` kills the shell or replaces it with a long sleep.
    StandInSuite(const ScratchDirectory& scratch, const std::string& behaviour)
        : program_(scratch.path() / "soffice"), arguments_(scratch.path() / "arguments"),
          copy_(scratch.path() / "copy") {
        // The two record paths are pasted between single quotes, so the scratch path must contain
        // none. "$7" is the document only while the adapter passes exactly seven arguments in the
        // expected order.
        writeWholeFile(program_, "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                     arguments_.string() + "'\ncp \"$7\" '" + copy_.string() +
                                     "'\n" + behaviour + "\n");
        // Without the execute permission the script could not be started, and the tests here would
        // see SuiteUnavailable.
        fs::permissions(program_, fs::perms::owner_all);
    }

    std::string program() const { return fromFileSystemPath(program_); }
    // Indexes are one less than the script's positions: arguments()[5] is "$6", the output
    // directory. An empty argument stays as an empty line, but one holding a line break would be
    // split in two and spoil the count.
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::istringstream stream(readWholeFile(arguments_));
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
    // The record is made by the script's first command, so its existence proves a start. Nothing
    // removes it, so false after several conversions means that none of them started the script.
    bool ran() const { return fs::exists(arguments_); }
    std::string copy() const { return readWholeFile(copy_); }

private:
    fs::path program_;
    fs::path arguments_;
    fs::path copy_;
};

// The script's shell expands "$6", not this program, so the files land in whatever output
// directory the adapter passed.
const char* const writesHtmlAndPicture =
    "echo html > \"$6/tw.html\"; echo png > \"$6/tw_html_1.png\"";

TEST(LibreOfficeAdapter, StartsTheSuiteOnAPrivateCopyWithAPrivateProfile) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    // The extra command records the TMPDIR the suite itself sees, which the command line does not
    // show.
    const StandInSuite suite(scratch, std::string(writesHtmlAndPicture) + "; echo \"$TMPDIR\" > '" +
                                          (scratch.path() / "tmpdir").string() + "'");
    // The quotes, the spaces and $(x) would be changed or executed if the command line went
    // through a shell unquoted, and Δ does not exist in Windows-1251.
    const fs::path document = scratch.path() / "Мой \"тест\" $(x) Δ.docx";
    writeWholeFile(document, "document bytes");
    const fs::path output = scratch.path() / "вывод 1";
    fs::create_directory(output);
    LibreOfficeSettings settings;
    settings.program = suite.program();
    int progressCalls = 0;
    // The output directory is handed over with a trailing slash here. The expected htmlPath has a
    // single slash before tw.html, so the separator must not be doubled.
    const auto result = convertWithLibreOffice(
        fromFileSystemPath(document), fromFileSystemPath(output) + "/", settings,
        [&progressCalls](std::chrono::milliseconds) { ++progressCalls; });

    EXPECT_EQ(result.status, OfficeConversionStatus::Converted);
    EXPECT_EQ(result.htmlPath, fromFileSystemPath(output) + "/tw.html");
    EXPECT_EQ(result.documentPath, fromFileSystemPath(document));
    EXPECT_EQ(officeConversionMessage(result), "");
    // How many calls come depends on how long the script runs, so only the first one can be relied
    // on.
    EXPECT_GE(progressCalls, 1);
    const auto arguments = suite.arguments();
    ASSERT_EQ(arguments.size(), 7u);
    // The comparison stops after "zolvaro-", because the rest of the private directory's name is
    // not fixed.
    const std::string profilePrefix =
        "-env:UserInstallation=file://" + scratch.temporary().string() + "/zolvaro-";
    EXPECT_EQ(arguments[0].substr(0, profilePrefix.size()), profilePrefix);
    EXPECT_EQ(fs::path(arguments[0]).filename(), "profile");
    EXPECT_EQ(arguments[1], "--headless");
    EXPECT_EQ(arguments[2], "--convert-to");
    EXPECT_EQ(arguments[3], "html:HTML (StarWriter):NoLineLimit");
    EXPECT_EQ(arguments[4], "--outdir");
    // Path comparison tells "out" from "out/", so this also requires the trailing separator in the
    // argument.
    EXPECT_EQ(fs::path(arguments[5]), output / "");
    const fs::path copy = arguments[6];
    EXPECT_EQ(copy.filename(), "tw.docx");
    // Cutting off the scheme gives a usable path only because this temporary directory's name
    // needs no percent-encoding; the next test covers one that does.
    const fs::path profile =
        arguments[0].substr(std::string("-env:UserInstallation=file://").size());
    EXPECT_EQ(copy.parent_path(), profile.parent_path())
        << "copy and profile share the private directory";
    EXPECT_EQ(suite.copy(), "document bytes");
    EXPECT_EQ(readWholeFile(scratch.path() / "tmpdir"),
              (profile.parent_path() / "tmp").string() + "\n")
        << "the suite's temporary files go to the private directory";
    // Comparing the whole set also proves that neither the private copy nor the profile was left
    // in the output directory.
    EXPECT_EQ(namesIn(output), (std::set<std::string>{"tw.html", "tw_html_1.png"}));
    EXPECT_TRUE(fs::is_empty(scratch.temporary())) << "the private directory is gone";
}

TEST(LibreOfficeAdapter, TheProfileUrlIsPercentEncoded) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const StandInSuite suite(scratch, writesHtmlAndPicture);
    // The name needs all three kinds of encoding: Cyrillic letters, a space, and a percent sign
    // that would otherwise look like the start of an escape.
    const fs::path temporary = scratch.path() / "врем 1%";
    fs::create_directory(temporary);
    testing::setEnvironmentVariable("TMPDIR", temporary.string());
    writeWholeFile(scratch.path() / "a.odt", "x");
    LibreOfficeSettings settings;
    settings.program = suite.program();
    // The result is ignored on purpose: the script has already recorded the command line, which is
    // all this test examines.
    convertWithLibreOffice(fromFileSystemPath(scratch.path() / "a.odt"),
                           fromFileSystemPath(scratch.path()), settings);
    const auto arguments = suite.arguments();
    ASSERT_EQ(arguments.size(), 7u);
    // Each UTF-8 byte is encoded by itself: "в" is D0 B2 and becomes %D0%B2, the space becomes %20
    // and "%" becomes %25, while slashes stay. The scratch path is inserted as it is, so it must
    // need no encoding.
    const std::string prefix = "-env:UserInstallation=file://" + scratch.path().string() +
                               "/%D0%B2%D1%80%D0%B5%D0%BC%201%25/zolvaro-";
    EXPECT_EQ(arguments[0].substr(0, prefix.size()), prefix);
    EXPECT_TRUE(fs::is_empty(temporary));
}

TEST(LibreOfficeAdapter, TheCopyKeepsOnlyAPlainExtension) {
    // The last extension is kept with its case, so "two.dots.doc" gives "tw.doc". It is dropped
    // when it has non-Latin letters or a space, or is too long: four letters pass and ten do not.
    // A leading dot alone starts a name, not an extension, so ".hidden" gives "tw".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Test.DOCX", "tw.DOCX"},  {"test.odt", "tw.odt"},    {"noextension", "tw"},
        {"файл.док", "tw"},        {"a.b c", "tw"},           {".hidden", "tw"},
        {"long.abcdefghij", "tw"}, {"two.dots.doc", "tw.doc"}};
    for (const auto& [name, copyName] : cases) {
        // Each name gets a fresh directory and script, so a record left by the previous case
        // cannot pass for this one's.
        ScratchDirectory scratch{testing::TemporaryFolder::Private};
        const StandInSuite suite(scratch, writesHtmlAndPicture);
        writeWholeFile(scratch.path() / name, "x");
        LibreOfficeSettings settings;
        settings.program = suite.program();
        convertWithLibreOffice(fromFileSystemPath(scratch.path() / name),
                               fromFileSystemPath(scratch.path()), settings);
        const auto arguments = suite.arguments();
        ASSERT_EQ(arguments.size(), 7u) << name;
        EXPECT_EQ(fs::path(arguments[6]).filename(), copyName) << name;
    }
}

enum class Cancellation { Never, AtOnce };

struct FailureCase {
    const char* behaviour;
    OfficeConversionStatus status;
    // Holds only the first line of the expected text; the test adds the document's path. Empty
    // means the whole message is empty, path included.
    std::string message; // none: nothing to tell
    Cancellation cancellation = Cancellation::Never;
};

TEST(LibreOfficeAdapter, OnlyTheHtmlFileTellsSuccessAndAFailureLeavesTheOutputAsItWas) {
    // The first script exits normally but writes no HTML, so it fails. The second and fourth have
    // written tw.html but are still running when time or the user ends them, so the file does not
    // count. The third dies by a signal after writing it and still succeeds. `exec` makes the
    // sleep take over the started process instead of being its child. The 300 ms limit is told as
    // 1 s, rounded up.
    const std::vector<FailureCase> cases = {
        {"echo 'Error: source file could not be loaded'; echo png > \"$6/tw_html_2.png\"",
         OfficeConversionStatus::DocumentNotConverted,
         "OpenOffice.org не смог открыть файл теста"_cp1251},
        {"echo html > \"$6/tw.html\"; echo png > \"$6/part.png\"; exec sleep 30",
         OfficeConversionStatus::TimedOut, "OpenOffice.org не закончил обработку за 1 с"_cp1251},
        {"echo html > \"$6/tw.html\"; kill -KILL $$", OfficeConversionStatus::Converted, ""},
        {"echo html > \"$6/tw.html\"; echo png > \"$6/part.png\"; exec sleep 30",
         OfficeConversionStatus::Cancelled, "", Cancellation::AtOnce},
    };
    for (const auto& failure : cases) {
        ScratchDirectory scratch{testing::TemporaryFolder::Private};
        const StandInSuite suite(scratch, failure.behaviour);
        const fs::path document = scratch.path() / "test.doc";
        writeWholeFile(document, "x");
        const fs::path output = scratch.path() / "out";
        fs::create_directory(output);
        // In the first case the script writes no HTML, so if this old file survived until the
        // check, it would be mistaken for a successful result.
        writeWholeFile(output / "tw.html", "stale, from an earlier build");
        // This picture was there before the run, so cleaning up must tell it from the pictures the
        // suite has just added, not delete by extension.
        writeWholeFile(output / "stray.png", "earlier work");
        LibreOfficeSettings settings;
        settings.program = suite.program();
        // Far below the 30 s sleep, yet the two scripts that end by themselves must finish within
        // it.
        settings.timeout = 300ms;
        if (failure.cancellation == Cancellation::AtOnce) {
            // The limit is longer than the 30 s sleep, so the clock cannot be what stops this run.
            // Were the request ignored, the script would end by itself with tw.html in place and
            // the status would be Converted.
            settings.timeout = 60s;
            settings.cancelRequested = [] { return true; };
        }
        const auto result = convertWithLibreOffice(fromFileSystemPath(document),
                                                   fromFileSystemPath(output), settings);
        EXPECT_EQ(result.status, failure.status) << failure.behaviour;
        EXPECT_TRUE(fs::is_empty(scratch.temporary())) << failure.behaviour;
        if (failure.status == OfficeConversionStatus::Converted) {
            // The suite's exit is not what counts: the file is.
            EXPECT_EQ(readWholeFile(output / "tw.html"), "html\n");
            continue;
        }
        EXPECT_EQ(officeConversionMessage(result),
                  failure.message.empty()
                      ? std::string()
                      : failure.message + "\r\n" + fromFileSystemPath(document));
        EXPECT_EQ(result.htmlPath, "");
        // The old tw.html is gone as well and is not restored: after a failure no HTML remains
        // that a later step could take for this document's.
        EXPECT_EQ(namesIn(output), std::set<std::string>{"stray.png"})
            << failure.behaviour << ": the suite's files are gone, the others stay";
    }
}

TEST(LibreOfficeAdapter, TheSuiteSaysWhyItFailed) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    // The text goes to the error stream here, so the test proves that this stream is collected
    // too. The script itself exits with success; the missing HTML makes it a failure.
    const StandInSuite suite(scratch, "echo 'Error: source file could not be loaded' >&2");
    writeWholeFile(scratch.path() / "a.doc", "x");
    LibreOfficeSettings settings;
    settings.program = suite.program();
    const auto result = convertWithLibreOffice(fromFileSystemPath(scratch.path() / "a.doc"),
                                               fromFileSystemPath(scratch.path()), settings);
    EXPECT_EQ(result.status, OfficeConversionStatus::DocumentNotConverted);
    EXPECT_NE(result.suiteOutput.find("source file could not be loaded"), std::string::npos);
}

TEST(LibreOfficeAdapter, ASuiteThatCannotBeFoundOrStartedCannotBeConnected) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const fs::path document = scratch.path() / "test.odt";
    writeWholeFile(document, "x");
    const fs::path notExecutable = scratch.path() / "soffice-text";
    writeWholeFile(notExecutable, "#!/bin/sh\n");
    const std::string message = "Не могу подключить OpenOffice.org"_cp1251;
    // Three ways to fail: a full path to nothing, a file that exists but lacks the execute
    // permission, and a bare name that no folder holds.
    for (const std::string& program :
         {std::string("/nonexistent/soffice"), fromFileSystemPath(notExecutable),
          std::string("no-such-office-program")}) {
        LibreOfficeSettings settings;
        settings.program = program;
        const auto result = convertWithLibreOffice(fromFileSystemPath(document),
                                                   fromFileSystemPath(scratch.path()), settings);
        EXPECT_EQ(result.status, OfficeConversionStatus::SuiteUnavailable) << program;
        // Unlike a timeout or an unreadable document, this message carries no document path, since
        // the document is not at fault.
        EXPECT_EQ(officeConversionMessage(result), message);
    }
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST(LibreOfficeAdapter, TheEnvironmentMayNameTheSuiteWhenTheSettingDoesNot) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const StandInSuite suite(scratch, writesHtmlAndPicture);
    writeWholeFile(scratch.path() / "a.odt", "x");
    const fs::path output = scratch.path() / "out";
    fs::create_directory(output);
    // The variable takes the path in the file system's own form, so the conversion made by
    // program() is undone first.
    testing::setEnvironmentVariable("ZOLVARO_SOFFICE", toFileSystemPath(suite.program()).string());
    const auto viaEnvironment = convertWithLibreOffice(fromFileSystemPath(scratch.path() / "a.odt"),
                                                       fromFileSystemPath(output));
    // A wrong name in the variable must end in SuiteUnavailable, even on a computer where a real
    // soffice could be found on the PATH.
    testing::setEnvironmentVariable("ZOLVARO_SOFFICE", "/nonexistent/soffice");
    const auto missing = convertWithLibreOffice(fromFileSystemPath(scratch.path() / "a.odt"),
                                                fromFileSystemPath(output));
    // The environment belongs to the whole process, so a variable left behind would redirect later
    // tests that name no program.
    testing::removeEnvironmentVariable("ZOLVARO_SOFFICE");
    EXPECT_EQ(viaEnvironment.status, OfficeConversionStatus::Converted);
    EXPECT_EQ(missing.status, OfficeConversionStatus::SuiteUnavailable);
}

TEST(LibreOfficeAdapter, ADocumentThatCannotBeReadIsNotHandedOver) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    const StandInSuite suite(scratch, writesHtmlAndPicture);
    const fs::path output = scratch.path() / "out";
    fs::create_directory(output);
    // A missing file, a directory in place of a file, and an empty name. For the last one the
    // expected message simply ends after the line break.
    for (const std::string& document : {fromFileSystemPath(scratch.path() / "отсутствует.doc"),
                                        fromFileSystemPath(output), std::string()}) {
        LibreOfficeSettings settings;
        settings.program = suite.program();
        const auto result = convertWithLibreOffice(document, fromFileSystemPath(output), settings);
        EXPECT_EQ(result.status, OfficeConversionStatus::DocumentUnreadable) << document;
        EXPECT_EQ(officeConversionMessage(result),
                  "Не могу прочитать файл теста"_cp1251 + "\r\n" + document);
    }
    // One script serves all three documents, so this single check covers every round of the loop.
    EXPECT_FALSE(suite.ran());
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

TEST(WordAdapter, WordCannotBeConnectedAndNothingIsTouched) {
    ScratchDirectory scratch{testing::TemporaryFolder::Private};
    writeWholeFile(scratch.path() / "test.doc", "x");
    const fs::path output = scratch.path() / "out";
    fs::create_directory(output);
    const StandInSuite suite(scratch, writesHtmlAndPicture);
    LibreOfficeSettings settings;
    // The settings name a program that works, so SuiteUnavailable below can come only from the
    // choice of Word.
    settings.program = suite.program();
    const auto result = convertWithOfficeSuite(OfficeSuite::MicrosoftWord,
                                               fromFileSystemPath(scratch.path() / "test.doc"),
                                               fromFileSystemPath(output), settings);
    EXPECT_EQ(result.status, OfficeConversionStatus::SuiteUnavailable);
    // The message is built from the result alone, so the result has to carry the suite for the
    // text to name MS Office and not OpenOffice.org.
    EXPECT_EQ(result.suite, OfficeSuite::MicrosoftWord);
    EXPECT_EQ(officeConversionMessage(result), "Не могу подключить MS Office"_cp1251);
    EXPECT_FALSE(suite.ran()) << "a build set to Word never falls back to LibreOffice";
    EXPECT_TRUE(fs::is_empty(output));
    // The same document, folder and settings convert once the other suite is chosen, so nothing
    // else blocked the Word call. This must stay after the checks of ran() and of the empty
    // output, because it changes both.
    EXPECT_EQ(convertWithOfficeSuite(OfficeSuite::OpenOffice,
                                     fromFileSystemPath(scratch.path() / "test.doc"),
                                     fromFileSystemPath(output), settings)
                  .status,
              OfficeConversionStatus::Converted);
    EXPECT_TRUE(fs::is_empty(scratch.temporary()));
}

} // namespace
} // namespace zolvaro
