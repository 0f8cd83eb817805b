// The scheme table: the packed form and the choice of a scheme by number.
#include "markup/colour_schemes.h"

#include <climits>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

TEST(ColourSchemes, PackedFormPutsRedLowest) {
    EXPECT_EQ(white.packed(), 16777215u);
    EXPECT_EQ(black.packed(), 0u);
    // Three different components expose a swapped order: 1 + 512 + 196608 is 197121, while blue
    // lowest would give 66051. The extra parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    EXPECT_EQ((Colour{1, 2, 3}.packed()), 1u + 2u * 256u + 3u * 65536u);
    EXPECT_EQ(ACOLORSTEST[0].colour3.packed(), 54u + 102u * 256u + 187u * 65536u);
}

TEST(ColourSchemes, SchemesAreNumberedFromOne) {
    EXPECT_EQ(colourSchemeNumbered(1).colour1, (Colour{205, 225, 255}));
    EXPECT_EQ(colourSchemeNumbered(7).colour3, (Colour{112, 112, 112}));
    EXPECT_EQ(colourSchemeNumbered(8).colour2, (Colour{215, 225, 194}));
    // Comparing addresses proves that the table entry itself is returned, with number 8 at index
    // 7.
    for (int number = 1; number <= 8; ++number)
        EXPECT_EQ(&colourSchemeNumbered(number), &ACOLORSTEST[number - 1]) << number;
}

TEST(ColourSchemes, NumberOutsideTheTableGivesSchemeOne) {
    // INT_MIN is here because subtracting one from it overflows, so the range must be checked
    // before the index is computed.
    for (int number : {0, 9, -1, 10, INT_MIN, INT_MAX}) {
        EXPECT_EQ(colourSchemeInUse(number), 1) << number;
        EXPECT_EQ(&colourSchemeNumbered(number), &ACOLORSTEST[0]) << number;
    }
}

TEST(ColourSchemes, CreatorSchemeIsNoneOfTheEight) {
    for (const ColourScheme& scheme : ACOLORSTEST)
        EXPECT_NE(scheme, creatorColourScheme);
}

} // namespace
} // namespace zolvaro
