#include "platform/user/clipboard.h"

#include "platform/display/driver.h"
#include "platform/kernel/lasterror.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    HGLOBAL text = nullptr; // the clipboard's own block, null when it holds no text
};

Clipboard& TheClipboard()
{
    static Clipboard clipboard;
    return clipboard;
}

void Drop(Clipboard& clipboard)
{
    if (clipboard.text != nullptr)
        GlobalFree(clipboard.text);
    clipboard.text = nullptr;
}

// A block holding `text` and its terminator.
HGLOBAL BlockOf(std::string_view text)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block == nullptr)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!text.empty())
        std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    return block;
}

// What the desktop holds now, when a driver has a desktop: it may have changed since.
void TakeDesktopText(Clipboard& clipboard)
{
    std::optional<std::string> desktop = tarnwick::display::Driver().ClipboardText();
    if (!desktop)
        return;
    Drop(clipboard);
    clipboard.text = BlockOf(*desktop);
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open && clipboard.opener != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard.open = true;
    clipboard.opener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return FALSE;
    clipboard.open = false;
    clipboard.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return FALSE;
    Drop(clipboard);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    Clipboard& clipboard = TheClipboard();
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    if (bytes == nullptr)
        return nullptr;
    const std::string text(bytes, strnlen(bytes, GlobalSize(memory)));
    GlobalUnlock(memory);
    if (!clipboard.open || format != CF_TEXT)
        return nullptr;
    Drop(clipboard);
    clipboard.text = memory;
    tarnwick::display::Driver().SetClipboardText(text);
    return memory;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open || format != CF_TEXT)
        return nullptr;
    TakeDesktopText(clipboard);
    return clipboard.text;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    if (format != CF_TEXT)
        return FALSE;
    TakeDesktopText(clipboard);
    return clipboard.text != nullptr ? TRUE : FALSE;
}

namespace tarnwick::user {

bool CopyTextToClipboard(HWND owner, std::string_view text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const HGLOBAL block = BlockOf(text);
    const bool stored = block != nullptr && SetClipboardData(CF_TEXT, block) != nullptr;
    if (!stored && block != nullptr)
        GlobalFree(block);
    CloseClipboard();
    return stored;
}

std::optional<std::string> ClipboardTextFor(HWND owner)
{
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> text;
    if (const HANDLE block = GetClipboardData(CF_TEXT)) {
        const auto* bytes = static_cast<const char*>(GlobalLock(block));
        text = std::string(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

} // namespace tarnwick::user
