// The INITEST string: the runtime options of a test, fixed when the test
// executable is built and read by the runner when it loads its test.
//
// Thirteen comma-separated fields in their widths (markup/settings_fields.h),
// the last always 0: with every option at 1 and scheme 1 it reads
// 1,1,1,1,1,1,1,1,1, 1,1,1,0. The test text carries it as its first line,
// between two copies of the tag word INITEST (settingsLine).
#pragma once

#include "markup/settings_fields.h"
#include "markup/shared_settings.h"

#include <string>
#include <string_view>

namespace zolvaro {

// The INITEST string of the twelve fields: their written form and ",0".
std::string initestString(const SettingsFields& fields);

// The first line of a stored test text: "INITEST ", the string, " INITEST",
// CR LF.
std::string settingsLine(std::string_view initest);

// The settings read from an INITEST string: field n is the number with which
// the n-th token cut at "," begins. Missing or unreadable fields read as 0;
// never fails.
TestSettings readInitestString(std::string_view initest);

// Reads the settings of the test text `CTHEME` from its INITEST tag (with
// markup and line breaks removed), stores them as state.AINITEST, sets
// state.ACLR to the scheme they choose and returns them. A missing or short
// tag gives 0 for the missing fields; a scheme number outside 1 to 8 selects
// scheme 1.
TestSettings READINI(std::string_view CTHEME, SharedSettings& state);

} // namespace zolvaro
