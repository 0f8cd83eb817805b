// Token and search primitives over Windows-1251 byte strings.
//
// Every text format of Zolvaro (the tagged test text, the settings strings,
// the bundle index, the protocol template, the lines of a message) is read and
// written with these few functions, and their behaviour at the edges (empty
// fields, runs of separators, missing occurrences, positions out of range,
// negative counts) is part of those formats. Change none of it lightly.
//
// Positions are 1-based byte positions; 0 means "not found". All functions are
// pure and total: any byte string and any number is accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// A count or a 1-based position in a text.
using TextPosition = std::ptrdiff_t;

// How many adjacent separators the token walk treats as one delimiter; 0 is
// unlimited.
inline constexpr int unlimitedRun = 0;

// The n-th token (n counted from 1) of the token walk over `text`, cut at
// every byte of `separators`; the empty text when there are fewer than n.
// Within each step of the walk at most runLimit - 1 separators are skipped
// before a token begins (all of them when runLimit is unlimitedRun or
// negative); separators at the very end never yield an empty last token.
std::string TOKENNTH(std::string_view text, std::string_view separators, TextPosition n,
                     int runLimit = unlimitedRun);

// The number of tokens of the same walk.
TextPosition TOKENCOUNT(std::string_view text, std::string_view separators,
                        int runLimit = unlimitedRun);

// The position of the n-th occurrence of `pattern` behind the first `skip`
// bytes of `text` (occurrences do not overlap), counted from the start of the
// whole text; 0 when there are fewer, when the pattern is empty, when n < 1 or
// when skip is not smaller than the text's length. A negative skip acts as 0.
TextPosition FINDNTH(std::string_view pattern, std::string_view text, TextPosition n,
                     TextPosition skip);

// The first and the last occurrence of `pattern`; 0 when there is none or the
// pattern is empty or longer than the text.
TextPosition FINDFIRST(std::string_view pattern, std::string_view text);
TextPosition FINDLAST(std::string_view pattern, std::string_view text);

// Occurrences of `pattern` counted left to right without overlap; 0 for an
// empty text or an empty pattern.
TextPosition COUNTOCCUR(std::string_view pattern, std::string_view text);

// The bytes of `text` that occur in `allowed`, in their order.
std::string KEEPCHARS(std::string_view allowed, std::string_view text);

// The items between the delimiters that stand outside quotes (a double or a
// single quote opens a section that the same quote, or the end, closes; the
// quotes stay in the item). Empty items are kept; an empty text gives one
// empty item.
std::vector<std::string> SPLITLIST(std::string_view text, char delimiter);

// The substring from the 1-based `start` (0 acts as 1; a negative start counts
// from the end, -1 being the last byte, and acts as 1 beyond the beginning) to
// the end of the text, or of at most `count` bytes. A count of 0 or less, or a
// start behind the end, gives the empty text.
std::string SUBTEXT(std::string_view text, TextPosition start);
std::string SUBTEXT(std::string_view text, TextPosition start, TextPosition count);

// The first and the last n bytes: the whole text when n reaches its length,
// the empty text when n is 0 or less.
std::string LEFTTEXT(std::string_view text, TextPosition n);
std::string RIGHTTEXT(std::string_view text, TextPosition n);

// `text` with every occurrence of `search` (left to right, no overlap, never
// inside an inserted replacement) replaced, or only the first `count` of them;
// a count of 0 or less replaces none. An empty search text, or one longer than
// the text, leaves the text unchanged.
std::string REPLACETEXT(std::string_view text, std::string_view search,
                        std::string_view replacement);
std::string REPLACETEXT(std::string_view text, std::string_view search,
                        std::string_view replacement, TextPosition count);

// `text` without its leading space, TAB, CR and LF bytes and without its
// trailing spaces (a trailing TAB, CR or LF stays).
std::string TRIMTEXT(std::string_view text);

// `text` with a-z and the small Cyrillic letters 0xE0-0xFF made capital; every
// other byte, the small letter io (0xB8) among them, is unchanged.
std::string UPPERTEXT(std::string_view text);

// The number with which the text begins: leading space, TAB, CR and LF are
// skipped, then an optional sign and decimal digits with at most one point.
// 0 when no digit stands there. "12xy" is 12, "1,5" is 1, ".5" is 0.5.
double READNUMBER(std::string_view text);

// A calendar day from 1.1.1 to 31.12.9999, or the empty date.
struct Date {
    int day = 0;
    int month = 0;
    int year = 0;

    bool isEmpty() const { return day == 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

// Whether day, month and year form a real Gregorian calendar date.
bool isValidDate(int day, int month, int year);

// The date read in day, month, year order: bytes before the first digit are
// ignored, each run of digits feeds the current field, each run of other
// bytes after a digit moves to the next field (the third run ends the
// reading), a year below 100 is 1900 plus the year. The empty date when a
// field has no digit or the fields form no real date.
Date READDATE(std::string_view text);

// dd.mm.yyyy, for example 05.03.2010; the empty text for the empty date.
std::string DATETEXT(const Date& date);

// True when b is empty or a begins with b.
bool PREFIXEQUAL(std::string_view a, std::string_view b);

} // namespace zolvaro
