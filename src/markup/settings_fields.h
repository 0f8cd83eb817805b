// The settings records: the runtime options of a test and the creator's
// remembered options.
//
// Both share the same first twelve fields with the same meaning and the same
// written form: joined by ",", each right-aligned in its width and padded with
// blanks on the left (only Clr is two wide, so scheme 3 is written " 3"). With
// every option at 1 the twelve fields read 1,1,1,1,1,1,1,1,1, 1,1,1.
//
// The INITEST string (markup/initest.h) adds a thirteenth field, always 0; the
// creator settings file (markup/creator_settings_file.h) adds two paths.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zolvaro {

// Fields 1 to 12, in their order. Every field starts at 1, the creator's
// default for each option.
struct SettingsFields {
    int Mix = 1;   // question order: 1 as in the test, 2 shuffled and numbered 1 to n,
                   // 3 shuffled showing each question's own number
    int Ind = 1;   // answer indication in the grid: 1 none, 2 answered, 3 right or wrong
    int Next = 1;  // 1: the grid is locked while a question is open
    int Timer = 1; // 1: the test's time limit is enforced
    int Rep = 1;   // attempts per question, 1 to 3
    int Auto = 1;  // 1: the next unanswered question is selected after an answer
    int Hint = 1;  // 1: hints may be used
    int Stat = 1;  // 1: running statistics are shown
    int Log = 1;   // 1: the testing journal is kept, 2: it is not
    int Clr = 1;   // colour scheme, 1 to 8 (markup/colour_schemes.h)
    int Scr = 1;   // runner window: 1 scaled to the screen, 2 unscaled
    int Ole = 1;   // office suite of the creator: 1 Microsoft, 2 OpenOffice.org

    friend bool operator==(const SettingsFields&, const SettingsFields&) = default;
};

// The runtime options of one test (AINITEST): the twelve fields and field 13,
// which is written as 0 and ignored when read.
struct TestSettings : SettingsFields {
    int reserved = 0;

    friend bool operator==(const TestSettings&, const TestSettings&) = default;
};

// One field of the written form: its place in the record and its width.
struct SettingsField {
    int SettingsFields::*member;
    int width;
};

inline constexpr std::array<SettingsField, 12> settingsFieldOrder = {{
    {&SettingsFields::Mix, 1},
    {&SettingsFields::Ind, 1},
    {&SettingsFields::Next, 1},
    {&SettingsFields::Timer, 1},
    {&SettingsFields::Rep, 1},
    {&SettingsFields::Auto, 1},
    {&SettingsFields::Hint, 1},
    {&SettingsFields::Stat, 1},
    {&SettingsFields::Log, 1},
    {&SettingsFields::Clr, 2},
    {&SettingsFields::Scr, 1},
    {&SettingsFields::Ole, 1},
}};

// The twelve fields in their written form, joined by "," without blanks
// around it. A value wider than its field is written as that many "*".
std::string twelveFieldText(const SettingsFields& fields);

// `value` in decimal, right-aligned in `width` characters, padded with blanks;
// `width` asterisks when the number does not fit.
std::string fixedWidthNumber(int value, int width);

// The number with which `field` begins (READNUMBER), cut to its whole part
// and held within the range of int; 0 when it begins with no number.
int readSettingsNumber(std::string_view field);

// Fills fields 1 to 12 of `fields` from the tokens 1 to 12 of `text` cut at
// "," (adjacent commas merge). A missing token reads as 0.
void readTwelveFields(std::string_view text, SettingsFields& fields);

} // namespace zolvaro
