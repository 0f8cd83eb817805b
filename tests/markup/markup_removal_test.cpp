// Markup removal: the rule's quirks on small texts, and agreement with the
// literal rule on many random ones.
#include "markup/literal_extraction.h"
#include "markup/markup_removal.h"
#include "markup/random_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

TEST(MarkupRemoval, FollowsTheRuleWithItsQuirks) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<p class=MsoNormal>Title</p>:10:<span lang=EN>20</span>:5", "Title:10:20:5"},
        {"<b>1</b>2<b>3</b>", "123"},
        // A "<" with no ">" behind it ends the removal; the rest stays.
        {"a<b", "a<b"},
        {"<i>a</i>b<c", "ab<c"},
        // So does a ">" in front of the first "<".
        {"x>y<b>z</b>", "x>y<b>z</b>"},
        {"<b>x>y<i>z</i>", "x>y<i>z</i>"},
        // The stretch runs from the first "<" to the first ">", whatever is
        // between; "<<b>" goes as one, the "b>" behind stays.
        {"<<b>b>", "b>"},
        // One pass removes the occurrences in the text as it was; the "<a>"
        // that the pass joins together stays for a later pass, which here
        // never comes because a ">" now stands in front of it.
        {"<a>x><<a>a>", "x><a>"},
        {"<a>b<<a>>", "b"},
        {"<a><a>", ""},
        {"<>", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(withoutMarkup(test.text), test.expected) << test.text;
}

TEST(MarkupRemoval, AgreesWithTheLiteralRule) {
    RandomText random(20261222);
    const std::vector<std::vector<std::string>> alphabets = {
        {"<", ">", "a", "b"},
        {"<a>", "</a>", "<b>", "<", ">", "x", "a>", "<<"},
        {"<a", "<b", ">", "<", "a", "<a>", "<b>"},
    };
    for (const auto& pieces : alphabets) {
        for (int round = 0; round < 20000; ++round) {
            const std::string text = random.from(pieces, round % 10 == 0 ? 200 : 16);
            ASSERT_EQ(withoutMarkup(text), literal::withoutMarkup(text)) << text;
        }
    }
}

} // namespace
} // namespace zolvaro
