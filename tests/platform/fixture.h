// A test fixture for window tests: every window and every stand-in is gone
// after each test.
#pragma once

#include "platform/toolkit.h"
#include "support/toolkit_testing.h"

#include <gtest/gtest.h>

namespace zolvaro {

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        testing::onWindowShown({});
        testing::answerMessageBoxes({});
        testing::answerFileDialogs({});
        testing::answerAddressOpening({});
        testing::releaseAllWindows();
    }

    // A main window "WinTest" of 400 x 300, open for controls.
    static void defineMainWindow(Colour background = Colour{170, 196, 240}) {
        WindowOptions options;
        options.background = background;
        ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 400, 300}, options));
    }

    static void showMainWindow() { ASSERT_TRUE(testing::showWindow("WinTest")); }
};

} // namespace zolvaro
