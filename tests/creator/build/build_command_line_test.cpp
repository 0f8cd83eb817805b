// zolvaro-build's arguments, and the command's messages and exit codes for
// faults found before any office suite is started.
#include "creator/build/build_command_line.h"
#include "shell/state/process_state.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <sstream>

namespace zolvaro {
namespace {

using testing::ScratchDirectory;

// Options and plain arguments may be mixed, and a value may follow its name as the next argument
// or after "=". Whatever is neither an option nor its value is a path, here "Тест.doc" and then
// "out".
TEST(BuildCommandLine, OptionsByNameWithTheCreatorsDefaults) {
    const auto parsed = parseBuildCommandLine({"--mix", "2", "--attempts", "3", "--rep=2", "--next",
                                               "0", "--scheme", "8", "--office=2", "--template",
                                               "протокол.rtf", "--confirm", "Тест.doc", "out"});
    ASSERT_TRUE(parsed.line) << parsed.error;
    const BuildCommandLine& line = *parsed.line;
    EXPECT_EQ(line.options.Mix, 2);
    // --attempts and --rep both write Rep, so the 3 is overwritten by the 2 that comes after it.
    EXPECT_EQ(line.options.Rep, 2); // the later of two names for the same field
    EXPECT_EQ(line.options.Next, 0);
    EXPECT_EQ(line.options.Clr, 8);
    EXPECT_EQ(line.options.Ole, 2);
    // No argument above touches Ind or Log, so these two must still hold their default of 1.
    EXPECT_EQ(line.options.Ind, 1);
    EXPECT_EQ(line.options.Log, 1);
    EXPECT_EQ(line.confirmation, Confirmation::Asked);
    // The literal is given in UTF-8 and stored one byte per letter: the four letters of "Тест"
    // become D2 E5 F1 F2, while ".doc" stays as it is.
    EXPECT_EQ(line.documents, std::vector<std::string>{"\xD2\xE5\xF1\xF2.doc"}); // Windows-1251
    EXPECT_EQ(line.protocolTemplate, "\xEF\xF0\xEE\xF2\xEE\xEA\xEE\xEB.rtf");
    EXPECT_EQ(line.outputDirectory, "out");

    // Without the option the suite is LibreOffice, Microsoft Word being
    // registered on none of the systems the tests run on.
    const auto defaults = parseBuildCommandLine({"a.doc", "out"});
    ASSERT_TRUE(defaults.line);
    // Comparing the whole structure shows that the parser's defaults are those of SettingsFields
    // itself, with Ole as the one difference. A new field with another default in the parser would
    // fail here.
    SettingsFields firstBuild;
    firstBuild.Ole = 2;
    EXPECT_EQ(defaults.line->options, firstBuild);
    EXPECT_EQ(parseBuildCommandLine({"--office", "1", "a.doc", "out"}).line->options.Ole, 1);
    EXPECT_EQ(defaults.line->confirmation, Confirmation::Assumed);
    EXPECT_TRUE(defaults.line->protocolTemplate.empty());

    // Several documents: the last argument is the output directory.
    const auto batch = parseBuildCommandLine({"a.doc", "--mix", "2", "b.docx", "c.odt", "out/"});
    // The --mix and its value between a.doc and b.docx must not end the list of documents or be
    // counted in it. The slash of "out/" is kept as typed.
    ASSERT_TRUE(batch.line) << batch.error;
    EXPECT_EQ(batch.line->documents, (std::vector<std::string>{"a.doc", "b.docx", "c.odt"}));
    EXPECT_EQ(batch.line->outputDirectory, "out/");
}

// The cases cover values outside their range (4 for --mix, which takes 1 to 3), a value that is no
// number, an empty one after "=", an unknown option, an option at the end with no value, and a
// document without an output directory.
TEST(BuildCommandLine, UnusableArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--mix", "4", "a.doc", "out"},     {"--mix", "x", "a.doc", "out"},
        {"--next", "2", "a.doc", "out"},    {"--scheme", "0", "a.doc", "out"},
        {"--journal=", "a.doc", "out"},     {"--colour", "2", "a.doc", "out"},
        {"a.doc", "out", "--mix"},          {"a.doc"},
        {"--timeout", "0", "a.doc", "out"},
    };
    for (const auto& arguments : cases) {
        // A refusal leaves line empty and puts the reason in error, so a caller has to test line
        // before it dereferences it.
        const auto parsed = parseBuildCommandLine(arguments);
        EXPECT_FALSE(parsed.line) << arguments[0] << " " << arguments[1];
        EXPECT_FALSE(parsed.error.empty());
    }
}

// The command runs inside the test process with string streams for its output, errors and input.
// Exit code 1 stands for a fault of the document, 2 for a fault of the arguments.
TEST(BuildCommand, FaultsBeforeTheConversionGiveTheirMessageInUtf8) {
    ScratchDirectory scratch;
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errors;
    };
    // Only the path is made here. Nothing is written to it, which is the fault the first case
    // needs.
    const std::string missing = scratch.file("нет.doc");
    // Random bytes are no document; the name is said once, in front.
    std::string noise;
    // The generator has a fixed seed, so each run tests the same 256 bytes. Unsigned arithmetic
    // wraps without error, and the cast keeps bits 16 to 23 of the value: the first byte is 0, as
    // 7 >> 16 is 0, and the second is 0x6C.
    for (unsigned value = 7; noise.size() < 256; value = value * 1103515245u + 12345u)
        noise += static_cast<char>(value >> 16);
    const std::string random = scratch.file("random.doc");
    testing::writeWholeFile(random, noise);
    // The two cases with exit code 2 also name the missing document. Their message must be about
    // the option, so arguments are checked before the document is looked for.
    const std::vector<Case> cases = {
        {{missing, scratch.file("out")}, 1, missing + ": Отсутствует файл теста\n"},
        {{random, scratch.file("out")},
         1,
         random + ": Файл теста - не документ, который может прочитать офисный пакет\n"},
        {{"--mix", "9", missing, scratch.file("out")},
         2,
         "zolvaro-build: --mix ждет число от 1 до 3"},
        {{"--colour", "2", missing, scratch.file("out")}, 2, "zolvaro-build: неизвестный параметр"},
    };
    for (const Case& test : cases) {
        std::ostringstream output, errors;
        std::istringstream input;
        EXPECT_EQ(
            runBuildCommand(test.arguments, scratch.file("zolvaro-build"), output, errors, input),
            test.exitCode);
        // A document's fault must be all that is written to errors. For faulty arguments only the
        // beginning is compared, so the text after it may change freely.
        if (test.exitCode == 1) {
            EXPECT_EQ(errors.str(), test.errors);
        } else {
            EXPECT_TRUE(errors.str().starts_with(test.errors)) << errors.str();
        }
    }
}

