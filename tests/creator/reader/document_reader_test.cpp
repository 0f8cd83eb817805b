// The creator's own reader of .docx and .odt on real documents (LibreOffice
// wrote them from fixtures/reader/*.fodt; variants/ holds each with one thing
// changed): what it reads into HTML, what it declines and refuses, the zip
// limits, and how a build chooses between it and the office suite. No office
// suite is run here.
#include "creator/build/build_command_line.h"
#include "creator/build/build_pipeline.h"
#include "creator/build/document_conversion.h"
#include "creator/core/bracket_tags.h"
#include "creator/core/question_numbering.h"
#include "creator/reader/document_reader.h"
#include "creator/reader/zip_archive.h"
#include "markup/creator_settings_file.h"
#include "markup/test_validation.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "support/scratch_directory.h"
#include "xml/xml_tree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;

// Built from the source directory the build passes in, so the tests run from any working
// directory. Documents outside this folder are reached from here with "..", as
// "../documents/test.doc" below.
const fs::path fixtures = fs::path(ZOLVARO_SOURCE_DIR) / "tests/creator/fixtures/reader";

// The format comes from the name alone and the content from the bytes, so a name may carry a
// folder, as "variants/bomb.docx", but must keep its extension.
ReadDocument readFixture(const std::string& name) {
    return readDocument(readWholeFile(fixtures / name), documentFormatOfName(name));
}

// The search goes on one character behind each match, so overlapping matches count too: "aa" is
// found twice in "aaa". The tag counted below cannot overlap itself, so there the result is the
// plain number of tags.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The parameter is a file name in the fixtures folder. Both formats go through the same
// expectations, so a difference between the two readings shows as a failure of one of them.
class RealDocument : public ::testing::TestWithParam<const char*> {};

