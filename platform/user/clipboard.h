#pragma once

// The clipboard: a text in the active code page (CF_TEXT) and, beside it, data in formats
// registered by name, each handed over as global memory. A registered format's name is the
// desktop's name for it (a MIME type such as "text/uri-list"). On a desktop the display driver
// joins it to the desktop's own clipboard: what is set is offered there when the clipboard is
// closed, and a text another program put there is read back.

#include "platform/kernel/globalmem.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr UINT CF_TEXT = 1;

// A format for the name, the same for the same name (compared exactly), from 0xC000 up; 0 for
// a null or empty name.
UINT RegisterClipboardFormatA(LPCSTR formatName);

// FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
// Offers what was set since it was opened to the desktop.
BOOL CloseClipboard();
// Needs the clipboard open; the opener becomes its owner. Drops every format.
BOOL EmptyClipboard();
// Takes `memory` over; the caller must not free it. Needs the clipboard open. CF_TEXT is a
// zero-terminated text; a registered format's data is the whole block. FIXME: the predefined
// formats other than CF_TEXT are refused.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The clipboard's data in a format, owned by the clipboard; null when it holds none or is not
// open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace tarnwick::user {

// Puts `text` on the clipboard for `owner`, as an edit's copy does; false when it is busy.
bool CopyTextToClipboard(HWND owner, std::string_view text);
// The clipboard's text, if it holds one.
std::optional<std::string> ClipboardTextFor(HWND owner);
// The clipboard's data in a registered format, if it holds some.
std::optional<std::string> ClipboardDataFor(HWND owner, std::string_view formatName);

} // namespace tarnwick::user
