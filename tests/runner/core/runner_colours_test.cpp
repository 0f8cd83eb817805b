// The grid colour rule for each indication and the picture names of a scheme.
#include "runner/core/runner_colours.h"

#include <gtest/gtest.h>
#include <string>

namespace zolvaro {
namespace {

struct IndicationCase {
    int indication;
    PackedColour unanswered;
    PackedColour wrong;
    PackedColour right;
};

TEST(GridColours, FollowTheIndicationSetting) {
    const IndicationCase cases[] = {
        {1, 13107200, 13107200, 13107200}, {2, 0, 12895428, 12895428},
        {3, 8388608, 10790143, 8438912},   {0, 13107200, 13107200, 13107200},
        {4, 13107200, 13107200, 13107200},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << "indication " << testCase.indication);
        EXPECT_EQ(BFRCOLOR(testCase.indication, "0"), testCase.unanswered);
        EXPECT_EQ(BFRCOLOR(testCase.indication, "1"), testCase.wrong);
        EXPECT_EQ(BFRCOLOR(testCase.indication, "2"), testCase.right);
    }
    // The packing is red + green * 256 + blue * 65536.
    EXPECT_EQ(BFRCOLOR(3, "1"), packedColour(255, 164, 164));
    EXPECT_EQ(BFRCOLOR(3, "2"), packedColour(128, 196, 128));
    // A first cell that is no verdict digit counts as not answered.
    EXPECT_EQ(BFRCOLOR(3, ""), 8388608u);
    EXPECT_EQ(BFRCOLOR(2, "3"), 0u);
}

TEST(ChoiceButtonPictures, AreNamedAfterTheScheme) {
    const auto scheme3 = choiceButtonPictures(3);
    EXPECT_EQ(scheme3.CPICTBUT0, "3OT_0");
    EXPECT_EQ(scheme3.CPICTBUT1, "3OT_1");
    EXPECT_EQ(choiceButtonPictures(8).CPICTBUT1, "8OT_1");
}

} // namespace
} // namespace zolvaro