// Every case of what the reader draws, each a fragment of the HTML that the
// word processor's document must give, in both formats alike.
TEST_P(RealDocument, ReadsEveryKindOfContentAsTheSuiteWritesIt) {
    const ReadDocument read = readFixture(GetParam());
    // Stops here on any other outcome; otherwise every fragment below would be reported missing
    // and hide the reason, which is in windows-1251 and is converted for the console.
    ASSERT_EQ(read.outcome, ReadingOutcome::Read) << windows1251ToUtf8(read.reason);
    // The fragments are UTF-8 and are sought byte for byte in read.html, line ends and attribute
    // order included. A change in how the reader writes a tag must therefore be made here as well.
    const struct {
        const char* what;
        const char* fragment;
    } cases[] = {
        {"centred", "align=\"center\" style=\"line-height: 100%; margin-bottom: 0in\">\nТест"},
        {"right-aligned",
         "align=\"right\" style=\"line-height: 100%; margin-bottom: 0in\">\nСправа"},
        {"indents and justification",
         "align=\"justify\" style=\"line-height: 100%; margin-left: 1in; margin-right: 0.5in; "
         "text-indent: 0.25in; margin-bottom: 0in\">\nАбзац"},
        {"bold", "<b>жирное</b>"},
        {"italic", "<i>курсив</i>"},
        {"underline", "<u>подчёркнутое</u>"},
        {"strike-through", "<strike>зачёркнутое</strike>"},
        {"superscript", "x<sup>2</sup>"},
        {"subscript", "H<sub>2</sub>O"},
        {"colour", "<font color=\"#c00000\">красное</font>"},
        {"size", "<font style=\"font-size: 16pt\">крупное</font>"},
        {"face", "<font face=\"DejaVu Sans\">другим шрифтом</font>"},
        {"line break", "Строка<br/>\nпосле разрыва"},
        {"tab", "табуляция:\tпосле неё"},
        {"numbered list", "<ol>\n<li><p"},
        {"nested lettered list", "<ol type=\"a\">\n<li><p"},
        {"bulleted list", "<ul>\n<li><p"},
        {"numbered list going on after a paragraph", "<ol start=\"3\">\n<li><p"},
        {"cell over two columns", "<td colspan=\"2\" style=\"border-top: 1px solid #000000; "
                                  "border-bottom: 1px solid #000000; border-left: 1px solid "
                                  "#000000; border-right: 1px solid #000000; padding: 0.04in\">"},
        {"cell over two rows", "<td rowspan=\"2\""},
        {"hyperlink", "<a href=\"https://example.org/test\">"},
        {"inline picture at its size",
         "\" align=\"bottom\" width=\"24\" height=\"16\" border=\"0\"/>"},
        {"anchored picture",
         "\" align=\"left\" width=\"48\" height=\"32\" border=\"0\"/>\nРисунок JPEG"},
        {"GIF", ".gif\" align=\"bottom\" width=\"19\" height=\"19\""},
        {"text box where it is anchored", "Текст в рамке<br/>\nПодпись к рамке"},
        {"tag split by bold", "[HE<b>AD</b>ER]"},
        {"tag split by a bookmark", ">\n[QUE]</p>\n<p class=\"western\" align=\"left\" "
                                    "style=\"line-height: 100%; margin-bottom: 0in\">\n[TEXT]Что"},
        {"tag split by an insertion", "[HINT]Посмотрите"},
        {"page break starting no empty line", ">\n[QUE]</p>\n<p class=\"western\" align=\"left\" "
                                              "style=\"line-height: 100%; margin-bottom: 0in\">\n"
                                              "[TEXT]Сколько"},
        {"deleted text left out", "Правка: осталось."},
    };
    // EXPECT and not ASSERT, so one run names every kind of content that is missing.
    for (const auto& [what, fragment] : cases)
        EXPECT_NE(read.html.find(fragment), std::string::npos) << what;
    EXPECT_EQ(read.html.find("колонтитул"), std::string::npos) << "header or footer";
    EXPECT_EQ(read.html.find("<span"), std::string::npos);
    // Four tags but three files below: two of the tags name the same PNG.
    EXPECT_EQ(occurrences(read.html, "<img "), 4u);
    // The BMP became a PNG in both formats, the same as the PNG: one file.
    ASSERT_EQ(read.pictures.size(), 3u);
    // Each stored picture must be named by some tag exactly as it is called, so no file is handed
    // on that the page does not show.
    for (const DocumentPicture& picture : read.pictures)
        EXPECT_NE(read.html.find("src=\"" + picture.fileName + "\""), std::string::npos);
}

// Takes the reader's result through the steps a build makes next. From here on the text is
// windows-1251, unlike the UTF-8 of read.html, hence the _cp1251 literals.
TEST_P(RealDocument, BuildsAValidTestThroughTheConversionsLaterSteps) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.path() / "work");
    const ConversionDirectories directories{scratch.folder("work"), scratch.prefix()};
    const OwnConversion own = readWithOwnReader((fixtures / GetParam()).string(), directories);
    ASSERT_EQ(own.outcome, ReadingOutcome::Read) << windows1251ToUtf8(own.document.message);
    EXPECT_EQ(own.document.pictures.size(), 3u);
    // The work directory must be left empty, while imgtest, which this test does not create
    // itself, must be there afterwards.
    EXPECT_TRUE(fs::is_empty(scratch.path() / "work"));
    EXPECT_TRUE(fs::exists(scratch.path() / "imgtest"));
    // The order matters: the bracket tags are normalised first, QUETAGCREATE then changes the text
    // in place, and CONTRTEST checks the result. An empty string from CONTRTEST means that it
    // found nothing wrong.
    std::string text = normalisedBracketTags(own.document.CTHEME);
    QUETAGCREATE(text);
    EXPECT_EQ(CONTRTEST(text), "");
    // CTIT is read only after CONTRTEST has run on this text, since it holds the header of the
    // text checked last. Its second field is the number of questions, 3 here, which agrees with
    // the QUN3 sought below.
    EXPECT_EQ(CTIT, "Чтение документа:3:10:0"_cp1251);
    for (const std::string& part : {std::string("ANSW100ANSW"), "HINTПосмотрите"_cp1251,
                                    std::string("ANSWN2ANSW"), std::string("QUN3")})
        EXPECT_NE(text.find(part), std::string::npos) << windows1251ToUtf8(part);
}

