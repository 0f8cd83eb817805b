// Token and search primitives. See text.h for the contract of each; the
// comments here explain only how.
#include "markup/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace zolvaro {

namespace {

// Membership test for a separator set, one flag per byte value.
class ByteSet {
public:
    // The unsigned casts here and in contains matter where char is signed: byte 0xE0 would
    // otherwise become a negative index.
    explicit ByteSet(std::string_view bytes) {
        for (const char byte : bytes)
            members_[static_cast<unsigned char>(byte)] = true;
    }
    bool contains(char byte) const { return members_[static_cast<unsigned char>(byte)]; }

private:
    std::array<bool, 256> members_{};
};

// Walks the tokens of `text`, calling visit(token) for each until it returns
// false. Returns the number of tokens visited.
template <typename Visit>
TextPosition walkTokens(std::string_view text, std::string_view separators, int runLimit,
                        Visit visit) {
    const ByteSet isSeparator(separators);
    // A step skips at most runLimit - 1 separators because the one that ended the previous token
    // is already consumed. With runLimit 1 nothing is skipped, so "a,,b" cut at commas gives a, an
    // empty token and b; with no limit it gives a and b. The text length serves as "no limit", as
    // no more bytes can be skipped.
    const std::size_t skipLimit =
        runLimit <= 0 ? text.size() : static_cast<std::size_t>(runLimit - 1);
    TextPosition count = 0;
    std::size_t point = 0;
    for (;;) {
        for (std::size_t skipped = 0;
             skipped < skipLimit && point < text.size() && isSeparator.contains(text[point]);
             ++skipped)
            ++point;
        if (point >= text.size())
            return count;
        std::size_t end = point;
        while (end < text.size() && !isSeparator.contains(text[end]))
            ++end;
        ++count;
        if (!visit(text.substr(point, end - point)) || end >= text.size())
            return count;
        // Consumes exactly one separator; further ones in the run are left to the skip loop, or
        // become empty tokens once its limit is used up.
        point = end + 1;
    }
}

bool isLeadingBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

} // namespace

std::string TOKENNTH(std::string_view text, std::string_view separators, TextPosition n,
                     int runLimit) {
    std::string_view found;
    TextPosition index = 0;
    if (n < 1)
        return {};
    walkTokens(text, separators, runLimit, [&](std::string_view token) {
        if (++index < n)
            return true;
        found = token;
        return false;
    });
    return index == n ? std::string(found) : std::string();
}

TextPosition TOKENCOUNT(std::string_view text, std::string_view separators, int runLimit) {
    return walkTokens(text, separators, runLimit, [](std::string_view) { return true; });
}

TextPosition FINDNTH(std::string_view pattern, std::string_view text, TextPosition n,
                     TextPosition skip) {
    skip = std::max<TextPosition>(skip, 0);
    // Checked before the search because an empty pattern matches without advancing, and after the
    // clamp so that the cast below gets a value from 0 to the length minus 1.
    if (pattern.empty() || n < 1 || skip >= static_cast<TextPosition>(text.size()))
        return 0;
    std::size_t from = static_cast<std::size_t>(skip);
    for (TextPosition found = 0;;) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string_view::npos)
            return 0;
        if (++found == n)
            return static_cast<TextPosition>(at) + 1;
        // Moves behind the whole match to rule out overlaps. For "ab" in "ababab" with n 2 and
        // skip 1, the search from offset 1 matches at 2, goes on from 4 and returns position 5.
        from = at + pattern.size();
    }
}

TextPosition FINDFIRST(std::string_view pattern, std::string_view text) {
    if (pattern.empty() || pattern.size() > text.size())
        return 0;
    const std::size_t at = text.find(pattern);
    return at == std::string_view::npos ? 0 : static_cast<TextPosition>(at) + 1;
}

TextPosition FINDLAST(std::string_view pattern, std::string_view text) {
    // rfind places an empty pattern at the end of the text, so without this check the result would
    // be a position one behind the last byte.
    if (pattern.empty() || pattern.size() > text.size())
        return 0;
    const std::size_t at = text.rfind(pattern);
    return at == std::string_view::npos ? 0 : static_cast<TextPosition>(at) + 1;
}

TextPosition COUNTOCCUR(std::string_view pattern, std::string_view text) {
    // With an empty pattern the loop below would find the same offset again and again and never
    // end.
    if (pattern.empty() || text.empty())
        return 0;
    if (pattern.size() == 1)
        return std::count(text.begin(), text.end(), pattern.front());
    TextPosition count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size()))
        ++count;
    return count;
}

std::string KEEPCHARS(std::string_view allowed, std::string_view text) {
    const ByteSet isAllowed(allowed);
    std::string kept;
    for (const char byte : text) {
        if (isAllowed.contains(byte))
            kept += byte;
    }
    return kept;
}

std::vector<std::string> SPLITLIST(std::string_view text, char delimiter) {
    // Starting with one item keeps back() valid and makes the item count one more than the number
    // of delimiters that split.
    std::vector<std::string> items(1);
    char openQuote = 0;
    for (const char byte : text) {
        // Tested first, so that inside a quote the delimiter and the other kind of quote are plain
        // bytes: a,"b,c",d cut at commas gives three items. An unclosed quote takes in the rest of
        // the text.
        if (openQuote != 0) {
            if (byte == openQuote)
                openQuote = 0;
            items.back() += byte;
        } else if (byte == '"' || byte == '\'') {
            openQuote = byte;
            items.back() += byte;
        } else if (byte == delimiter) {
            items.emplace_back();
        } else {
            items.back() += byte;
        }
    }
    return items;
}

