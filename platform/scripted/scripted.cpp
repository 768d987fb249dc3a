/*
 * Plays a queue of steps as the input of message loops, on a clock of its own. The script methods
 * queue a description and a function; WaitForInput runs the front step when a loop has nothing to
 * do, while PollInput runs it only if it is marked for a busy program. The order is strict: a
 * front step that may not run yet holds back those behind it, and WaitForInput throws
 * ScriptFailure when that step cannot serve the wait.
 */
#include "platform/scripted/scripted.h"

#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

#include <cstdint>
#include <utility>

namespace tarnwick::display {

std::string Describe(HWND window)
{
    if (window == nullptr)
        return "no window";
    if (!IsWindow(window))
        return "a destroyed window";
    char className[64];
    GetClassNameA(window, className, sizeof className);
    char text[128];
    GetWindowTextA(window, text, sizeof text);
    return std::string(className) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" + text + "\"";
}

ScriptedDriver& ScriptedDriver::Add(std::string description, std::function<void()> run)
{
    // The exchange uses up the WhileBusy mark, so that it applies to this one step.
    steps_.push_back({std::move(description), std::move(run), std::exchange(nextWhileBusy_, false), {}});
    return *this;
}

ScriptedDriver& ScriptedDriver::Type(std::string text)
{
    return Add("type \"" + text + "\"", [text] { input::TypeText(text); });
}

ScriptedDriver& ScriptedDriver::Key(UINT virtualKey, unsigned modifiers)
{
    return Add("press key " + std::to_string(virtualKey), [=] { input::PressKey(virtualKey, modifiers); });
}

ScriptedDriver& ScriptedDriver::Click(int controlId, unsigned modifiers)
{
    // The active window and the control are looked up when the step runs, since they may not exist
    // yet when it is queued.
    return Add("click control " + std::to_string(controlId), [=] {
        const HWND active = GetActiveWindow();
        const HWND control = GetDlgItem(active, controlId);
        if (control == nullptr)
            throw ScriptFailure("no control " + std::to_string(controlId) + " in the active window, " + Describe(active));
        input::ClickCenter(control, modifiers);
    });
}

ScriptedDriver& ScriptedDriver::Close()
{
    return Add("close the active window", [] {
        const HWND active = GetActiveWindow();
        if (active == nullptr)
            throw ScriptFailure("no active window to close");
        input::Close(active);
    });
}

ScriptedDriver& ScriptedDriver::AnswerMessageBox()
{
    return Add("answer a message box", [this] {
        const HWND active = GetActiveWindow();
        user::MessageBoxInfo info;
        if (!user::GetMessageBoxInfo(active, info))
            throw ScriptFailure("expected a message box, but the active window is " + Describe(active));
        messageBoxes_.push_back({info.caption, info.text, info.type});
        input::PressKey(VK_RETURN);
    });
}

ScriptedDriver& ScriptedDriver::Pause(DWORD milliseconds)
{
    return Add("wait " + std::to_string(milliseconds) + " ms", [this, milliseconds] { AdvanceClock(milliseconds); });
}

ScriptedDriver& ScriptedDriver::Then(std::string description, std::function<void()> step)
{
    return Add(std::move(description), std::move(step));
}

ScriptedDriver& ScriptedDriver::WhileBusy()
{
    nextWhileBusy_ = true;
    return *this;
}

ScriptedDriver& ScriptedDriver::WatchUntil(std::string description, std::function<bool()> shows)
{
    nextWhileBusy_ = true;
    Add("watch until " + description, [] {});
    // The step itself does nothing; its condition, set here once Add has queued it, keeps it and
    // the steps behind it waiting.
    steps_.back().until = std::move(shows);
    return *this;
}

void ScriptedDriver::WindowChanged(HWND window, WindowChange change)
{
    changes_.push_back({window, change, batchDepth_ > 0});
}

void ScriptedDriver::WaitForInput()
{
    if (steps_.empty())
        throw ScriptFailure("a message loop waited for input with no step left; the active window is "
                            + Describe(GetActiveWindow()));
    if (steps_.front().whileBusy)
        throw ScriptFailure("a message loop waited, but the step \"" + steps_.front().description
                            + "\" was to run while the program was busy; the active window is "
                            + Describe(GetActiveWindow()));
    idleWaits_ = 0;
    // The step leaves the queue before it runs, because it may open a nested message loop whose
    // own wait must find the step after it.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step.run();
}

void ScriptedDriver::PollInput()
{
    // A person acts on what the screen shows: once the program has handled what is queued and
    // painted, one step at a time.
    if (steps_.empty() || !steps_.front().whileBusy || user::HasQueuedMessages() || user::HasWindowsToPaint())
        return;
    // Checked last, so that the condition is asked with nothing queued or unpainted; a step
    // without a condition goes straight on.
    if (steps_.front().until && !steps_.front().until())
        return;
    idleWaits_ = 0;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step.run();
}

// Steps go before timers. With no step left, waits 1 to 100 in a row can move the clock to their
// deadline and the 101st throws; running a step starts the count again.
void ScriptedDriver::WaitForInputUntil(DWORD deadline)
{
    if (!steps_.empty()) {
        WaitForInput();
        return;
    }
    // A timer that keeps firing with nothing else to do would keep the loop going for ever.
    if (++idleWaits_ > kMostIdleWaits)
        throw ScriptFailure("a message loop kept waiting on timers with no step left; the active window is "
                            + Describe(GetActiveWindow()));
    // The signed difference keeps the comparison right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 is 32 milliseconds ahead. A deadline already past leaves the clock alone.
    if (std::int32_t(deadline - clock_) > 0)
        clock_ = deadline;
}

} // namespace tarnwick::display
