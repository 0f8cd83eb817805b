// The process-wide settings state: the one place where the settings that the
// whole process consults are kept.
//
// The role fills it once at start-up, before its first window is defined, and
// nothing changes it afterwards:
//   runner:  ACLR = the scheme chosen by the test's settings (READINI);
//   creator: ACLR = creatorColourScheme.
// Everything else reads it; the window toolkit paints with ACLR.
#pragma once

#include "markup/colour_schemes.h"

namespace zolvaro {

struct SharedSettings {
    // The colour scheme every window is painted with.
    ColourScheme ACLR = colourSchemeNumbered(firstColourScheme);
};

// The one instance of the process.
SharedSettings& sharedSettings();

} // namespace zolvaro