// The reader gives the text stored in the file and does not work the field out anew, so the result
// does not depend on the day of the run. The two files store it in different spellings, so the
// expected text is chosen by format.
TEST_P(RealDocument, ShowsEachFieldAsItsLastResult) {
    const ReadDocument read = readFixture(GetParam());
    // The date field as the word processor last wrote it into each file.
    const std::string shown = documentFormatOfName(GetParam()) == DocumentFormat::OpenDocumentText
                                  ? "составлен 9/1/26."
                                  : "составлен 1.9.26.";
    EXPECT_NE(read.html.find(shown), std::string::npos);
}

// Runs each of the three tests above once for each file, six runs in all. A file added here must
// also meet their exact counts of pictures and questions.
INSTANTIATE_TEST_SUITE_P(Formats, RealDocument, ::testing::Values("reader.docx", "reader.odt"));

// A declined document is one LibreOffice is needed for, and the reason says where the first such
// thing stands: a question's number or the test's description. A refused one is damaged or over a
// limit, and its reason names no question.
TEST(DocumentReader, DeclinesAndRefusesWithTheFirstThingAndWhereItIs) {
    const struct {
        const char* file;
        ReadingOutcome outcome;
        const char* reason;
    } cases[] = {
        {"equation.docx", ReadingOutcome::Declined, "Вопрос 2: формула; для неё нужен LibreOffice"},
        {"formula.odt", ReadingOutcome::Declined, "Вопрос 2: формула; для неё нужен LibreOffice"},
        {"chart.docx", ReadingOutcome::Declined,
         "Описание теста: диаграмма; для неё нужен LibreOffice"},
        {"metafile.docx", ReadingOutcome::Declined,
         "Вопрос 3: рисунок WMF или EMF; для него нужен LibreOffice"},
        {"footnote.odt", ReadingOutcome::Declined, "Вопрос 1: сноска; для неё нужен LibreOffice"},
        {"bomb.docx", ReadingOutcome::Refused,
         "часть документа распаковывается в слишком большой объём"},
        {"escape.docx", ReadingOutcome::Refused, "в архиве документа есть путь за его пределы"},
        {"nesting.docx", ReadingOutcome::Refused,
         "документ повреждён: неверный XML в части word/document.xml"},
        {"laughs.docx", ReadingOutcome::Refused,
         "документ повреждён: неверный XML в части word/document.xml"},
        {"huge.odt", ReadingOutcome::Refused, "рисунок документа слишком велик или повреждён"},
        {"broken.odt", ReadingOutcome::Refused,
         "документ повреждён: неверный XML в части content.xml"},
    };
    for (const auto& [file, outcome, reason] : cases) {
        const ReadDocument read = readFixture(std::string("variants/") + file);
        EXPECT_EQ(read.outcome, outcome) << file;
        EXPECT_EQ(windows1251ToUtf8(read.reason), reason) << file;
        // Neither outcome may leave a partly read text that a caller could take for the whole
        // document.
        EXPECT_TRUE(read.html.empty()) << file;
    }
}

TEST(DocumentReader, ReadsABitmapPictureAsItIs) {
    const ReadDocument read = readFixture("variants/bitmap.docx");
    ASSERT_EQ(read.outcome, ReadingOutcome::Read);
    // Found by its extension, so the test does not depend on the order of the pictures. The ASSERT
    // after it must come before the iterator is used.
    const auto bitmap = std::find_if(
        read.pictures.begin(), read.pictures.end(),
        [](const DocumentPicture& picture) { return picture.fileName.ends_with(".bmp"); });
    ASSERT_NE(bitmap, read.pictures.end());
    // "BM" is the signature a Windows bitmap file begins with: the bytes were kept and not turned
    // into a PNG under another name.
    EXPECT_TRUE(bitmap->bytes.starts_with("BM"));
    EXPECT_NE(read.html.find(bitmap->fileName + "\" align=\"bottom\" width=\"24\" height=\"16\""),
              std::string::npos);
}

