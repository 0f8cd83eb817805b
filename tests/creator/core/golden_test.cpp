// Golden cases: whole converted documents through the clean-up of their
// suite, the bracket normalisation and the question numbering. Each folder of
// golden/ holds input.html and expected.html; a folder whose name begins with
// "word-" holds Word's HTML (Windows-1251), one beginning with "libreoffice-"
// LibreOffice's (UTF-8). A differing result is written as actual.html beside
// the build's test files for comparison.
#include "creator/core/bracket_tags.h"
#include "creator/core/office_clean_up.h"
#include "creator/core/openoffice_form.h"
#include "creator/core/question_numbering.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zolvaro {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string cleanedText(const std::string& kind, const std::string& input) {
    std::string body = kind == "word"
                           ? cleanedWordHtml(bodyOfWordHtml(input))
                           : cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(input)));
    std::string text = normalisedBracketTags(body);
    QUETAGCREATE(text);
    return text;
}

TEST(GoldenCases, EveryCaseGivesItsExpectedText) {
    const std::filesystem::path root =
        std::filesystem::path(ZOLVARO_SOURCE_DIR) / "tests/creator/golden";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (!entry.is_directory())
            continue;
        const std::string name = entry.path().filename().string();
        const std::string kind = name.substr(0, name.find('-'));
        ASSERT_TRUE(kind == "word" || kind == "libreoffice") << name;
        SCOPED_TRACE(name);
        const std::string actual = cleanedText(kind, readFile(entry.path() / "input.html"));
        const std::string expected = readFile(entry.path() / "expected.html");
        if (actual != expected) {
            const auto output = std::filesystem::path(ZOLVARO_BINARY_DIR) / "test-runtime" / name;
            std::filesystem::create_directories(output);
            std::ofstream(output / "actual.html", std::ios::binary) << actual;
            ADD_FAILURE() << "differs; result written to " << (output / "actual.html");
        }
        ++cases;
    }
    EXPECT_GE(cases, 2);
}

} // namespace
} // namespace zolvaro
