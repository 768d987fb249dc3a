#pragma once

// A fixture for tests that drive windows: a scripted driver in place of a screen, and a clean
// window system afterwards, whatever the test left behind.

#include "platform/scripted/scripted.h"
#include "platform/user/messages.h"
#include "platform/user/window_record.h"

#include <gtest/gtest.h>

namespace tarnwick::test {

class WindowTest : public ::testing::Test {
protected:
    ~WindowTest() override { user::ResetWindowSystem(); }

    // Dispatches every message waiting in the queue, as a message loop would before it waits.
    static void Drain()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // The person waits this long: timers that come due meanwhile fire.
    void LetTimePass(DWORD milliseconds)
    {
        driver_.AdvanceClock(milliseconds);
        Drain();
    }

    display::ScriptedDriver driver_;

private:
    display::ScopedDriver scope_{driver_};
};

} // namespace tarnwick::test