// Bytes that do not open as an archive, even none at all, are declined and not refused, so the
// suite may still try them. With no text read there is no question to name, and the reason speaks
// of the file.
TEST(DocumentReader, LeavesWhatIsNoArchiveToTheSuite) {
    for (const char* bytes : {"", "PK\x03\x04 truncated", "{\\rtf1 not a zip}"}) {
        const ReadDocument read = readDocument(bytes, DocumentFormat::WordProcessingMarkup);
        EXPECT_EQ(read.outcome, ReadingOutcome::Declined);
        EXPECT_EQ(windows1251ToUtf8(read.reason),
                  "Файл не является документом .docx или .odt; для него нужен LibreOffice");
    }
}

// Only what follows the last dot counts, in either case of letters: "a.DOCX" is known, while
// "docx" without a dot is a name with no extension. Windows and Unix paths are both taken.
TEST(DocumentReader, KnowsItsFormatsByTheirExtension) {
    const std::pair<const char*, DocumentFormat> cases[] = {
        {"C:\\Тесты\\a.docx", DocumentFormat::WordProcessingMarkup},
        {"/home/t/a.DOCX", DocumentFormat::WordProcessingMarkup},
        {"a.odt", DocumentFormat::OpenDocumentText},
        {"a.doc", DocumentFormat::Other},
        {"a.rtf", DocumentFormat::Other},
        {"docx", DocumentFormat::Other},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(documentFormatOfName(name), format) << name;
}

// The limits are set around the real unpacked size of one member, so the test holds if the fixture
// is written anew. Limits not named in the braces keep their defaults.
TEST(ZipArchive, LimitsWhatAMemberAndAllMembersMayCost) {
    const std::string bytes = readWholeFile(fixtures / "reader.docx");
    ZipArchive whole(bytes);
    ASSERT_EQ(whole.fault(), ZipFault::None);
    const ZipMember document = whole.read("word/document.xml");
    ASSERT_EQ(document.fault, ZipFault::None);
    EXPECT_TRUE(document.bytes.starts_with("<?xml"));
    EXPECT_EQ(whole.read("word/absent.xml").fault, ZipFault::Missing);

    // One byte less than the member needs, so the limit is on the unpacked size and refuses the
    // member as a whole instead of cutting it short.
    ZipArchive small(bytes, {.memberSize = document.bytes.size() - 1});
    EXPECT_EQ(small.read("word/document.xml").fault, ZipFault::TooLarge);
    // The total adds up over the reads of one archive object, repeated ones included. With a
    // member of N bytes and a limit of N + 10, the first read takes N and passes; the second would
    // make 2N and fails.
    ZipArchive total(bytes, {.totalSize = document.bytes.size() + 10});
    EXPECT_EQ(total.read("word/document.xml").fault, ZipFault::None);
    EXPECT_EQ(total.read("word/document.xml").fault, ZipFault::TooLarge);
    // The number of members is checked on opening, so the fault is there before anything is read.
    EXPECT_EQ(ZipArchive(bytes, {.members = 3}).fault(), ZipFault::TooLarge);

    // A byte of the compressed content changed: the inflation or the CRC-32
    // finds it (the first "word/document.xml" is the member's local header).
    std::string corrupted = bytes;
    // 17 is the length of "word/document.xml", so the position is 100 bytes behind the name,
    // within the compressed content. The exclusive or with a non-zero value is certain to change
    // the byte.
    const std::size_t at = corrupted.find("word/document.xml") + 17 + 100;
    corrupted[at] = static_cast<char>(corrupted[at] ^ 0x55);
    ZipArchive broken(corrupted);
    // Opening still succeeds, because the damage is in the content and not in the archive's
    // directory; it shows only when the member is read.
    ASSERT_EQ(broken.fault(), ZipFault::None);
    EXPECT_EQ(broken.read("word/document.xml").fault, ZipFault::Broken);
}

// A target is resolved from the folder of the part that names it: from "word/document.xml",
// "../customXml/item.xml" drops "word" and gives "customXml/item.xml". One more ".." would leave
// the archive and gives no name. A leading slash means the archive's root; backslashes and drive
// letters are refused, not translated.
TEST(ZipArchive, KeepsEveryMemberNameInsideTheArchive) {
    const struct {
        const char* from;
        const char* target;
        const char* resolved; // nullptr: refused
    } cases[] = {
        {"word/document.xml", "media/image1.png", "word/media/image1.png"},
        {"word/document.xml", "../customXml/item.xml", "customXml/item.xml"},
        {"word/document.xml", "/word/media/a.png", "word/media/a.png"},
        {"", "word/document.xml", "word/document.xml"},
        {"word/document.xml", "../../etc/passwd", nullptr},
        {"word/document.xml", "C:\\evil.png", nullptr},
        {"word/document.xml", "..\\evil.png", nullptr},
    };
    for (const auto& [from, target, resolved] : cases) {
        const auto name = resolvedMemberName(from, target);
        EXPECT_EQ(name, resolved ? std::optional<std::string>(resolved) : std::nullopt) << target;
    }
    // Stricter than the resolving above, for names as they stand: a leading slash, allowed in a
    // target, is refused here, and so are "./a" and an empty name.
    for (const char* unsafe : {"/etc/passwd", "a/../../b", "./a", "C:x", "a\\b", ""})
        EXPECT_FALSE(isSafeMemberName(unsafe)) << unsafe;
}

TEST(XmlTree, ResolvesNameSpacesAndRefusesDeclarationsAndDepth) {
    const XmlParse parse = parseXml("<a:root xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" "
                                    "b:x=\"1\"><b:child>t&amp;u</b:child></a:root>");
    ASSERT_TRUE(parse.succeeded()) << parse.error;
    // Names are compared by the name space's URI and not by the prefix, so a document may choose
    // other prefixes for the same elements.
    EXPECT_TRUE(parse.root.is("urn:a", "root"));
    ASSERT_NE(parse.root.attribute("urn:b", "x"), nullptr);
    const XmlNode* child = parse.root.child("urn:b", "child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->children.at(0).text, "t&u");

    // Well-formed, yet refused for its declaration, so no entity that a document defines is ever
    // expanded. The predefined ones still work, as "&amp;" above.
    EXPECT_FALSE(parseXml("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>").succeeded());
    EXPECT_FALSE(parseXml("<a><b></a>").succeeded());
    EXPECT_FALSE(parseXml("").succeeded());
    EXPECT_FALSE(parseXml("<a>&undeclared;</a>").succeeded());
    std::string deep;
    for (int level = 0; level < 10; ++level)
        deep += "<a>";
    for (int level = 0; level < 10; ++level)
        deep += "</a>";
    // The root counts as the first level and the limit itself is allowed: ten nested elements pass
    // at 10 and fail at 9. Ten elements are also more than the five nodes allowed last.
    EXPECT_TRUE(parseXml(deep, {.depth = 10}).succeeded());
    EXPECT_FALSE(parseXml(deep, {.depth = 9}).succeeded());
    EXPECT_FALSE(parseXml(deep, {.nodes = 5}).succeeded());
}

class ReadingChoice : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(scratch.path() / "work");
        directories = {scratch.folder("work"), scratch.prefix()};
        // A path with no file behind it, so the suite cannot start even on a machine where
        // LibreOffice is installed, and any text that comes back is the own reader's.
        absentSuite.program = scratch.file("no-such-soffice");
    }
    // Goes through the same converter as a build, with only the way of reading and the document
    // varying.
    ConvertedDocument convert(DocumentReading reading, const std::string& document) {
        return officeConverter(absentSuite, reading)(
            OfficeSuite::OpenOffice, (fixtures / document).string(), directories, {});
    }

    ScratchDirectory scratch;
    ConversionDirectories directories;
    LibreOfficeSettings absentSuite;
};

