#pragma once

// A file kept for its owner alone and only ever appended to, such as the journal of renames:
// its folder is made 0700 and the file 0600, and neither is reached through a symbolic link.
// Covers appending, waiting for the disk, reading back by offset, and setting the file aside
// under another name of its folder; nothing else.

#include "platform/base/windef.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// A symbolic link where the file or its folder should be.
inline constexpr DWORD ERROR_PRIVATE_FILE_IS_LINK = 1921; // Windows' ERROR_CANT_RESOLVE_FILENAME

class PrivateFile {
public:
    PrivateFile() = default;
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    // Opens `path` (absolute) for appending, creating the file and the folders above it as
    // needed; the ones it creates, and the file's own folder and the file when they are the
    // owner's, get the modes above. A link in the file's or its folder's place fails with
    // ERROR_PRIVATE_FILE_IS_LINK. False with the last error set.
    bool OpenForAppend(const std::string& path);
    // Opens an existing file for reading only, with the same refusal of links; a missing file
    // or folder fails with ERROR_FILE_NOT_FOUND.
    bool OpenForReading(const std::string& path);
    // Closes the file; false with the last error set when closing reported a failure.
    bool Close();
    bool IsOpen() const { return descriptor_ >= 0; }

    // Whether the path opened still names this very file, and not one that replaced it.
    bool IsStillNamed() const;
    // The file's size in bytes, or -1 with the last error set.
    std::int64_t Size() const;
    // Writes the bytes at the end in one call, so that no other writer's bytes come between
    // them. A write that stops short fails with ERROR_DISK_FULL.
    bool Append(std::string_view bytes);
    // Returns once what was written is on the disk.
    bool Sync();
    // Reads up to `count` bytes at `offset`; the number read, or -1 with the last error set.
    long long ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const;
    // Renames the opened path to `path` + `suffix` in the same folder, replacing what had that
    // name, while holding the file for itself, and only while the path still names this file
    // and is at least `minimumSize` bytes long, so that two programs do not both set it aside.
    // True when it was set aside, false with the last error ERROR_SUCCESS when it was not due.
    bool SetAside(const char* suffix, std::int64_t minimumSize);

private:
    bool Open(const std::string& path, bool append);

    int folder_ = -1;
    int descriptor_ = -1;
    std::string name_; // within folder_
};

} // namespace tarnwick
