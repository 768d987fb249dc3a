/*
 * Runs the message loop's side of the model around one static queue of messages, timers and a quit
 * code. Take picks what comes next: queued messages first, then a quit, then a WM_PAINT, then a
 * WM_TIMER, the last three being made up on demand from state. GetMessageA repeats Take and waits
 * in the driver between tries, while PeekMessageA polls once. A key message then goes through
 * TranslateMessage, which puts its character at the front, and DispatchMessageA calls the window's
 * procedure through SendMessageA.
 */
#include "platform/user/queue.h"

#include "platform/user/window_record.h"

#include "platform/display/driver.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwick::user {
namespace {

// A message with its keyboard state. Posted messages have `input` false, so reading them leaves
// the held modifiers as they were.
struct QueuedMessage {
    MSG message;
    unsigned modifiers;
    bool input;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse; // milliseconds
    DWORD due;   // on the driver's clock
};

// Whether `time` has come by `now` on a clock that may go round.
bool HasCome(DWORD time, DWORD now)
{
    // The signed difference survives the wrap: time 0xFFFFFFF0 and now 0x10 differ by 32, so the
    // time has come although `now` is the smaller number. This holds while the two are less than
    // 2^31 ms apart, about 24 days.
    return std::int32_t(now - time) >= 0;
}

struct Queue {
    std::deque<QueuedMessage> messages;
    std::vector<Timer> timers;
    std::optional<int> quitCode;
    unsigned heldModifiers = 0; // as of the last key or mouse message read
    // Counts messages queued, not milliseconds; it becomes the `time` of each message and is
    // unrelated to the driver's clock that timers use.
    DWORD clock = 0;
    const MSG* dispatched = nullptr; // the message DispatchMessageA is delivering
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax)
{
    // A window filter also admits the messages of that window's children. Both bounds at 0 mean
    // any message.
    if (window != nullptr && message.hwnd != window && !IsChild(window, message.hwnd))
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

// The first window, parents before children, whose update region is not empty.
HWND WindowToPaint(HWND filter)
{
    for (HWND handle : AllWindows()) {
        const Window* window = Find(handle);
        // Hidden windows are passed over, so their pending updates do not hold back a visible
        // window behind them.
        if (window->needsPaint && IsWindowVisible(handle) && (filter == nullptr || filter == handle || IsChild(filter, handle)))
            return handle;
    }
    return nullptr;
}

bool TakeTimer(LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove);

// Copies the next matching message to `out` and returns false when there is none. Without `remove`
// a queued message, a quit or a due timer stays and is found again by the next call.
bool Take(LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    Queue& queue = TheQueue();
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!Matches(it->message, window, filterMin, filterMax))
            continue;
        *out = it->message;
        // The keyboard state follows the message even when it is merely peeked at.
        if (it->input)
            queue.heldModifiers = it->modifiers;
        if (remove)
            queue.messages.erase(it);
        return true;
    }
    // A quit waits until no queued message matches, and it is given only to a caller that does not
    // filter by window. The message range is not applied to it.
    if (queue.quitCode && window == nullptr) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(*queue.quitCode), 0, queue.clock, {0, 0}};
        if (remove)
            queue.quitCode.reset();
        return true;
    }
    // Nothing is taken off here even with `remove`: the WM_PAINT comes back until the window is
    // validated, which BeginPaint or DispatchMessageA does.
    if (HWND paint = WindowToPaint(window); paint != nullptr && (filterMin == 0 || (WM_PAINT >= filterMin && WM_PAINT <= filterMax))) {
        *out = MSG{paint, WM_PAINT, 0, 0, queue.clock, {0, 0}};
        return true;
    }
    return TakeTimer(out, window, filterMin, filterMax, remove);
}

// A WM_TIMER for the first timer that is due; taking it starts the timer's next period.
bool TakeTimer(LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    Queue& queue = TheQueue();
    // Timers of destroyed windows are dropped here, before the scan, so no WM_TIMER is made for a
    // window that is gone.
    std::erase_if(queue.timers, [](const Timer& timer) { return Find(timer.window) == nullptr; });
    const DWORD now = display::Driver().TickCount();
    for (Timer& timer : queue.timers) {
        if (!HasCome(timer.due, now))
            continue;
        const MSG message{timer.window, WM_TIMER, timer.id, 0, queue.clock, {0, 0}};
        if (!Matches(message, window, filterMin, filterMax))
            continue;
        *out = message;
        // The next period counts from now, so missed periods collapse into one message. A 100 ms
        // timer due at 1000 but taken at 1350 is next due at 1450.
        if (remove)
            timer.due = now + timer.elapse;
        return true;
    }
    return false;
}

// When the next timer is due, if there is one.
std::optional<DWORD> NextTimer()
{
    const Queue& queue = TheQueue();
    std::optional<DWORD> next;
    const DWORD now = display::Driver().TickCount();
    for (const Timer& timer : queue.timers)
        if (!next || std::int32_t((timer.due - now) - (*next - now)) < 0)
            next = timer.due;
    return next;
}

} // namespace

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers)
{
    Queue& queue = TheQueue();
    queue.messages.push_back({MSG{window, message, wParam, lParam, ++queue.clock, {0, 0}}, modifiers, true});
}

bool HasQueuedMessages()
{
    return !TheQueue().messages.empty() || TheQueue().quitCode.has_value();
}

