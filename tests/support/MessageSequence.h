#pragma once

// Message order as data: a recorder that sub-classes the windows under test and logs what they
// receive, and a comparison with a table of expected messages that names the first difference.

#include "platform/user/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::test {

enum MessageFlags : unsigned {
    kSent = 1,     // must have come through SendMessageA
    kPosted = 2,   // must have come from the queue through DispatchMessageA
    kOptional = 4, // may be missing
    kNotifyCode = 8, // WM_NOTIFY: `code` must match the NMHDR's code
    kWParam = 16,    // `wParam` must match
    kLParam = 32,    // `lParam` must match
};

struct LoggedMessage {
    std::string window; // the name given to Watch
    UINT message = 0;
    bool posted = false;
    UINT code = 0;      // the NMHDR code of a WM_NOTIFY
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct ExpectedMessage {
    std::string window;
    UINT message = 0;
    unsigned flags = 0;
    UINT code = 0;
    WPARAM wParam = 0; // with kWParam
    LPARAM lParam = 0; // with kLParam
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Sub-classes `window` and logs every message it receives under `name`.
    void Watch(HWND window, std::string name);
    // Watches every window made from now on, from its first message, under `name`.
    void WatchCreations(std::string name);

    const std::vector<LoggedMessage>& Log() const { return log_; }
    void Clear() { log_.clear(); }

private:
    struct Watched {
        HWND window;
        std::string name;
        WNDPROC previous;
    };

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const Watched* Find(HWND window) const;

    std::vector<Watched> watched_;
    std::vector<LoggedMessage> log_;
};

// Compares a log with a table, in order: optional rows may be missing, and messages that the
// table does not name (no row has their window and message, and for a row with kNotifyCode
// their code) are ignored. Fails with the first difference and the messages around it.
::testing::AssertionResult ExpectSequence(const std::vector<LoggedMessage>& log,
                                          const std::vector<ExpectedMessage>& table);

} // namespace tarnwick::test
