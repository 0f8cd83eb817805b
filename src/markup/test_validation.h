// Validation of a cleaned, numbered test text before a test executable is
// built from it.
//
// A fault in the header or the grading scale gives a report of one message
// and ends the check; faults in the questions give one line each (ended by
// CR LF), for every question the header announces, in question order. The
// report is empty when the test passes. Only what the runner needs to read a
// test is checked: not the description, not hints, not questions beyond the
// announced number.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

struct ValidationResult {
    std::string report;
    std::string header; // the plain header content, also when a check failed
};

// The checks on `text` (the body without the settings line). Pure.
//
// A header that announces more questions than the text can hold is checked
// up to question (text length / 2 + 1): a text of n bytes holds fewer than
// n / 2 question tag pairs, so the report still fails the test, and it
// cannot grow without bound.
ValidationResult validateTest(std::string_view text);

// The header content the last CONTRTEST found. The creator's build reads its
// fields for the confirmation; the creator window empties it. Written only by
// CONTRTEST.
extern std::string CTIT;

// validateTest, leaving the header content in CTIT. Returns the report.
std::string CONTRTEST(std::string_view text);

} // namespace zolvaro