TEST_F(ReadingChoice, OwnReaderFirstNeedsNoSuiteAndTellsWhatItDeclines) {
    // With the suite absent, a text that is not empty shows that the own reader alone was enough.
    EXPECT_FALSE(convert(DocumentReading::OwnReaderFirst, "reader.odt").CTHEME.empty());
    const ConvertedDocument declined =
        convert(DocumentReading::OwnReaderFirst, "variants/equation.docx");
    EXPECT_TRUE(declined.CTHEME.empty());
    // When the suite cannot take over, the message keeps the own reader's reason, followed by the
    // document's path on a second line.
    EXPECT_EQ(declined.message, "Вопрос 2: формула; для неё нужен LibreOffice"_cp1251 + "\r\n" +
                                    (fixtures / "variants/equation.docx").string());
    // A .doc goes to the suite, which is not there.
    EXPECT_EQ(TOKENNTH(convert(DocumentReading::OwnReaderFirst, "../documents/test.doc").message,
                       "\r\n", 1),
              "Не могу подключить OpenOffice.org"_cp1251);
}

// Neither choice falls back on the other: a .docx the own reader could read still fails without
// the suite, and a .doc is not passed on to it.
TEST_F(ReadingChoice, OfficeSuiteOnlyAndOwnReaderOnlyKeepToTheirOwn) {
    EXPECT_EQ(convert(DocumentReading::OfficeSuiteOnly, "reader.docx").message,
              "Не могу подключить OpenOffice.org"_cp1251);
    const ConvertedDocument document =
        convert(DocumentReading::OwnReaderOnly, "../documents/test.doc");
    EXPECT_TRUE(document.CTHEME.empty());
    EXPECT_TRUE(
        document.message.starts_with("Документы этого вида читает только LibreOffice"_cp1251));
    EXPECT_FALSE(convert(DocumentReading::OwnReaderOnly, "reader.docx").CTHEME.empty());
}