bool HasWindowsToPaint()
{
    return WindowToPaint(nullptr) != nullptr;
}

void ResetQueue()
{
    // The message clock is not set back, so numbering carries on after a reset.
    Queue& queue = TheQueue();
    queue.messages.clear();
    queue.timers.clear();
    queue.quitCode.reset();
    queue.heldModifiers = 0;
}

unsigned HeldModifiers()
{
    return TheQueue().heldModifiers;
}

const MSG* DispatchedMessage()
{
    return TheQueue().dispatched;
}

} // namespace tarnwick::user

using tarnwick::user::Find;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is called directly, past the queue. A window that is gone gives 0, which a
    // caller cannot tell from a procedure that answered 0.
    const tarnwick::user::Window* record = Find(window);
    if (record == nullptr)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted. Such a message is seen by the loop that reads it, as
    // DispatchMessageA does not deliver it.
    if (window != nullptr && Find(window) == nullptr)
        return FALSE;
    auto& queue = tarnwick::user::TheQueue();
    queue.messages.push_back({MSG{window, message, wParam, lParam, ++queue.clock, {0, 0}}, 0, false});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // The quit is a single value rather than a queued message, so a second call before it is read
    // replaces the exit code.
    tarnwick::user::TheQueue().quitCode = exitCode;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    // Timers report through WM_TIMER alone, so a callback or a missing window is refused with 0.
    if (window == nullptr || Find(window) == nullptr || procedure != nullptr)
        return 0;
    auto& timers = tarnwick::user::TheQueue().timers;
    const DWORD due = tarnwick::display::Driver().TickCount() + std::max(elapse, 1u);
    for (auto& timer : timers) {
        // Setting a timer again with the same window and id restarts it with the new period
        // instead of adding a second one.
        if (timer.window == window && timer.id == id) {
            timer.elapse = elapse;
            timer.due = due;
            return id != 0 ? id : 1;
        }
    }
    timers.push_back({window, id, elapse, due});
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& timers = tarnwick::user::TheQueue().timers;
    return std::erase_if(timers, [&](const auto& timer) { return timer.window == window && timer.id == id; }) != 0;
}

DWORD GetTickCount()
{
    return tarnwick::display::Driver().TickCount();
}

UINT GetDoubleClickTime()
{
    return 500;
}

BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (message == nullptr)
        return FALSE;
    // Take runs before each wait, so a message already there is returned without blocking. The
    // wait is bounded by the earliest timer, since a due timer puts nothing in the queue to wake
    // the loop. A wake-up may bring nothing that matches, hence the loop.
    while (!tarnwick::user::Take(message, window, filterMin, filterMax, true)) {
        if (const std::optional<DWORD> timer = tarnwick::user::NextTimer())
            tarnwick::display::Driver().WaitForInputUntil(*timer);
        else
            tarnwick::display::Driver().WaitForInput();
    }
    // FALSE ends the caller's loop; the message is still filled in, with the exit code in wParam.
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (message == nullptr)
        return FALSE;
    tarnwick::display::Driver().PollInput();
    return tarnwick::user::Take(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

short GetKeyState(int virtualKey)
{
    // This is the state as of the last input message read, not of this moment. The result has just
    // the high bit, which makes it negative for a held key; keys other than these three report up.
    const unsigned held = tarnwick::user::HeldModifiers();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT: down = (held & tarnwick::input::kShift) != 0; break;
    case VK_CONTROL: down = (held & tarnwick::input::kControl) != 0; break;
    case VK_MENU: down = (held & tarnwick::input::kAlt) != 0; break;
    default: break;
    }
    return down ? short(0x8000) : short(0);
}

namespace {

// The character a key makes on a US keyboard, or 0 for a key that makes none.
char CharacterOf(UINT key, unsigned modifiers)
{
    using namespace tarnwick::input;
    const bool shift = (modifiers & kShift) != 0;
    if (key >= 'A' && key <= 'Z') {
        // Control wins over Shift and gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 =
        // 3.
        if ((modifiers & kControl) != 0)
            return char(key - 'A' + 1);
        return char(shift ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9')
        return shift ? ")!@#$%^&*("[key - '0'] : char(key);
    switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    default: return 0;
    }
}

} // namespace

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    // The modifiers come from the queue, not from the message, so the key must be translated
    // before another input message is read.
    const unsigned held = tarnwick::user::HeldModifiers();
    const char ch = CharacterOf(UINT(message->wParam), held);
    if (ch == 0)
        return FALSE;
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character follows its key at once, before anything queued later.
    auto& queue = tarnwick::user::TheQueue();
    // The character carries the same modifiers as its key, so reading it does not alter the
    // keyboard state.
    queue.messages.push_front({MSG{message->hwnd, charMessage, WPARAM(static_cast<unsigned char>(ch)), message->lParam,
                                   message->time, {0, 0}},
                               held, true});
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    // The outer message is put back afterwards, because a procedure may run a message loop of its
    // own and dispatch from within this call.
    const MSG* outer = std::exchange(tarnwick::user::TheQueue().dispatched, message);
    const LRESULT result = SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
    tarnwick::user::TheQueue().dispatched = outer;
    // A window that does not paint when asked would be asked for ever.
    if (message->message == WM_PAINT)
        ValidateRect(message->hwnd, nullptr);
    return result;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}
