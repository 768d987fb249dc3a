#pragma once

// The clipboard: one text at a time, in the active code page (CF_TEXT), handed over as global
// memory. On a desktop the display driver joins it to the desktop's own clipboard both ways.

#include "platform/kernel/globalmem.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr UINT CF_TEXT = 1;

// FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open; the opener becomes its owner.
BOOL EmptyClipboard();
// Takes `memory` (a zero-terminated text) over; the caller must not free it. Needs the
// clipboard open. FIXME: formats other than CF_TEXT are refused.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The clipboard's text, owned by the clipboard; null when it holds none or is not open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace tarnwick::user {

// Puts `text` on the clipboard for `owner`, as an edit's copy does; false when it is busy.
bool CopyTextToClipboard(HWND owner, std::string_view text);
// The clipboard's text, if it holds one.
std::optional<std::string> ClipboardTextFor(HWND owner);

} // namespace tarnwick::user