// The usual choice adds no field, and a text without one is read as OwnReaderFirst. Another choice
// follows the two paths as a last field, ",2" here, and must not become part of the second path.
// The test cuts the text at the first "-", so its paths must contain none.
TEST(ReadingSetting, IsAppendedToTheSettingsFileOnlyWhenItDiffers) {
    SettingsFields fields;
    const CreatorPaths paths{"C:\\a.docx", "C:\\p.rtf"};
    const std::string usual = creatorSettingsFileText(fields, paths);
    EXPECT_EQ(TOKENNTH(usual, "-", 1), "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\a.docx,C:\\p.rtf");
    EXPECT_EQ(readCreatorSettingsText(usual).reading, DocumentReading::OwnReaderFirst);

    const std::string officeOnly =
        creatorSettingsFileText(fields, paths, DocumentReading::OfficeSuiteOnly);
    EXPECT_EQ(TOKENNTH(officeOnly, "-", 1), "1,1,1,1,1,1,1,1,1, 1,1,1,C:\\a.docx,C:\\p.rtf,2");
    const CreatorSettings read = readCreatorSettingsText(officeOnly);
    EXPECT_EQ(read.reading, DocumentReading::OfficeSuiteOnly);
    EXPECT_EQ(read.paths, paths);
}

// These numbers are not those of the settings file: there 2 is OfficeSuiteOnly, while "--office 2"
// gives OwnReaderFirst. A 0 changes only the reading and leaves Ole at its default; 3 is out of
// range and gives no line.
TEST(ReadingSetting, OfficeZeroOfTheCommandMeansTheOwnReaderAlone) {
    const ParsedBuildCommandLine parsed = parseBuildCommandLine({"--office", "0", "a.docx", "out"});
    ASSERT_TRUE(parsed.line) << parsed.error;
    EXPECT_EQ(parsed.line->reading, DocumentReading::OwnReaderOnly);
    EXPECT_EQ(parsed.line->options.Ole, defaultCreatorOptions().Ole);
    const ParsedBuildCommandLine suite = parseBuildCommandLine({"--office", "2", "a.docx", "out"});
    ASSERT_TRUE(suite.line);
    EXPECT_EQ(suite.line->reading, DocumentReading::OwnReaderFirst);
    EXPECT_FALSE(parseBuildCommandLine({"--office", "3", "a.docx", "out"}).line);
}

} // namespace
} // namespace zolvaro
