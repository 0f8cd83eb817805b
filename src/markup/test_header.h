// The test header: title, number of questions, time limit, questions asked.
//
// The plain content of the "HEADER" tag holds four fields separated by ":",
// read with the unlimited token walk (separators at the ends are ignored,
// adjacent ones merge) and READNUMBER. The record is ATEMA's; the global
// itself belongs to the runner and the creator.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// ATEMA, in its field order (which differs from the order of the header
// fields: the time limit is field 3, the number asked field 4). The empty
// record is the one before any test is read.
struct TestHeader {
    std::string title;
    long long questionCount = 0;
    long long askedCount = 0;       // never 0 and never above questionCount once read
    long long timeLimitMinutes = 0; // 0: no limit

    friend bool operator==(const TestHeader&, const TestHeader&) = default;
};

// A number read with READNUMBER as a whole number: the fraction is dropped
// (2.9 is 2) and values beyond +-10^18 stop there, so that any header text
// gives a defined count.
long long wholeNumber(double number);

// A header number where an int is wanted (a question count, the maximum of a
// progress bar): clamped to the range of int, never cut to its lower bits, so
// that 4294967297 stays a very large number instead of becoming 1.
int clampedToInt(long long number);

// The header record from the plain header content. Fields that do not begin
// with a number read as 0; a number asked of 0, or above the number of
// questions, becomes the number of questions.
TestHeader readTestHeader(std::string_view header);

} // namespace zolvaro
