/*
 * Records the messages that watched windows receive and checks them against a table of expected
 * rows. A watched window's procedure is swapped for a static one that logs each message, then
 * passes it on to the procedure it replaced. That static procedure reaches the live recorder
 * through a file-wide pointer, set on construction and cleared on destruction. The check first
 * drops logged messages the table does not name, then walks the table and the rest in step and
 * describes the first difference.
 */
#include "tests/support/MessageSequence.h"

#include "platform/user/queue.h"
#include "platform/user/window_record.h"

#include <algorithm>
#include <sstream>

namespace tarnwick::test {
namespace {

// A window procedure has no parameter for its owner, so the recorder is reached through this
// pointer; a later recorder replaces the earlier one here.
MessageRecorder* g_recorder = nullptr;

// A message counts as posted when all four values equal those of the message now being dispatched.
// One sent from inside a handler differs from the dispatched one in some value and so counts as
// sent.
bool IsPosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG* dispatched = user::DispatchedMessage();
    return dispatched != nullptr && dispatched->hwnd == window && dispatched->message == message
        && dispatched->wParam == wParam && dispatched->lParam == lParam;
}

std::string Describe(const LoggedMessage& entry)
{
    std::ostringstream text;
    text << entry.window << " 0x" << std::hex << entry.message;
    if (entry.message == WM_NOTIFY)
        text << " code " << std::dec << int(entry.code);
    // The base is set to hex again because the notify code switches the stream to decimal.
    text << " wParam 0x" << std::hex << entry.wParam << " lParam 0x" << entry.lParam;
    text << (entry.posted ? " posted" : " sent");
    return text.str();
}

std::string Describe(const ExpectedMessage& row)
{
    std::ostringstream text;
    text << row.window << " 0x" << std::hex << row.message;
    // Only fields whose flag is set are printed, so a failure shows just what the row demands.
    if ((row.flags & kNotifyCode) != 0)
        text << " code " << std::dec << int(row.code);
    if ((row.flags & kWParam) != 0)
        text << " wParam 0x" << std::hex << row.wParam;
    if ((row.flags & kLParam) != 0)
        text << " lParam 0x" << std::hex << row.lParam;
    if ((row.flags & kSent) != 0)
        text << " sent";
    if ((row.flags & kPosted) != 0)
        text << " posted";
    if ((row.flags & kOptional) != 0)
        text << " (optional)";
    return text.str();
}

bool Matches(const LoggedMessage& entry, const ExpectedMessage& row)
{
    if (entry.window != row.window || entry.message != row.message)
        return false;
    if ((row.flags & kNotifyCode) != 0 && entry.code != row.code)
        return false;
    if ((row.flags & kWParam) != 0 && entry.wParam != row.wParam)
        return false;
    if ((row.flags & kLParam) != 0 && entry.lParam != row.lParam)
        return false;
    if ((row.flags & kSent) != 0 && entry.posted)
        return false;
    if ((row.flags & kPosted) != 0 && !entry.posted)
        return false;
    return true;
}

// Parameters and the sent or posted state are left out on purpose: a message with the right number
// but a wrong wParam stays in the comparison and fails there instead of vanishing from it.
bool Named(const LoggedMessage& entry, const std::vector<ExpectedMessage>& table)
{
    return std::any_of(table.begin(), table.end(), [&](const ExpectedMessage& row) {
        return row.window == entry.window && row.message == entry.message
            && ((row.flags & kNotifyCode) == 0 || row.code == entry.code);
    });
}

} // namespace

MessageRecorder::MessageRecorder()
{
    g_recorder = this;
}

MessageRecorder::~MessageRecorder()
{
    // The hook holds a pointer to this recorder, so it goes first. A procedure is then put back
    // only where ours is still the current one; a window subclassed since keeps its newer
    // procedure.
    user::SetCreationHook(nullptr);
    for (const Watched& each : watched_)
        if (IsWindow(each.window)
            && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(each.window, GWLP_WNDPROC)) == &MessageRecorder::Procedure)
            SetWindowLongPtrA(each.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(each.previous));
    g_recorder = nullptr;
}

void MessageRecorder::Watch(HWND window, std::string name)
{
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageRecorder::Procedure)));
    // On failure this returns from the function, so no entry without a procedure to call on is
    // stored.
    ASSERT_NE(previous, nullptr) << "not a window: " << name;
    watched_.push_back({window, std::move(name), previous});
}

void MessageRecorder::WatchCreations(std::string name)
{
    user::SetCreationHook([this, name](HWND window) { Watch(window, name); });
}

// The result points into the table and holds only until another window is watched.
const MessageRecorder::Watched* MessageRecorder::Find(HWND window) const
{
    // The latest first: a handle is never reused, but a window may be watched again.
    for (auto each = watched_.rbegin(); each != watched_.rend(); ++each)
        if (each->window == window)
            return &*each;
    return nullptr;
}

LRESULT MessageRecorder::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Watched* watched = g_recorder != nullptr ? g_recorder->Find(window) : nullptr;
    if (watched == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    LoggedMessage entry{watched->name, message, IsPosted(window, message, wParam, lParam), 0, wParam, lParam};
    if (message == WM_NOTIFY && lParam != 0)
        entry.code = reinterpret_cast<const NMHDR*>(lParam)->code;
    // Logged before the call goes on, so messages sent while handling this one come after it in
    // the log.
    g_recorder->log_.push_back(entry);
    // Copied first, as the call may watch more windows and move the table.
    const WNDPROC previous = watched->previous;
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

::testing::AssertionResult ExpectSequence(const std::vector<LoggedMessage>& log,
                                          const std::vector<ExpectedMessage>& table)
{
    std::vector<const LoggedMessage*> relevant;
    for (const LoggedMessage& entry : log)
        if (Named(entry, table))
            relevant.push_back(&entry);

    auto failure = [&](std::size_t at, const std::string& what) {
        std::ostringstream text;
        text << what << "\nthe messages the table names, as received:";
        for (std::size_t i = 0; i < relevant.size(); ++i)
            text << "\n" << (i == at ? "> " : "  ") << Describe(*relevant[i]);
        return ::testing::AssertionFailure() << text.str();
    };

    std::size_t next = 0;
    for (const ExpectedMessage& row : table) {
        // For rows A (optional), B and a log of B alone, A does not match and is skipped without
        // advancing, then B matches and the walk ends in success.
        if (next < relevant.size() && Matches(*relevant[next], row)) {
            ++next;
            continue;
        }
        if ((row.flags & kOptional) != 0)
            continue;
        // Tested before the last return, which reads the message at this position.
        if (next == relevant.size())
            return failure(next, "missing at the end: " + Describe(row));
        return failure(next, "expected " + Describe(row) + ", received " + Describe(*relevant[next]));
    }
    if (next < relevant.size())
        return failure(next, "received more than expected: " + Describe(*relevant[next]));
    return ::testing::AssertionSuccess();
}

} // namespace tarnwick::test
