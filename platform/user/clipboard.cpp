/*
 * Holds one clipboard for the process as global memory blocks keyed by format, and exchanges it
 * with the desktop through the display driver. Writers open it, empty it, set blocks and close it;
 * closing offers the result to the desktop if anything changed. Readers first pull in a newer
 * desktop text, which replaces every block held here. The helpers at the end wrap a whole open and
 * close around one copy or one read.
 */
#include "platform/user/clipboard.h"

#include "platform/display/driver.h"
#include "platform/kernel/lasterror.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A registered format is this value plus its index in formatNames, so names must not be removed or
// reordered.
constexpr UINT kFirstRegisteredFormat = 0xC000;

struct Clipboard {
    // Kept apart from `opener`, since a null window may open the clipboard too.
    bool open = false;
    HWND opener = nullptr;
    bool changed = false;                // set since it was opened, not yet offered to the desktop
    std::map<UINT, HGLOBAL> blocks;      // the clipboard's own blocks, by format
    std::vector<std::string> formatNames; // registered formats, from kFirstRegisteredFormat
};

Clipboard& TheClipboard()
{
    static Clipboard clipboard;
    return clipboard;
}

void Drop(Clipboard& clipboard, UINT format)
{
    const auto found = clipboard.blocks.find(format);
    if (found == clipboard.blocks.end())
        return;
    // The clipboard owns its blocks, so taking one out of the map must also free it.
    GlobalFree(found->second);
    clipboard.blocks.erase(found);
}

void DropAll(Clipboard& clipboard)
{
    for (const auto& [format, block] : clipboard.blocks)
        GlobalFree(block);
    clipboard.blocks.clear();
}

bool IsRegistered(const Clipboard& clipboard, UINT format)
{
    // The first test keeps the unsigned subtraction from wrapping. With two names registered,
    // 0xC000 and 0xC001 pass and 0xC002 does not.
    return format >= kFirstRegisteredFormat && format - kFirstRegisteredFormat < clipboard.formatNames.size();
}

// A block holding `bytes`, and a terminator after them.
HGLOBAL BlockOf(std::string_view bytes)
{
    // The extra byte also keeps the block of an empty text from having size 0, which
    // SetClipboardData refuses.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (block == nullptr)
        return nullptr;
    auto* data = static_cast<char*>(GlobalLock(block));
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = '\0';
    GlobalUnlock(block);
    return block;
}

// A block's bytes: a text up to its terminator, other data whole.
std::string BytesOf(HGLOBAL block, bool text)
{
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (data == nullptr)
        return {};
    const std::size_t size = GlobalSize(block);
    // The scan for the terminator stops at the block's end. A four-byte block "ab", zero, "x"
    // gives "ab" as text and all four bytes as data.
    std::string bytes(data, text ? strnlen(data, size) : size);
    GlobalUnlock(block);
    return bytes;
}

// What the desktop holds now, when a driver has a desktop and another program has put a text
// there since: the data of other formats belonged to the text it replaces.
void TakeDesktopText(Clipboard& clipboard)
{
    std::optional<std::string> desktop = tarnwick::display::Driver().ClipboardText();
    if (!desktop)
        return;
    // Frees handles that GetClipboardData gave out earlier, so a caller must not keep one across a
    // later read or format query. `changed` stays as it is, as this text came from the desktop.
    DropAll(clipboard);
    clipboard.blocks[CF_TEXT] = BlockOf(*desktop);
}

void OfferToDesktop(Clipboard& clipboard)
{
    std::string text;
    std::map<std::string, std::string> named;
    for (const auto& [format, block] : clipboard.blocks) {
        // SetClipboardData admits CF_TEXT and registered formats alone, so the index below is in
        // range: 0xC001 reads formatNames[1].
        if (format == CF_TEXT)
            text = BytesOf(block, true);
        else
            named[clipboard.formatNames[format - kFirstRegisteredFormat]] = BytesOf(block, false);
    }
    tarnwick::display::Driver().SetClipboardContents(text, named);
}

} // namespace

UINT RegisterClipboardFormatA(LPCSTR formatName)
{
    if (formatName == nullptr || *formatName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<std::string>& names = TheClipboard().formatNames;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == formatName)
            return kFirstRegisteredFormat + UINT(i);
    names.emplace_back(formatName);
    return kFirstRegisteredFormat + UINT(names.size() - 1);
}

BOOL OpenClipboard(HWND owner)
{
    Clipboard& clipboard = TheClipboard();
    // The same owner may open it again, but opens are not counted: one CloseClipboard ends them
    // all.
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
    // Opening and closing just to read leaves the desktop's contents alone.
    if (clipboard.changed)
        OfferToDesktop(clipboard);
    clipboard.open = false;
    clipboard.opener = nullptr;
    clipboard.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return FALSE;
    DropAll(clipboard);
    // Emptying counts as a change by itself, so closing then offers an empty text and no named
    // data.
    clipboard.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory)
{
    Clipboard& clipboard = TheClipboard();
    // On any null return the block still belongs to the caller, who has to free it.
    if (GlobalSize(memory) == 0)
        return nullptr;
    if (!clipboard.open || (format != CF_TEXT && !IsRegistered(clipboard, format)))
        return nullptr;
    // Frees the block this format held before, which the assignment would otherwise leak.
    Drop(clipboard, format);
    clipboard.blocks[format] = memory;
    clipboard.changed = true;
    return memory;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open)
        return nullptr;
    TakeDesktopText(clipboard);
    const auto found = clipboard.blocks.find(format);
    return found != clipboard.blocks.end() ? found->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    // Works without the clipboard being open, yet can still replace the blocks held here.
    TakeDesktopText(clipboard);
    return clipboard.blocks.contains(format) ? TRUE : FALSE;
}

namespace tarnwick::user {

bool CopyTextToClipboard(HWND owner, std::string_view text)
{
    if (!OpenClipboard(owner))
        return false;
    // Clears the other formats, which would otherwise stay beside a text they do not belong to.
    EmptyClipboard();
    const HGLOBAL block = BlockOf(text);
    const bool stored = block != nullptr && SetClipboardData(CF_TEXT, block) != nullptr;
    if (!stored && block != nullptr)
        GlobalFree(block);
    // Closes on failure too, so that other windows are not locked out. An owner that already had
    // it open finds it closed afterwards.
    CloseClipboard();
    return stored;
}

namespace {

std::optional<std::string> DataFor(HWND owner, UINT format, bool text)
{
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> data;
    // Copied while the clipboard is open, as the block remains the clipboard's. Empty data still
    // counts as data; nullopt means busy or no such format.
    if (const HANDLE block = GetClipboardData(format))
        data = BytesOf(block, text);
    CloseClipboard();
    return data;
}

} // namespace

std::optional<std::string> ClipboardTextFor(HWND owner)
{
    return DataFor(owner, CF_TEXT, true);
}

std::optional<std::string> ClipboardDataFor(HWND owner, std::string_view formatName)
{
    // The view need not be zero-terminated, hence the string. An empty name gives format 0, under
    // which nothing is ever stored, so the answer is nullopt.
    return DataFor(owner, RegisterClipboardFormatA(std::string(formatName).c_str()), false);
}

} // namespace tarnwick::user
