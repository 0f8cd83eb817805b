// A fixture for the shell's window tests: scheme 1 with the runner's button
// colours and painter, and every window gone after each test.
#pragma once

#include "markup/shared_settings.h"
#include "platform/toolkit.h"
#include "shell/button_colours.h"
#include "shell/button_painter.h"
#include "support/toolkit_testing.h"

#include <gtest/gtest.h>

namespace zolvaro {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        sharedSettings().ACLR = colourSchemeNumbered(1);
        SETBUTTONCOLOURS(Role::Runner);
        INSTALLSHELLPAINTING();
    }

    void TearDown() override {
        testing::onWindowShown({});
        testing::releaseAllWindows();
    }
};

} // namespace zolvaro
