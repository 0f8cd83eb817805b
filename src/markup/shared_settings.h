// The process-wide settings state: the one place where the settings that the
// whole process consults are kept.
//
// The role fills it once at start-up, before its first window is defined, and
// nothing changes it afterwards:
//   runner:  READINI (markup/initest.h) stores the test's settings AINITEST
//            and sets ACLR to the scheme they choose;
//   creator: ACLR = creatorColourScheme; AINITEST stays unused.
// Everything else only reads it; the window toolkit paints with ACLR.
#pragma once

#include "markup/colour_schemes.h"
#include "markup/settings_fields.h"

namespace zolvaro {

struct SharedSettings {
    // The colour scheme every window is painted with.
    ColourScheme ACLR = colourSchemeNumbered(firstColourScheme);
    // The runtime options of the runner's test.
    TestSettings AINITEST;
};

// The one instance of the process.
SharedSettings& sharedSettings();

} // namespace zolvaro
