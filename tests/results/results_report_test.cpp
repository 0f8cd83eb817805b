// The report of the fixture class: its parts against golden files
// (tests/results/golden/NAME.html, the <section> of that id), and what keeps
// it a page of its own: no script, nothing fetched, every text escaped.
// With ZOLVARO_UPDATE_GOLDEN=1 in the environment the golden parts are
// written instead of compared; look at every changed one (and at the page in
// a browser) before committing it.
#include "results/results_report.h"
#include "results_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace zolvaro::results {
namespace {

namespace fs = std::filesystem;

const fs::path goldenFolder = fs::path(ZOLVARO_SOURCE_DIR) / "tests/results/golden";

// The section of `page` with the id `name`, from its opening tag to its end.
std::string sectionOf(const std::string& page, const std::string& name) {
    const std::size_t start = page.find("<section id=\"" + name + "\">");
    const std::size_t end = page.find("</section>", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return page.substr(start, end + 10 - start) + "\n";
}

TEST(ResultsReport, PartsMatchTheGoldenFiles) {
    ClassResults results = testing::fixtureClass();
    // One session was interrupted twice, the runner down for 75 s in all.
    const std::vector<std::string> interrupted = {"00000000000000a1", "2", "75"};
    for (std::size_t at = 0; at < interrupted.size(); ++at)
        results.rows[1] = testing::withField(results.rows[1], 12 + at, interrupted[at]);
    const std::string page = resultsReport(results);
    const bool updating = std::getenv("ZOLVARO_UPDATE_GOLDEN") != nullptr;
    for (const std::string name : {"summary", "test", "questions", "analysis", "pupils", "notes"}) {
        const std::string part = sectionOf(page, name);
        ASSERT_FALSE(part.empty()) << name;
        const fs::path golden = goldenFolder / (name + ".html");
        if (updating)
            std::ofstream(golden, std::ios::binary) << part;
        EXPECT_EQ(part, testing::fileContent(golden)) << name;
    }
}

TEST(ResultsReport, IsAPageOfItsOwnWithEveryTextEscaped) {
    ClassResults results = testing::fixtureClass();
    results.rows[0] = testing::withField(results.rows[0], 2, "<b>&'\"");
    results.rows[0] = testing::withField(results.rows[0], 10, "<script>");
    for (SessionRow& row : results.rows)
        row = testing::withField(row, 4, "Физика & <химия>");
    const std::string page = resultsReport(results);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;b&gt;&amp;&#39;&quot;</td>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("<h1>Физика &amp; &lt;химия&gt;</h1>"), std::string::npos);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
}

} // namespace
} // namespace zolvaro::results
