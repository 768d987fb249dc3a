/*
 * Reads and edits settings text line by line, loading the whole file on each call and keeping
 * nothing between calls. The readers and the writer use the same tests for section headers and
 * keys and stop at the first match, so they agree on which line holds a value. A write changes the
 * loaded lines, joins them, follows the file name's links and hands the text to a temporary file
 * that is renamed over the target. That file sits in the target's own folder, as a rename cannot
 * cross filesystems, and must be written and closed before it is moved.
 */
#include "platform/base/profile.h"

#include "platform/base/linktarget.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The result is a view into `text` and lives only as long as it does. '\r' counts as blank, so
// lines ending in CRLF match like the others.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Section and key names compare without regard to case, as on Windows.
bool SameName(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    // std::tolower is undefined for negative values, which bytes above 127 have where char is
    // signed; hence the casts.
    for (std::size_t i = 0; i < left.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    return true;
}

// A file that cannot be opened gives no lines, just as an empty one does.
std::vector<std::string> ReadLines(LPCSTR fileName)
{
    std::vector<std::string> lines;
    std::ifstream in(fileName);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "[ Main ]" gives "Main" and "[]" an empty name; nullopt means the line is no header.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return Trim(line.substr(1, line.size() - 2));
}

// The first '=' divides: "a=b=c" has the key "a", and its value keeps the second '='.
bool IsKey(std::string_view line, std::string_view key)
{
    const auto equals = line.find('=');
    return equals != std::string_view::npos && SameName(Trim(line.substr(0, equals)), key);
}

// A file this write made and has not yet put in place; it is removed unless it was.
class TemporaryFile {
public:
    // Creates a new file with a fresh name in the folder of `beside`: never an existing file,
    // and never through a link planted under the name.
    explicit TemporaryFile(const std::string& beside)
    {
        const auto slash = beside.rfind('/');
        // For "/etc/app.ini" the prefix is "/etc/.app.ini.", to which 16 hex digits are added.
        const std::string prefix = (slash == std::string::npos ? std::string() : beside.substr(0, slash + 1)) + "."
                                 + beside.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
        std::random_device seed;
        std::mt19937_64 random(seed());
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
            char suffix[17];
            std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
            path_ = prefix + suffix;
            fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            // Only a taken name is worth another try; a missing folder or a refused permission
            // would fail again.
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        // With no file made, the last name tried may belong to someone else, so the destructor
        // must not unlink it.
        if (fd_ < 0)
            path_.clear();
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!path_.empty())
            unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Write(std::string_view text, const std::optional<mode_t>& mode)
    {
        // The umask trims the mode given to open; fchmod sets the wanted bits exactly.
        if (fd_ < 0 || (mode && fchmod(fd_, *mode) != 0))
            return false;
        while (!text.empty()) {
            const ssize_t written = write(fd_, text.data(), text.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            text.remove_prefix(std::size_t(written));
        }
        // Syncing comes before the rename, so that the name does not come to stand for data not
        // yet on disk. The close runs even when the sync failed.
        const bool synced = fsync(fd_) == 0;
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        return synced && closed;
    }

    // Puts the file in place of `target`; from then on it is no longer this object's.
    bool MoveOver(const std::string& target)
    {
        // A descriptor still open means that Write has not finished.
        if (path_.empty() || fd_ >= 0 || std::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Replaces `target` whole with `text`, keeping its permissions; a reader sees the old file or
// the new one, never a part.
bool WriteWhole(const std::string& target, std::string_view text)
{
    std::optional<mode_t> mode;
    struct stat status {};
    if (stat(target.c_str(), &status) == 0)
        mode = status.st_mode & 07777;
    TemporaryFile temporary(target);
    // When the write fails the move is skipped, the old file stays and the destructor removes the
    // temporary one.
    return temporary.Write(text, mode) && temporary.MoveOver(target);
}

} // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return UINT(defaultValue);
    bool inSection = false;
    for (const std::string& line : ReadLines(fileName)) {
        if (const auto name = SectionName(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection || !IsKey(line, key))
            continue;
        const std::string_view value = Trim(std::string_view(line).substr(line.find('=') + 1));
        int number = 0;
        // Parsing stops at the first non-digit: "12px" gives 12, while "px" or a number too large
        // for int gives the default.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        return error == std::errc() && end != value.data() ? UINT(number) : UINT(defaultValue);
    }
    return UINT(defaultValue);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string_view found = defaultValue != nullptr ? defaultValue : "";
    // Declared outside the branch because `found` may point into these lines until the copy below.
    std::vector<std::string> lines;
    if (section != nullptr && key != nullptr && fileName != nullptr)
        lines = ReadLines(fileName);
    bool inSection = false;
    for (const std::string& line : lines) {
        if (const auto name = SectionName(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        if (inSection && IsKey(line, key)) {
            found = Trim(std::string_view(line).substr(line.find('=') + 1));
            break;
        }
    }
    // With size 4, "hello" is stored as "hel" and 3 is returned.
    const std::size_t copied = std::min<std::size_t>(found.size(), size - 1);
    found.copy(buffer, copied);
    buffer[copied] = '\0';
    return DWORD(copied);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return FALSE;
    std::vector<std::string> lines = ReadLines(fileName);
    const std::string entry = std::string(key) + "=" + (value != nullptr ? value : "");

    std::optional<std::size_t> sectionEnd; // the line after the section's last one
    bool written = false;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (const auto name = SectionName(lines[i])) {
            inSection = SameName(*name, section);
            // The header itself counts, so an empty section takes its first key right below it.
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (IsKey(lines[i], key)) {
            if (value != nullptr)
                lines[i] = entry;
            else
                lines.erase(lines.begin() + std::ptrdiff_t(i));
            written = true;
        } else if (!Trim(lines[i]).empty()) {
            // Blank lines do not move the end: with "[A]", "x=1", "", "[B]" a new key for A goes
            // in at index 2, before the blank.
            sectionEnd = i + 1;
        }
    }
    if (!written && value != nullptr) {
        if (sectionEnd)
            lines.insert(lines.begin() + std::ptrdiff_t(*sectionEnd), entry);
        else {
            // Sets the new section off with a blank line, unless the file is empty or already ends
            // in one.
            if (!lines.empty() && !Trim(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    // CRLF lines still hold their '\r' here, so their endings survive.
    std::string text;
    for (const std::string& line : lines)
        text.append(line).push_back('\n');
    // A profile kept elsewhere through a link (a folder of dotfiles) stays there.
    return WriteWhole(tarnwick::FinalLinkTarget(fileName), text) ? TRUE : FALSE;
}
