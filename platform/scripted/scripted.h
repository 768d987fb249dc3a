#pragma once

// The scripted driver: runs the window model without a screen. A test queues what a person
// would do; each time a message loop waits for input, the next step is carried out (a step
// marked to run while the program is busy, when it next peeks at its messages instead). Its
// clock moves only when a step lets time pass or a loop with no step left waits for a timer. A
// loop that waits with no step left fails with ScriptFailure instead of hanging: at once when it
// waits for input alone, after a hundred waits when only timers keep it going.

#include "platform/display/driver.h"
#include "platform/user/input.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnwick::display {

class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeenMessageBox {
    std::string caption;
    std::string text;
    UINT type = 0; // buttons and icon
};

struct SeenChange {
    HWND window;
    WindowChange change;
    bool inBatch; // reported between BeginBatch and EndBatch
};

class ScriptedDriver : public HeadlessDisplay {
public:
    // Characters typed into the focus window.
    ScriptedDriver& Type(std::string text);
    ScriptedDriver& Key(UINT virtualKey, unsigned modifiers = input::kNoModifiers);
    // A click in the middle of the control with this id in the active window.
    ScriptedDriver& Click(int controlId, unsigned modifiers = input::kNoModifiers);
    // The close box of the active window.
    ScriptedDriver& Close();
    // Checks that a message box is the active window, records it, and presses its OK.
    ScriptedDriver& AnswerMessageBox();
    // The person does nothing for this many milliseconds: the clock moves on, and timers that
    // come due meanwhile fire before the next step.
    ScriptedDriver& Pause(DWORD milliseconds);
    // The same at once, for a test that reads the queue itself rather than through a loop.
    void AdvanceClock(DWORD milliseconds) { clock_ += milliseconds; }
    // Any other step, such as looking at the windows while a loop waits.
    ScriptedDriver& Then(std::string description, std::function<void()> step);
    // The next step is carried out while the program is busy, when it next peeks at its
    // messages, instead of when a loop waits; waiting with it first fails the test.
    ScriptedDriver& WhileBusy();
    // While the program is busy, a person watches until the screen shows something: each time
    // the program peeks at its messages, `shows` is asked, and the next steps wait until it is
    // true.
    ScriptedDriver& WatchUntil(std::string description, std::function<bool()> shows);

    const std::vector<SeenMessageBox>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<SeenChange>& Changes() const { return changes_; }
    void ClearChanges() { changes_.clear(); }
    bool Finished() const { return steps_.empty(); }

    void WindowChanged(HWND window, WindowChange change) override;
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override { --batchDepth_; }
    void WaitForInput() override;
    // With no step left, the person waits until then; otherwise the next step comes first.
    void WaitForInputUntil(DWORD deadline) override;
    // Stands still but for Pause and the waits of WaitForInputUntil.
    DWORD TickCount() override { return clock_; }
    void PollInput() override;

private:
    struct Step {
        std::string description;
        std::function<void()> run;
        bool whileBusy = false;
        std::function<bool()> until; // a watching step stays first until this is true
    };

    ScriptedDriver& Add(std::string description, std::function<void()> run);

    std::deque<Step> steps_;
    std::vector<SeenMessageBox> messageBoxes_;
    std::vector<SeenChange> changes_;
    int batchDepth_ = 0;
    DWORD clock_ = 0; // milliseconds
    int idleWaits_ = 0; // timers waited for since the last step
    static constexpr int kMostIdleWaits = 100;
    bool nextWhileBusy_ = false;
};

// Describes a window for failure messages: its class, id and text.
std::string Describe(HWND window);

} // namespace tarnwick::display
