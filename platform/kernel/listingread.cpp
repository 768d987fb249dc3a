#include "platform/kernel/listingread.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr std::size_t kMostBytesAhead = 64 * 1024;

} // namespace

OpenedFolder::~OpenedFolder()
{
    if (fd < 0)
        return;
    if (const auto closer = closer_.lock())
        closer->Close(fd);
    else
        close(fd);
}

std::uint64_t NewListingSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The kernel gives the last entry of a read the position the next read would start from, and
// ext4 marks the end of a folder with the largest position there is, which no entry has: a read
// that reaches it is then the last, and the one that would only say so is spared. A short read
// proves nothing, as a signal ends a read early; a file system that marks the end otherwise is
// simply read once more.
bool ReachesEnd(const std::byte* block, std::size_t size)
{
    constexpr auto kEndOfFolder = std::numeric_limits<std::int64_t>::max();
    const dirent64* last = nullptr;
    for (std::size_t offset = 0; offset < size; offset += last->d_reclen)
        last = reinterpret_cast<const dirent64*>(block + offset);
    return last != nullptr && last->d_off == kEndOfFolder;
}

ListingAhead ReadListing(const OpenedFolder& parent, const std::string& name, std::byte* buffer,
                         const std::weak_ptr<FolderCloser>& closer)
{
    ListingAhead listing;
    listing.serial = NewListingSerial();
    const int fd = openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        listing.error = errno;
        return listing;
    }
    listing.folder = std::make_shared<OpenedFolder>(fd, closer);
    // The walk asks each folder it enters for its identity, to enter none twice.
    struct stat status {};
    if (fstat(fd, &status) == 0)
        listing.id = FileIdOf(status.st_dev, status.st_ino);
    while (listing.entries.size() < kMostBytesAhead) {
        const ssize_t read = getdents64(fd, buffer, kReadSize);
        if (read <= 0) {
            listing.error = read < 0 ? errno : 0;
            listing.complete = read == 0;
            break;
        }
        listing.entries.insert(listing.entries.end(), buffer, buffer + read);
        if (ReachesEnd(buffer, std::size_t(read))) {
            listing.complete = true;
            break;
        }
    }
    return listing;
}

void CloseLeaf(ListingAhead& listing)
{
    if (!listing.folder || !listing.complete)
        return;
    for (std::size_t offset = 0; offset < listing.entries.size();) {
        const auto* entry = reinterpret_cast<const dirent64*>(listing.entries.data() + offset);
        offset += entry->d_reclen;
        const bool dots = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        if (!dots && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK))
            return;
    }
    listing.folder.reset();
    listing.closed = true;
}

bool IsRemote(int fd)
{
    struct statfs info {};
    if (fstatfs(fd, &info) != 0)
        return false;
    constexpr unsigned long kCifs = 0xFF534D42, kSmb2 = 0xFE534D42, kFuse = 0x65735546, kCeph = 0x00C36400,
                            kAfs = 0x5346414F, kNcp = 0x564C, kCoda = 0x73757245;
    switch (static_cast<unsigned long>(info.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case V9FS_MAGIC:
    case kCifs:
    case kSmb2:
    case kFuse:
    case kCeph:
    case kAfs:
    case kNcp:
    case kCoda:
        return true;
    default:
        return false;
    }
}

bool OutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE;
}

long VoluntarySwitches()
{
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace tarnwick
