/*
 * Keeps the folders in one map ordered by place, with three indexes into it that Insert and
 * Extract change together with the map. Met turns a block of directory entries into folders;
 * NextToRead takes one out for a reader, and PutBack or PutRead returns it, PutRead passing the
 * new listing's entries through Met again. Take and End follow the walk as it enters and leaves
 * folders. What is discarded goes into the caller's `dropped`, so it is destroyed when the caller
 * lets go of it, not in here.
 */
#include "platform/kernel/walkqueue.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <dirent.h>
#include <functional>

namespace tarnwick {

std::size_t WalkQueue::KeyHash::operator()(const KeyView& key) const
{
    return std::hash<std::string_view>()(key.name) ^ (key.serial * 0x9E3779B97F4A7C15ull);
}

WalkQueue::Listing& WalkQueue::ListingOf(std::uint64_t serial)
{
    auto listing = listings_.find(serial);
    // An unknown serial gets a place of one index, after all earlier tops: with {0} taken it gets
    // {1}, which sorts after {0,5,2}.
    if (listing == listings_.end())
        listing = listings_.emplace(serial, Listing{WalkPlace{tops_++}, 0}).first;
    return listing->second;
}

std::size_t WalkQueue::Met(std::uint64_t serial, const std::shared_ptr<OpenedFolder>& folder,
                           const std::byte* entries, std::size_t size)
{
    Listing& listing = ListingOf(serial);
    std::size_t toRead = 0;
    for (std::size_t offset = 0; offset < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
        offset += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Some network file systems never say an entry's type: opening it tells.
        const bool readable = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
        if (!readable && entry->d_type != DT_LNK)
            continue;
        // Only folders, links and untyped entries use up an index: after ".", a file, "a" and "b",
        // "a" is 0 and "b" is 1. The count carries on into the listing's next block.
        WalkPlace place = listing.place;
        place.push_back(listing.met++);
        Insert(std::move(place), Folder{{serial, entry->d_name}, folder, !readable, std::nullopt});
        toRead += readable ? 1 : 0;
    }
    return toRead;
}

void WalkQueue::Insert(WalkPlace place, Folder folder)
{
    const auto [inserted, isNew] = folders_.emplace(std::move(place), std::move(folder));
    assert(isNew);
    // A name is met once in a listing: should it come again, the first is the one the walk asks for.
    byKey_.emplace(KeyView{inserted->second.key.serial, inserted->second.key.name}, inserted);
    if (inserted->second.listing)
        read_.insert(inserted);
    else if (!inserted->second.walkOpens)
        toRead_.insert(inserted);
}

WalkQueue::Folder WalkQueue::Extract(Folders::iterator folder)
{
    // byKey_ views the name stored in the folder itself, so its entry goes before the folder is
    // moved from. The comparison spares the entry of an earlier folder with the same key.
    const auto byKey = byKey_.find(KeyView{folder->second.key.serial, folder->second.key.name});
    if (byKey != byKey_.end() && byKey->second == folder)
        byKey_.erase(byKey);
    // The sets compare by reading the place through the iterator, so they must let go of it before
    // folders_ erases it.
    toRead_.erase(folder);
    read_.erase(folder);
    Folder taken = std::move(folder->second);
    folders_.erase(folder);
    return taken;
}

std::optional<WalkQueue::Entry> WalkQueue::NextToRead()
{
    if (toRead_.empty())
        return std::nullopt;
    // The sets hold const iterators and Extract needs a mutable one, hence the lookup by place.
    const auto next = folders_.find((*toRead_.begin())->first);
    assert(next != folders_.end());
    WalkPlace place = next->first;
    return Entry{std::move(place), Extract(next)};
}

void WalkQueue::PutBack(Entry entry)
{
    assert(!entry.second.listing);
    Insert(std::move(entry.first), std::move(entry.second));
}

std::size_t WalkQueue::PutRead(Entry entry, ListingAhead listing)
{
    assert(Lists(entry.second.key.serial));
    const std::uint64_t serial = listing.serial;
    const std::shared_ptr<OpenedFolder> folder = listing.folder;
    const std::vector<std::byte>& entries = listing.entries;
    // Registered before Met runs, so that subfolders land under this folder: read at {0,1}, its
    // first is {0,1,0}.
    listings_[serial] = Listing{entry.first, 0};
    const std::size_t toRead = Met(serial, folder, entries.data(), entries.size());
    // Moved only now, because `entries` refers to the listing's own buffer while Met goes through
    // it.
    entry.second.listing = std::move(listing);
    Insert(std::move(entry.first), std::move(entry.second));
    return toRead;
}

std::optional<ListingAhead> WalkQueue::Take(const FolderKey& key, std::uint64_t ownSerial, std::vector<Folder>& dropped)
{
    const auto byKey = byKey_.find(KeyView{key.serial, key.name});
    if (byKey == byKey_.end()) {
        // Not met as the walk's listings were handed over: it comes after what its listing met.
        if (const auto parent = listings_.find(key.serial); parent != listings_.end()) {
            WalkPlace place = parent->second.place;
            place.push_back(parent->second.met++);
            listings_[ownSerial] = Listing{std::move(place), 0};
        }
        return std::nullopt;
    }
    WalkPlace place = byKey->second->first;
    Folder folder = Extract(byKey->second);
    // The listing's serial stays in listings_, so the subfolders it met can still be taken until
    // End.
    if (folder.listing) {
        std::optional<ListingAhead> listing = std::move(folder.listing);
        dropped.push_back(std::move(folder));
        return listing;
    }
    // The walk's own listing inherits the folder's place, so what it meets sorts where the walk
    // will reach it.
    listings_[ownSerial] = Listing{std::move(place), 0};
    dropped.push_back(std::move(folder));
    return std::nullopt;
}

void WalkQueue::DropInside(const WalkPlace& place, std::vector<Folder>& dropped)
{
    const auto inside = [&](const WalkPlace& other) {
        return other.size() > place.size() && std::equal(place.begin(), place.end(), other.begin());
    };
    // Everything inside a place follows it directly in the map: for {0,0} the loop drops {0,0,0}
    // and {0,0,1} and stops at {0,1}.
    for (auto folder = folders_.upper_bound(place); folder != folders_.end() && inside(folder->first);) {
        const auto next = std::next(folder);
        if (folder->second.listing)
            listings_.erase(folder->second.listing->serial);
        dropped.push_back(Extract(folder));
        folder = next;
    }
}

void WalkQueue::End(std::uint64_t serial, std::vector<Folder>& dropped)
{
    const auto listing = listings_.find(serial);
    if (listing == listings_.end())
        return;
    const WalkPlace place = std::move(listing->second.place);
    listings_.erase(listing);
    DropInside(place, dropped);
}

bool WalkQueue::ToReadBeforeLatestRead() const
{
    // The earliest to read against the latest read: {0,2} to read with {0,1} and {0,5} read gives
    // true.
    return !toRead_.empty() && !read_.empty() && (*toRead_.begin())->first < (*read_.rbegin())->first;
}

void WalkQueue::DropLatestRead(std::vector<Folder>& dropped)
{
    assert(!read_.empty());
    const auto latest = folders_.find((*read_.rbegin())->first);
    assert(latest != folders_.end());
    WalkPlace place = latest->first;
    DropInside(place, dropped);
    Folder folder = Extract(folders_.find(place));
    listings_.erase(folder.listing->serial);
    Folder again{folder.key, folder.parent, false, std::nullopt};
    dropped.push_back(std::move(folder));
    Insert(std::move(place), std::move(again));
}

void WalkQueue::DropRead(std::vector<Folder>& dropped)
{
    // Starts from the first each time, since dropping {0,0} also removes a read {0,0,1} from the
    // set.
    while (!read_.empty()) {
        const auto folder = folders_.find((*read_.begin())->first);
        assert(folder != folders_.end());
        const WalkPlace place = folder->first;
        listings_.erase(folder->second.listing->serial);
        DropInside(place, dropped);
        dropped.push_back(Extract(folders_.find(place)));
    }
}

void WalkQueue::Clear(std::vector<Folder>& dropped)
{
    for (auto& [place, folder] : folders_)
        dropped.push_back(std::move(folder));
    folders_.clear();
    byKey_.clear();
    toRead_.clear();
    read_.clear();
    listings_.clear();
}

} // namespace tarnwick
