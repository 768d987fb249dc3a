#pragma once

// One folder's listing as a reading thread reads it ahead of a walk: opened from its parent,
// its identity, and its first entries in the kernel's own records. Also what tells a folder on
// a server from one on a local disk, and the folder a walk holds open.

#include "platform/kernel/handles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// Where a walk's finished folders are closed: on a thread that has time for it, or at once.
class FolderCloser {
public:
    virtual void Close(int fd) = 0;

protected:
    ~FolderCloser() = default;
};

// A folder open for listing, closed with its last holder, by its walk's closer while that lives.
class OpenedFolder {
public:
    explicit OpenedFolder(int descriptor, std::weak_ptr<FolderCloser> closer = {})
        : fd(descriptor)
        , closer_(std::move(closer))
    {
    }
    ~OpenedFolder();
    OpenedFolder(const OpenedFolder&) = delete;
    OpenedFolder& operator=(const OpenedFolder&) = delete;

    const int fd;

private:
    std::weak_ptr<FolderCloser> closer_;
};

// Every listing has a serial of its own, so that what was found in it can be asked for by it.
std::uint64_t NewListingSerial();

struct ListingAhead {
    std::uint64_t serial = 0;
    std::shared_ptr<OpenedFolder> folder; // null when the folder could not be opened
    int error = 0;                        // errno of the open, or of a read after the entries
    std::optional<FILE_ID_INFO> id;       // the folder's, as it was opened
    std::vector<std::byte> entries;       // dirent64 records, in the order the kernel gave them
    bool complete = false;                // the entries run to the end of the folder
    // The folder was closed once read: its entries are complete and none is one a walk opens
    // from it (a folder, a link, or an entry of unknown type). A server answers slowly while a
    // client holds many folders open, and most folders of a tree are such leaves.
    bool closed = false;
};

// Closes the folder of a listing read whole that a walk will open nothing from.
void CloseLeaf(ListingAhead& listing);

// Opens the folder `name` of `parent` and reads its first entries, into `buffer` of kReadSize
// bytes first. A larger folder's first entries are read ahead, and the rest when the walk
// reaches them.
inline constexpr std::size_t kReadSize = 32 * 1024;
// The folder opened is closed by `closer` while that lives.
ListingAhead ReadListing(const OpenedFolder& parent, const std::string& name, std::byte* buffer,
                         const std::weak_ptr<FolderCloser>& closer);

// Whether a block of dirent64 records read from a folder holds its last entry, so that no read
// is needed to learn that the folder has no more.
bool ReachesEnd(const std::byte* entries, std::size_t size);

// Whether the folder is on a file system where each listing asks a server: a hint only, as the
// time listings take is what counts.
bool IsRemote(int fd);

// The process may open no more files: the walk's own folders come first.
bool OutOfDescriptors(int error);

// How often the calling thread has given up the processor of its own accord: a listing that
// did so waited on its file system.
long VoluntarySwitches();

} // namespace tarnwick
