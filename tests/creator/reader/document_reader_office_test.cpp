// The creator's own reader against LibreOffice on the same real documents:
// each question page as the runner draws it (the page head and the question's
// text) from our reader's HTML and from the suite's, through every later step
// of the build. The text a pupil reads must be equal; the drawn page may
// differ in height only within the tolerance below.
//
// Why a tolerance at all: the suite writes a line break and indentation
// behind every paragraph tag, which the view draws as nothing or as a blank;
// it draws a text box's frame as a picture of its own (a GIF as wide as the
// frame) and floats it, where our reader gives the box's lines in the flow;
// and it places an anchored picture behind the paragraph's first character,
// ours in front of it. Each of these moves a page by at most a line of the
// page's 12-point text (about 19 pixels) or by the height of the frame
// picture; so pages may differ by two lines or a fifth of their height,
// whichever is more, and no page may lose or gain a picture.
#include "creator/build/build_pipeline.h"
#include "creator/build/document_conversion.h"
#include "creator/core/bracket_tags.h"
#include "creator/core/question_numbering.h"
#include "markup/tagged_text.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "office/child_process.h"
#include "runner/core/page.h"
#include "support/scratch_directory.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

const fs::path fixtures = fs::path(ZOLVARO_SOURCE_DIR) / "tests/creator/fixtures";

struct DrawnPage {
    std::string text; // what a pupil reads, its blanks collapsed
    double height = 0;
    int pictures = 0;
};

DrawnPage drawn(const std::string& fragment) {
    const std::string page = windows1251ToUtf8(pageText(fragment));
    QTextDocument document;
    document.setHtml(QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size())));
    document.setTextWidth(700);
    DrawnPage result;
    result.height = document.size().height();
    bool blank = true;
    for (const QChar character : document.toPlainText()) {
        if (character.isSpace() || character == QChar(0xfffc)) {
            if (character == QChar(0xfffc))
                ++result.pictures;
            blank = true;
            continue;
        }
        if (blank && !result.text.empty())
            result.text += ' ';
        result.text += QString(character).toStdString();
        blank = false;
    }
    return result;
}

// The stored text of a conversion, as the build goes on with it.
std::string builtText(const ConvertedDocument& converted) {
    std::string text = normalisedBracketTags(converted.CTHEME);
    QUETAGCREATE(text);
    return text;
}

class AgainstTheSuite : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "creator_reader_office_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

TEST_P(AgainstTheSuite, EveryQuestionPageReadsAndLooksAsTheSuitesDoes) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    for (const char* folder : {"suite", "suite-out", "own", "own-out"})
        fs::create_directory(scratch.path() / folder);
    const std::string document = (fixtures / GetParam()).string();
    const ConvertedDocument suite =
        OOHTML(document, {scratch.folder("suite"), scratch.folder("suite-out")});
    ASSERT_TRUE(suite.message.empty()) << windows1251ToUtf8(suite.message);
    const OwnConversion own =
        readWithOwnReader(document, {scratch.folder("own"), scratch.folder("own-out")});
    ASSERT_EQ(own.outcome, ReadingOutcome::Read) << windows1251ToUtf8(own.document.message);

    const std::string suiteText = builtText(suite);
    const std::string ownText = builtText(own.document);
    EXPECT_EQ(CONTRTEST(ownText), "");
    const std::string header = CTIT;
    EXPECT_EQ(CONTRTEST(suiteText), "");
    EXPECT_EQ(CTIT, header);
    EXPECT_EQ(own.document.pictures.size() > 0, suite.pictures.size() > 0);

    const QuestionTagIndex suiteQuestions(suiteText);
    const QuestionTagIndex ownQuestions(ownText);
    const int questions = std::stoi(TOKENNTH(header, ":", 2));
    ASSERT_GT(questions, 0);
    for (int k = 1; k <= questions; ++k) {
        SCOPED_TRACE("question " + std::to_string(k));
        const TaggedQuestion theirs = suiteQuestions.question(k);
        const TaggedQuestion ours = ownQuestions.question(k);
        EXPECT_EQ(ours.answerKey, theirs.answerKey);
        for (const auto& [what, ourFragment, theirFragment] :
             {std::tuple{"text", ours.textHtml, theirs.textHtml},
              std::tuple{"hint", ours.hintHtml, theirs.hintHtml}}) {
            SCOPED_TRACE(what);
            const DrawnPage ourPage = drawn(ourFragment);
            const DrawnPage theirPage = drawn(theirFragment);
            EXPECT_EQ(ourPage.text, theirPage.text);
            EXPECT_EQ(ourPage.pictures, theirPage.pictures);
            const double tolerance =
                std::max(38.0, 0.2 * std::max(ourPage.height, theirPage.height));
            EXPECT_LE(std::abs(ourPage.height - theirPage.height), tolerance)
                << "ours " << ourPage.height << ", the suite's " << theirPage.height;
        }
    }
}

// What the own reader declines goes to the suite when the suite is there.
TEST(OwnReaderFirst, HandsWhatItDeclinesToTheSuite) {
    if (findExecutableProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed";
    ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "work");
    const ConvertedDocument converted = officeConverter({}, DocumentReading::OwnReaderFirst)(
        OfficeSuite::OpenOffice, (fixtures / "reader/variants/equation.docx").string(),
        {scratch.folder("work"), scratch.prefix()}, {});
    EXPECT_TRUE(converted.message.empty()) << windows1251ToUtf8(converted.message);
    EXPECT_NE(converted.CTHEME.find("QUE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RealDocuments, AgainstTheSuite,
                         ::testing::Values("reader/reader.docx", "reader/reader.odt",
                                           "documents/test.docx", "documents/test.odt"));

} // namespace
} // namespace zolvaro
