#pragma once

// A fixture for tests that drive windows: a scripted driver in place of a screen, and a clean
// window system afterwards, whatever the test left behind.

#include "platform/scripted/scripted.h"
#include "platform/user/window_record.h"

#include <gtest/gtest.h>

namespace tarnwick::test {

class WindowTest : public ::testing::Test {
protected:
    ~WindowTest() override { user::ResetWindowSystem(); }

    display::ScriptedDriver driver_;

private:
    display::ScopedDriver scope_{driver_};
};

} // namespace tarnwick::test
