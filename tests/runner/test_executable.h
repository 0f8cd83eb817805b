// Test executables for the runner's tests: a copy of the built program that
// carries a test as the creator would pack it, the stored test text
// (settings line and tagged text) compressed as "TEST", a protocol template
// as "PROT" and a picture bundle as "IMGTEST".
#pragma once

#include "markup/settings_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro::testing {

// The built program the copies are made of.
std::string builtProgramPath();

// The stored test text: the settings line of `settings` and the tagged text.
std::string storedTestText(const SettingsFields& settings, std::string_view taggedText);

struct TestExecutable {
    std::string storedText;            // stored compressed as "TEST" unless empty
    std::string protocolTemplate;      // stored compressed as "PROT" unless empty
    std::vector<std::string> pictures; // files bundled as "IMGTEST" unless none
};

// Copies the built program to `path` and stores the test's resources in it.
// False when any step fails.
bool makeTestExecutable(const std::string& path, const TestExecutable& test);

// A sample tagged text with six questions, one of each answer kind and a
// second choice question with a hint:
//   1 choice "0101", 2 text "Москва==Moscow", 3 number "12.50",
//   4 date "05.03.2010", 5 order "3142", 6 choice "100" with a hint.
// `header` is the header's content, Windows-1251 ("Физика:6:30:0" when none).
std::string sampleTaggedText(std::string_view header = {});

} // namespace zolvaro::testing
