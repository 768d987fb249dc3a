#pragma once

// The thread's message queue, as the input side of the model fills it. The calls a program makes
// on it (SendMessageA, PostMessageA, GetMessageA, timers) are declared in messages.h.

#include "platform/user/keyboard.h"
#include "platform/user/messages.h"

namespace tarnwick::user {

// Queues a message with the modifier keys that were held when it was made; reading it makes
// them the keyboard state GetKeyState reports.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned modifiers);

// The modifier keys held as of the last input message read.
unsigned HeldModifiers();

// Whether anything is queued (posted messages or a pending quit).
bool HasQueuedMessages();
// Whether a visible window waits for its WM_PAINT.
bool HasWindowsToPaint();

// The queued message that DispatchMessageA is delivering now (the innermost, when dispatches
// nest), or null: so that a test can tell a posted message from a sent one.
const MSG* DispatchedMessage();

// Empties the queue and forgets a pending quit.
void ResetQueue();

} // namespace tarnwick::user
