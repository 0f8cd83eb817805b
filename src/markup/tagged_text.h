// The tagged test text: how its pieces are found and read.
//
// A test travels from the creator to the runner as one text (CTHEME): the
// cleaned HTML of the author's document in which bare tag words mark the
// pieces. A piece lies between the first two occurrences of its tag word;
// there is no separate closing tag. The header, the grading scale, the answer
// keys and the settings line are read as plain text (markup removed); the
// description, the question stretches, the question texts and the hints stay
// HTML fragments. Question k is marked by a pair of "QUN" + k.
//
// Everything here is a pure function of the text; the process-wide CTHEME
// belongs to the roles that load or build a test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolvaro {

// How EXTRTAGHTML hands back a piece.
enum class TagMode {
    Plain,  // markup and CR LF pairs removed, for the header, scale, keys, settings
    Markup, // the HTML fragment as it stands, trimmed
};

inline constexpr std::string_view headerTag = "HEADER";
inline constexpr std::string_view descriptionTag = "DESCR";
inline constexpr std::string_view scaleTag = "RESULT";
inline constexpr std::string_view questionTextTag = "TEXT";
inline constexpr std::string_view answerKeyTag = "ANSW";
inline constexpr std::string_view hintTag = "HINT";
inline constexpr std::string_view settingsTag = "INITEST";
inline constexpr std::string_view questionTagWord = "QUN";

// The content of the first stretch of `tag` in `text`: the bytes between its
// first occurrence and the next occurrence that begins at least one byte
// behind the first (so a tag written twice in a row does not close there),
// trimmed. Empty when the tag occurs fewer than two such times or is empty.
// Plain mode then drops every CR LF pair (a lone CR or LF stays), removes the
// markup (markup_removal.h) and trims again.
std::string EXTRTAGHTML(std::string_view tag, std::string_view text, TagMode mode);

// "QUN" followed by k in plain decimal.
std::string questionTag(long long k);

// Question k as the runner keeps it.
struct TaggedQuestion {
    std::string answerKey;   // the plain "ANSW" content, whole
    std::string answerType;  // its first byte; empty when the key is empty
    std::string rightAnswer; // whole key after a digit, else the rest trimmed
    std::string textHtml;    // "TEXT", markup kept
    std::string hintHtml;    // "HINT", markup kept; empty when there is none
};

// Reads key, type, expected answer, text and hint from a question stretch.
// The tags are looked for only inside the stretch.
TaggedQuestion readQuestionOfStretch(std::string_view stretch);

// Finds the stretch of every question of a text without searching the text
// again for each one. Built once in one pass over the text; stretch(k) then
// equals EXTRTAGHTML(questionTag(k), text, TagMode::Markup), including where
// "QUN1" is found at the start of "QUN10" or of "QUN1x".
//
// Holds a view of `text`: the text must outlive the index and stay unchanged.
class QuestionTagIndex {
public:
    explicit QuestionTagIndex(std::string_view text);

    std::string stretch(long long k) const;
    TaggedQuestion question(long long k) const { return readQuestionOfStretch(stretch(k)); }

private:
    // Where "QUN" + number occurs (0-based), by number, for every number the
    // digits behind a "QUN" begin with.
    std::vector<std::pair<std::uint64_t, std::size_t>> occurrences_;
    std::string_view text_;
};

// Question k read straight from the text, searching it from the start; the
// definition QuestionTagIndex must agree with.
TaggedQuestion readQuestion(std::string_view text, long long k);

} // namespace zolvaro
