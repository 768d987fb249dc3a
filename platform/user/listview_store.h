#pragma once

// The rows of a list and their cells' texts. Private to the window model.
//
// A row is a small fixed record; the records lie in one array and the texts in one store, each
// on its own growing mapping, so a list of a million rows costs no allocation per row and grows
// without copying. A row's cells are consecutive entries in the text store: a length, then the
// text, or a reference back to the same text already stored for the row before (a file list
// repeats each folder for every file in it), or to the same text stored lately in that cell of
// another row (a column of problems tells a few hundred texts again and again): each of the
// first cells remembers where its last few hundred texts lie, by their hash, and one found there
// is referred to instead of stored again; a cell whose texts are seldom found there (names) is
// soon no longer looked up. Lengths and references take a byte per seven bits,
// as every byte of a large list is memory fresh from the system. Texts replaced or deleted are
// left behind until they outweigh the live ones, when the store is compacted.

#include "platform/base/pagebuffer.h"
#include "platform/base/windef.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick::user::listview {

// The most cells a row holds.
inline constexpr int kMaxCells = 0xFFFF;

struct Row {
    std::uint64_t cells : 40 = 0;     // offset of the row's first cell entry in the text store
    std::uint64_t cellCount : 16 = 0; // cells stored; those after them are empty
    std::uint64_t state : 8 = 0;      // LVIS_SELECTED, LVIS_CUT and LVIS_DROPHILITED; the focus is the list's
    LPARAM param = 0;                 // the owner's item data (LVIF_PARAM)
};

class RowStore {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Row& operator[](std::size_t row) { return Rows()[row]; }
    const Row& operator[](std::size_t row) const { return Rows()[row]; }

    // An empty row at `row` (at most size()); the rows from there move down by one.
    void Insert(std::size_t row);
    void Erase(std::size_t row);
    // Gives the memory of every row back.
    void Clear();

    // Empty past the row's last cell.
    std::string_view Text(std::size_t row, int cell) const;
    // Replaces one cell (below kMaxCells), adding empty cells before it when the row has fewer.
    void SetText(std::size_t row, int cell, std::string_view text);
    // The bytes the texts take, those left behind included.
    std::uint64_t BytesStored() const { return used_; }

private:
    Row* Rows() { return reinterpret_cast<Row*>(rows_.Data()); }
    const Row* Rows() const { return reinterpret_cast<const Row*>(rows_.Data()); }
    // Where the text of an entry lies in the store, and how long it is.
    struct Span {
        std::uint64_t at = 0;
        std::uint32_t length = 0;
    };
    struct Entry {
        Span text;
        std::uint64_t size = 0; // bytes of the entry itself
    };
    static Entry Decode(const std::byte* texts, std::uint64_t entry);
    Span EntryText(std::uint64_t entry) const { return Decode(texts_.Data(), entry).text; }
    std::uint64_t EntrySize(std::uint64_t entry) const { return Decode(texts_.Data(), entry).size; }
    std::uint64_t EntriesSize(const Row& row) const;
    std::uint64_t Reserve(std::uint64_t bytes);
    // Appends an entry for `text`, referring to `same` (an equal text already stored) if there is one.
    void AppendEntry(std::string_view text, const Span* same);
    // The equal text the row before has in the same cell, if it is worth referring to.
    bool SameAsAbove(std::size_t row, int cell, std::string_view text, Span& same) const;
    // An equal text stored lately in the same cell of another row, or where to remember this one.
    Span* RecentSlot(int cell, std::string_view text);
    // Writes the row's cells again at the end of the store, one of them replaced by `text`.
    void Rewrite(std::size_t row, int replaced, std::string_view text);
    void CompactIfWasteful();

    PageBuffer rows_;
    std::size_t count_ = 0;
    PageBuffer texts_;
    std::uint64_t used_ = 0;    // bytes of the text store in use, live or left behind
    std::uint64_t garbage_ = 0; // bytes of it no row refers to any more
    // Where the entries of the row that ends the store start, which can grow in place; none is
    // known after a deletion or a compaction.
    static constexpr std::uint64_t kNoRow = ~std::uint64_t(0);
    std::uint64_t tailRow_ = kNoRow;
    // For each of the first cells, texts it was given lately, by hash; made once a text is set.
    static constexpr int kRecentCells = 4;
    static constexpr std::size_t kRecentSlots = 1024;
    std::vector<Span> recent_;
    struct RecentCount {
        std::uint32_t looked = 0;
        std::uint32_t found = 0;
    };
    RecentCount recentCounts_[kRecentCells] = {};
};

} // namespace tarnwick::user::listview