std::string SUBTEXT(std::string_view text, TextPosition start) {
    return SUBTEXT(text, start, static_cast<TextPosition>(text.size()));
}

std::string SUBTEXT(std::string_view text, TextPosition start, TextPosition count) {
    const auto length = static_cast<TextPosition>(text.size());
    // In a text of 5 bytes, start -2 becomes 4, while start -9 becomes -3 and is raised to 1.
    if (start < 0)
        start = std::max<TextPosition>(length + start + 1, 1);
    else if (start == 0)
        start = 1;
    // Must follow the normalising of start: it also catches the empty text, where start is now at
    // least 1, and keeps substr from throwing on an offset behind the end.
    if (count <= 0 || start > length)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(start - 1),
                                   static_cast<std::size_t>(std::min(count, length - start + 1))));
}

std::string LEFTTEXT(std::string_view text, TextPosition n) {
    if (n <= 0)
        return {};
    return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string RIGHTTEXT(std::string_view text, TextPosition n) {
    if (n <= 0)
        return {};
    // Clamped here, unlike in LEFTTEXT where substr does it, because the subtraction below would
    // wrap around for n above the length.
    const auto keep = std::min(static_cast<std::size_t>(n), text.size());
    return std::string(text.substr(text.size() - keep));
}

std::string REPLACETEXT(std::string_view text, std::string_view search,
                        std::string_view replacement) {
    // A non-empty search text occurs at most once per byte, so this count never cuts the replacing
    // short.
    return REPLACETEXT(text, search, replacement, static_cast<TextPosition>(text.size()) + 1);
}

std::string REPLACETEXT(std::string_view text, std::string_view search,
                        std::string_view replacement, TextPosition count) {
    if (search.empty() || search.size() > text.size() || count <= 0)
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (TextPosition replaced = 0; replaced < count; ++replaced) {
        const std::size_t at = text.find(search, from);
        if (at == std::string_view::npos)
            break;
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + search.size();
    }
    result.append(text, from);
    return result;
}

std::string TRIMTEXT(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isLeadingBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && text[last - 1] == ' ')
        --last;
    return std::string(text.substr(first, last - first));
}

std::string UPPERTEXT(std::string_view text) {
    std::string upper(text);
    for (char& byte : upper) {
        const auto value = static_cast<unsigned char>(byte);
        // In both ranges the capital stands 0x20 lower, as with 0xE0 and 0xC0. value is unsigned
        // because a signed char could never reach 0xE0.
        if ((value >= 'a' && value <= 'z') || value >= 0xE0)
            byte = static_cast<char>(value - 0x20);
    }
    return upper;
}

double READNUMBER(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isLeadingBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Only digits and one point enter this buffer, so an exponent or a word such as inf is not
    // parsed: "1e5" reads as 1. "-.5x" collects "0.5" and gives -0.5.
    std::string digits = "0"; // from_chars wants a digit before the point
    bool pointSeen = false;
    bool digitSeen = false;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            digits += text[at];
            digitSeen = true;
        } else if (text[at] == '.' && !pointSeen) {
            digits += '.';
            pointSeen = true;
        } else {
            break;
        }
    }
    if (!digitSeen)
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large for a double reads as infinity, too small as 0.
        const bool large = digits.find_first_of("123456789") < digits.find('.');
        // Large means that a non-zero digit stands before the point; without a point find returns
        // npos, which is above every digit offset.
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The test for zero keeps "-0" from giving a negative zero.
    return negative && value != 0.0 ? -value : value;
}

bool isValidDate(int day, int month, int year) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr std::array<int, 12> monthLength = {31, 28, 31, 30, 31, 30,
                                                        31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= monthLength[month - 1] + (month == 2 && leap ? 1 : 0);
}

Date READDATE(std::string_view text) {
    constexpr int fieldCeiling = 100000; // larger than any valid field; keeps ints small
    std::array<int, 3> fields{};
    std::array<bool, 3> hasDigit{};
    std::size_t field = 0;
    bool afterDigit = false;
    for (const char byte : text) {
        if (isDigit(byte)) {
            fields[field] = std::min(fields[field] * 10 + (byte - '0'), fieldCeiling);
            hasDigit[field] = true;
            afterDigit = true;
        } else if (afterDigit) {
            afterDigit = false;
            // Leaves the loop before field could index past the arrays. A third field that ends
            // with the text needs no closing byte.
            if (++field == fields.size())
                break;
        }
    }
    // Without this check "5.3" would pass as 5 March 1900, because a missing year is 0 and gets
    // 1900 added.
    if (!hasDigit[0] || !hasDigit[1] || !hasDigit[2])
        return {};
    const int year = fields[2] < 100 ? 1900 + fields[2] : fields[2];
    if (!isValidDate(fields[0], fields[1], year))
        return {};
    return {fields[0], fields[1], year};
}

std::string DATETEXT(const Date& date) {
    if (date.isEmpty())
        return {};
    char buffer[16];
    const auto twoDigits = [](char* at, int value) {
        at[0] = static_cast<char>('0' + value / 10 % 10);
        at[1] = static_cast<char>('0' + value % 10);
    };
    twoDigits(buffer, date.day);
    buffer[2] = '.';
    twoDigits(buffer + 3, date.month);
    buffer[5] = '.';
    // The year goes out as two pairs, 2010 as 20 and 10, and 987 as 09 and 87, which keeps the
    // four-digit width.
    twoDigits(buffer + 6, date.year / 100);
    twoDigits(buffer + 8, date.year % 100);
    return std::string(buffer, 10);
}

bool PREFIXEQUAL(std::string_view a, std::string_view b) {
    return a.size() >= b.size() && a.substr(0, b.size()) == b;
}

} // namespace zolvaro
