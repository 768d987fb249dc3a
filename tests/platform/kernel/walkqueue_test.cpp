#include "platform/kernel/walkqueue.h"

#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// dirent64 records of a listing, each entry a name and its type.
std::vector<std::byte> Entries(const std::vector<std::pair<std::string, unsigned char>>& entries)
{
    std::vector<std::byte> block;
    for (const auto& [name, type] : entries) {
        const std::size_t size = (offsetof(dirent64, d_name) + name.size() + 1 + 7) / 8 * 8;
        std::vector<std::byte> record(size);
        auto* entry = reinterpret_cast<dirent64*>(record.data());
        entry->d_reclen = static_cast<unsigned short>(size);
        entry->d_type = type;
        std::memcpy(entry->d_name, name.c_str(), name.size() + 1);
        block.insert(block.end(), record.begin(), record.end());
    }
    return block;
}

void Meet(tarnwick::WalkQueue& queue, std::uint64_t serial,
          const std::vector<std::pair<std::string, unsigned char>>& entries)
{
    const std::vector<std::byte> block = Entries(entries);
    queue.Met(serial, nullptr, block.data(), block.size());
}

std::vector<std::string> ReadOrder(tarnwick::WalkQueue& queue)
{
    std::vector<std::string> names;
    while (auto next = queue.NextToRead())
        names.push_back(next->second.key.name);
    return names;
}

} // namespace

// The readers read the folders in the order the walk enters them: a folder's subfolders before
// its later siblings, whether the walk listed it itself or a link led there, and whatever
// order their listings were handed over in.
TEST(WalkQueue, FoldersAreReadInTheOrderTheWalkEntersThem)
{
    constexpr std::uint64_t kTop = 1, kOwnB = 2, kOwnLink = 3, kOwnA = 4;
    struct Case {
        const char* name;
        std::vector<std::uint64_t> takes; // listings the walk opens itself, in that order
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing entered yet", {}, {"a", "b", "c"}},
        {"a later folder listed first", {kOwnB}, {"a", "b1", "b2", "c"}},
        {"a link keeps its place", {kOwnLink, kOwnB}, {"a", "in link", "b1", "b2", "c"}},
        {"the first folder listed last", {kOwnB, kOwnA}, {"a1", "b1", "b2", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarnwick::WalkQueue queue;
        std::vector<tarnwick::WalkQueue::Folder> dropped;
        Meet(queue, kTop, {{"file", DT_REG}, {"a", DT_DIR}, {"link", DT_LNK}, {"b", DT_DIR}});
        Meet(queue, kTop, {{"c", DT_DIR}});
        for (const std::uint64_t own : c.takes) {
            const char* name = own == kOwnB ? "b" : own == kOwnA ? "a" : "link";
            EXPECT_FALSE(queue.Take({kTop, name}, own, dropped));
            if (own == kOwnB)
                Meet(queue, own, {{"b1", DT_DIR}, {"b2", DT_UNKNOWN}});
            else if (own == kOwnA)
                Meet(queue, own, {{"a1", DT_DIR}});
            else
                Meet(queue, own, {{"in link", DT_DIR}});
        }
        EXPECT_EQ(ReadOrder(queue), c.expected);
    }
}

// A listing that ends takes with it everything met inside it, read or not, so that nothing
// keeps a folder open the walk will never ask for; the rest stays.
TEST(WalkQueue, AnEndedListingDropsAllMetInsideIt)
{
    tarnwick::WalkQueue queue;
    std::vector<tarnwick::WalkQueue::Folder> dropped;
    Meet(queue, 1, {{"a", DT_DIR}, {"b", DT_DIR}});
    auto a = queue.NextToRead();
    ASSERT_TRUE(a);
    tarnwick::ListingAhead listing;
    listing.serial = 2;
    listing.entries = Entries({{"a1", DT_DIR}, {"a2", DT_DIR}});
    listing.complete = true;
    EXPECT_EQ(queue.PutRead(std::move(*a), std::move(listing)), 2u);

    const auto taken = queue.Take({1, "a"}, 99, dropped);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->serial, 2u);
    EXPECT_EQ(queue.ReadCount(), 0u);
    dropped.clear();
    auto a1 = queue.NextToRead();
    ASSERT_TRUE(a1);
    tarnwick::ListingAhead inner;
    inner.serial = 3;
    inner.entries = Entries({{"deep", DT_DIR}});
    queue.PutRead(std::move(*a1), std::move(inner));

    queue.End(2, dropped);
    EXPECT_EQ(dropped.size(), 3u) << "a1, read, deep inside it, and a2";
    EXPECT_FALSE(queue.Lists(2));
    EXPECT_FALSE(queue.Lists(3));
    EXPECT_TRUE(queue.Lists(1));
    EXPECT_EQ(ReadOrder(queue), std::vector<std::string>{"b"});
}
