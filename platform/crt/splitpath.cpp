/*
 * Splitting walks the path once to find its last separator and last dot, then cuts it into four
 * views and copies each out. Composing appends the parts in the same order to the caller's buffer
 * and terminates it at the end. For "C:/a.b/c.txt" the split gives "C:", "/a.b/", "c" and ".txt".
 */
#include "platform/crt/splitpath.h"

#include "platform/base/codepage.h"
#include "platform/base/pathsyntax.h"
#include "platform/base/textcopy.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    std::string_view rest(path != nullptr ? path : "");

    // A colon cannot be the trail byte of any supported code page, so a single-byte first
    // character followed by ':' is the only drive form.
    std::string_view drivePart;
    if (rest.size() >= 2 && tarnwick::CharLength(rest) == 1 && rest[1] == ':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }

    const bool backslashSeparates = tarnwick::BackslashSeparates(rest);
    std::size_t afterSeparator = 0;
    std::size_t lastDot = std::string_view::npos;
    for (std::size_t index = 0; index < rest.size();) {
        // Stepping by whole characters matters because the trail byte of a double-byte character
        // can have the value of a backslash.
        const auto length = std::size_t(tarnwick::CharLength(rest.substr(index)));
        if (length == 1) {
            if (rest[index] == '/' || (backslashSeparates && rest[index] == '\\'))
                afterSeparator = index + 1;
            else if (rest[index] == '.')
                lastDot = index;
        }
        index += length;
    }

    const std::string_view dirPart = rest.substr(0, afterSeparator);
    const std::string_view remainder = rest.substr(afterSeparator);
    std::string_view namePart = remainder;
    std::string_view extPart;
    // A dot before the last separator belongs to a directory: in "a.b/c" lastDot is 1 and
    // afterSeparator 4, so the extension stays empty.
    if (lastDot != std::string_view::npos && lastDot >= afterSeparator) {
        namePart = rest.substr(afterSeparator, lastDot - afterSeparator);
        extPart = rest.substr(lastDot);
    }

    tarnwick::CopyWholeChars(drivePart, drive, _MAX_DRIVE);
    tarnwick::CopyWholeChars(dirPart, dir, _MAX_DIR);
    tarnwick::CopyWholeChars(namePart, fname, _MAX_FNAME);
    tarnwick::CopyWholeChars(extPart, ext, _MAX_EXT);
}

int _makepath_s(char* path, std::size_t size, const char* drive, const char* dir, const char* fname,
                const char* ext)
{
    if (path == nullptr || size == 0)
        return EINVAL;

    std::size_t used = 0;
    bool fits = true;
    auto append = [&](std::string_view text) {
        // One byte is held back for the terminator, and used never passes size - 1, so the
        // subtraction cannot wrap. Once a part is refused, later ones are too, even if they are
        // short enough.
        if (!fits || text.size() > size - 1 - used) {
            fits = false;
            return;
        }
        if (!text.empty())
            std::memcpy(path + used, text.data(), text.size());
        used += text.size();
    };

    if (drive != nullptr && *drive != '\0') {
        // Only the first byte counts, so "C" and "C:" both give "C:".
        append(std::string_view(drive, 1));
        append(":");
    }
    if (dir != nullptr && *dir != '\0') {
        append(tarnwick::WithTrailingSeparator(dir));
    }
    if (fname != nullptr)
        append(fname);
    if (ext != nullptr && *ext != '\0') {
        if (*ext != '.')
            append(".");
        append(ext);
    }

    if (!fits) {
        // Earlier parts may already be in the buffer, so it is emptied here.
        path[0] = '\0';
        return ERANGE;
    }
    path[used] = '\0';
    return 0;
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    _makepath_s(path, _MAX_PATH, drive, dir, fname, ext);
}