TEST(BuildCommand, HelpIsInRussianAsEveryMessage) {
    std::ostringstream output, errors;
    std::istringstream input;
    // No document or folder is given, yet the code is 0: --help has to be handled before the check
    // for missing paths.
    EXPECT_EQ(runBuildCommand({"--help"}, "", output, errors, input), 0);
    const std::string help = output.str();
    EXPECT_TRUE(help.starts_with("Использование: zolvaro-build [параметры] ДОКУМЕНТ... ПАПКА\n"))
        << help;
    // Every line but the options' own names and values is Russian: none of
    // it is English prose.
    for (const char* english : {"usage", "the ", "default", "wants", "file"})
        EXPECT_EQ(help.find(english), std::string::npos) << english << "\n" << help;
    for (const char* option :
         {"--template", "--mix", "--office", "--master", "--timeout", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Neither document exists. The first fault must not stop the run, since the second is still
// announced and tried, but the exit code is 1.
TEST(BuildCommand, SeveralDocumentsAreEachAnnouncedAndTheirFaultsNamed) {
    ScratchDirectory scratch;
    const std::string first = scratch.file("первый.doc");
    const std::string second = scratch.file("второй.odt");
    std::ostringstream output, errors;
    std::istringstream input;
    EXPECT_EQ(runBuildCommand({first, second, scratch.file("out")}, scratch.file("zolvaro-build"),
                              output, errors, input),
              1);
    EXPECT_EQ(output.str(), "Документ 1 из 2: " + first + "\nДокумент 2 из 2: " + second +
                                "\nСобрано тестов: 0 из 2\n");
    // Each failed document is named twice, at its fault and in the closing list. A run with a
    // single document prints no such list, as the exact comparison for the missing file above
    // shows.
    EXPECT_EQ(errors.str(), first + ": Отсутствует файл теста\n" + second +
                                ": Отсутствует файл теста\nНе собран: " + first +
                                "\nНе собран: " + second + "\n");
}

TEST(BuildCommand, VersionIsTheCreatorsAndNamesBothLicencesAndTheQtItCarries) {
    std::ostringstream output, errors;
    std::istringstream input;
    // --version wins although another option stands before it and no paths follow.
    EXPECT_EQ(runBuildCommand({"--mix", "2", "--version"}, "", output, errors, input), 0);
    const std::string text = output.str();
    // The creator's title says "Zolvaro-QX  Ver. 2.0".
    EXPECT_EQ(ProcessState{}.CVER, "2.0");
    EXPECT_TRUE(text.starts_with("zolvaro-build 2.0\n")) << text;
    EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
    // The macro must be a string literal, as it is joined to its neighbours when compiled. The
    // comma ends the number, so that 6.1 would not match 6.10.
    EXPECT_NE(text.find("Qt " ZOLVARO_QT_VERSION ","), std::string::npos) << text;
    EXPECT_NE(text.find("LGPL-3.0"), std::string::npos) << text;
    EXPECT_TRUE(errors.str().empty());
}

// With Assumed, confirm agrees without needing input. With Asked it goes on for "y" or the Russian
// "д", and both "n" and the end of input mean no.
TEST(TerminalFrontEnd, AsksOnlyWhenToldAndReadsTheAnswer) {
    struct Case {
        Confirmation confirmation;
        std::string answer;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {Confirmation::Assumed, "", true},  {Confirmation::Asked, "y\n", true},
        {Confirmation::Asked, "д\n", true}, {Confirmation::Asked, "n\n", false},
        {Confirmation::Asked, "", false},
    };
    for (const Case& test : cases) {
        std::ostringstream output, errors;
        std::istringstream input(test.answer);
        TerminalBuildFrontEnd frontEnd(output, errors, input, test.confirmation);
        // The text comes in Windows-1251 with CRLF line ends and must be shown in UTF-8 with plain
        // line feeds: byte D4 becomes "Ф". It is printed in both modes, even when no answer is
        // awaited.
        EXPECT_EQ(frontEnd.confirm("\"\xD4\"\r\nline"), test.goesOn) << test.answer;
        EXPECT_TRUE(output.str().starts_with("\"Ф\"\nline\n")) << output.str();
    }
}

} // namespace
} // namespace zolvaro
