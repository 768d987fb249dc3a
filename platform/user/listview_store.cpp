#include "platform/user/listview_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <functional>
#include <string>

namespace tarnwick::user::listview {
namespace {

// An entry starts with its text's length times two, plus one for a reference.
constexpr std::uint64_t kShared = 1;
// A reference costs about as much as a text this long.
constexpr std::size_t kShareAtLeast = 8;
// Texts left behind are compacted away once there are this many bytes of them, and more than
// there are of live ones.
constexpr std::uint64_t kCompactAtLeast = std::uint64_t(1) << 20;
// The most bytes a number of the store takes.
constexpr std::size_t kNumberSize = 10;

std::uint64_t ReadNumber(const std::byte* texts, std::uint64_t& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = std::uint8_t(texts[at++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

std::size_t PutNumber(std::byte* out, std::uint64_t value)
{
    std::size_t size = 0;
    while (value >= 0x80) {
        out[size++] = std::byte(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    out[size++] = std::byte(std::uint8_t(value));
    return size;
}

} // namespace

void RowStore::Insert(std::size_t row)
{
    assert(row <= count_);
    if (count_ == std::numeric_limits<int>::max())
        throw std::bad_alloc();
    rows_.Reserve((count_ + 1) * sizeof(Row));
    Row* rows = Rows();
    std::memmove(rows + row + 1, rows + row, (count_ - row) * sizeof(Row));
    rows[row] = Row{};
    ++count_;
}

void RowStore::Erase(std::size_t row)
{
    assert(row < count_);
    Row* rows = Rows();
    garbage_ += EntriesSize(rows[row]);
    tailRow_ = kNoRow;
    std::memmove(rows + row, rows + row + 1, (count_ - row - 1) * sizeof(Row));
    --count_;
    if (count_ == 0)
        Clear();
    else
        CompactIfWasteful();
}

void RowStore::Clear()
{
    rows_.Release();
    texts_.Release();
    recent_.clear();
    recent_.shrink_to_fit();
    std::fill(std::begin(recentCounts_), std::end(recentCounts_), RecentCount{});
    count_ = 0;
    used_ = 0;
    garbage_ = 0;
    tailRow_ = kNoRow;
}

RowStore::Entry RowStore::Decode(const std::byte* texts, std::uint64_t entry)
{
    std::uint64_t at = entry;
    const std::uint64_t header = ReadNumber(texts, at);
    Entry decoded;
    decoded.text.length = std::uint32_t(header >> 1);
    if ((header & kShared) != 0) {
        decoded.text.at = entry - ReadNumber(texts, at);
    } else {
        decoded.text.at = at;
        at += decoded.text.length;
    }
    decoded.size = at - entry;
    return decoded;
}

std::uint64_t RowStore::EntriesSize(const Row& row) const
{
    std::uint64_t size = 0;
    for (std::uint32_t cell = 0; cell < row.cellCount; ++cell)
        size += EntrySize(row.cells + size);
    return size;
}

std::string_view RowStore::Text(std::size_t row, int cell) const
{
    const Row& target = Rows()[row];
    if (cell < 0 || std::uint32_t(cell) >= target.cellCount)
        return {};
    std::uint64_t entry = target.cells;
    for (int before = 0; before < cell; ++before)
        entry += EntrySize(entry);
    const Span text = EntryText(entry);
    return {reinterpret_cast<const char*>(texts_.Data() + text.at), text.length};
}

std::uint64_t RowStore::Reserve(std::uint64_t bytes)
{
    // A row keeps its cells' offset in 40 bits: a terabyte of text.
    if (used_ + bytes >= std::uint64_t(1) << 40)
        throw std::bad_alloc();
    texts_.Reserve(std::size_t(used_ + bytes));
    const std::uint64_t at = used_;
    used_ += bytes;
    return at;
}

void RowStore::AppendEntry(std::string_view text, const Span* same)
{
    std::byte numbers[2 * kNumberSize];
    const std::uint64_t start = used_;
    const std::uint64_t length = same != nullptr ? same->length : text.size();
    std::size_t size = PutNumber(numbers, (length << 1) | (same != nullptr ? kShared : 0));
    if (same != nullptr)
        size += PutNumber(numbers + size, start - same->at);
    const std::uint64_t at = Reserve(size + (same != nullptr ? 0 : text.size()));
    std::memcpy(texts_.Data() + at, numbers, size);
    if (same == nullptr && !text.empty())
        std::memcpy(texts_.Data() + at + size, text.data(), text.size());
}

bool RowStore::SameAsAbove(std::size_t row, int cell, std::string_view text, Span& same) const
{
    if (row == 0 || text.size() < kShareAtLeast)
        return false;
    const Row& above = Rows()[row - 1];
    if (std::uint32_t(cell) >= above.cellCount)
        return false;
    std::uint64_t entry = above.cells;
    for (int before = 0; before < cell; ++before)
        entry += EntrySize(entry);
    same = EntryText(entry);
    return same.length == text.size() && std::memcmp(texts_.Data() + same.at, text.data(), text.size()) == 0;
}

RowStore::Span* RowStore::RecentSlot(int cell, std::string_view text)
{
    if (cell >= kRecentCells || text.size() < kShareAtLeast)
        return nullptr;
    // Looked up while one text in sixteen is found, and for the first few thousand in any case.
    RecentCount& count = recentCounts_[cell];
    if (count.looked >= 4096 && count.found < count.looked / 16)
        return nullptr;
    ++count.looked;
    if (recent_.empty())
        recent_.resize(std::size_t(kRecentCells) * kRecentSlots);
    const std::size_t slot = std::hash<std::string_view>()(text) % kRecentSlots;
    return &recent_[std::size_t(cell) * kRecentSlots + slot];
}

void RowStore::Rewrite(std::size_t row, int replaced, std::string_view text)
{
    const Row old = Rows()[row];
    const std::uint32_t count = std::max(std::uint32_t(old.cellCount), std::uint32_t(replaced) + 1);
    const std::uint64_t start = used_;
    std::uint64_t entry = old.cells;
    for (std::uint32_t cell = 0; cell < count; ++cell) {
        if (cell == std::uint32_t(replaced)) {
            Span same;
            AppendEntry(text, SameAsAbove(row, int(cell), text, same) ? &same : nullptr);
        } else if (cell < old.cellCount) {
            // A reference stays one, counted from its new place; a text is copied out first, as
            // the store may move while it grows.
            const Entry kept = Decode(texts_.Data(), entry);
            if (kept.text.at < entry) {
                AppendEntry({}, &kept.text);
            } else {
                const std::string copy(reinterpret_cast<const char*>(texts_.Data() + kept.text.at), kept.text.length);
                AppendEntry(copy, nullptr);
            }
        } else {
            AppendEntry({}, nullptr);
        }
        if (cell < old.cellCount)
            entry += EntrySize(entry);
    }
    garbage_ += entry - old.cells;
    Row& target = Rows()[row];
    target.cells = start;
    tailRow_ = start;
    target.cellCount = count;
}

void RowStore::SetText(std::size_t row, int cell, std::string_view text)
{
    assert(row < count_ && cell >= 0 && cell < kMaxCells && text.size() <= std::numeric_limits<std::uint32_t>::max());
    // A text of this very store would move as the store grows.
    std::string copy;
    if (texts_.Data() != nullptr && text.data() >= reinterpret_cast<const char*>(texts_.Data())
        && text.data() < reinterpret_cast<const char*>(texts_.Data() + used_)) {
        copy.assign(text);
        text = copy;
    }
    Row& target = Rows()[row];
    // The row's entries end the store and the cell is the next one: it is added in place, as a
    // list is filled cell by cell.
    const bool appended = std::uint32_t(cell) == target.cellCount && (target.cellCount == 0 || target.cells == tailRow_);
    if (!appended) {
        Rewrite(row, cell, text);
        CompactIfWasteful();
        return;
    }
    if (target.cellCount == 0) {
        target.cells = used_;
        tailRow_ = used_;
    }
    Span same;
    if (SameAsAbove(row, cell, text, same)) {
        AppendEntry(text, &same);
    } else if (Span* recent = RecentSlot(cell, text)) {
        if (recent->length == text.size() && std::memcmp(texts_.Data() + recent->at, text.data(), text.size()) == 0) {
            ++recentCounts_[cell].found;
            AppendEntry(text, recent);
        } else {
            AppendEntry(text, nullptr);
            // The text itself ends the entry.
            *recent = Span{used_ - text.size(), std::uint32_t(text.size())};
        }
    } else {
        AppendEntry(text, nullptr);
    }
    ++Rows()[row].cellCount;
}

void RowStore::CompactIfWasteful()
{
    if (garbage_ < kCompactAtLeast || garbage_ < used_ - garbage_)
        return;
    RowStore compact;
    compact.rows_ = std::move(rows_);
    compact.count_ = count_;
    count_ = 0;
    // Every row's cells again, each text once more shared with the row before where equal.
    PageBuffer old = std::move(texts_);
    const std::byte* oldTexts = old.Data();
    used_ = 0;
    garbage_ = 0;
    for (std::size_t row = 0; row < compact.count_; ++row) {
        Row& target = compact.Rows()[row];
        const std::uint64_t start = compact.used_;
        std::uint64_t entry = target.cells;
        for (std::uint32_t cell = 0; cell < target.cellCount; ++cell) {
            const Entry stored = Decode(oldTexts, entry);
            const std::string_view text(reinterpret_cast<const char*>(oldTexts + stored.text.at), stored.text.length);
            Span same;
            compact.AppendEntry(text, compact.SameAsAbove(row, int(cell), text, same) ? &same : nullptr);
            entry += stored.size;
        }
        target.cells = start;
    }
    // The texts remembered lay in the old store: the compacted one remembers none yet.
    *this = std::move(compact);
}

} // namespace tarnwick::user::listview
