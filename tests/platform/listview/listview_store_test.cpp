#include "platform/user/listview_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using tarnwick::user::listview::RowStore;

namespace {

// The rows as plain strings: what the store must always read back.
using Expected = std::vector<std::vector<std::string>>;

void ExpectSame(const RowStore& store, const Expected& expected, int step)
{
    SCOPED_TRACE("after step " + std::to_string(step));
    ASSERT_EQ(store.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const auto& cells = expected[row];
        for (int cell = 0; cell <= int(cells.size()); ++cell) {
            const std::string want = cell < int(cells.size()) ? cells[std::size_t(cell)] : std::string();
            ASSERT_EQ(store.Text(row, cell), want) << "row " << row << ", cell " << cell;
        }
    }
}

struct Mix {
    const char* name;
    int steps;
    std::size_t longText; // bytes of the long texts, which make replacing them add up quickly
};

class RowStoreTest : public ::testing::TestWithParam<Mix> {};

// Rows inserted anywhere, cells set in and out of order (a folder repeated row after row, the
// same text in another row's cell, a cell replaced by the one above it), rows deleted: every
// text reads back as set, also once the store has been compacted.
TEST_P(RowStoreTest, ReadsBackWhatWasSetWhateverTheOrderOfChanges)
{
    const Mix mix = GetParam();
    std::mt19937 random(7);
    const std::vector<std::string> texts = {"",
                                            "a.txt",
                                            "/home/someone/a folder with a long name/",
                                            "/home/someone/another folder/",
                                            "/home/someone/another holder/",
                                            std::string(mix.longText, 'x'),
                                            std::string(mix.longText, 'y') + "/"};
    RowStore store;
    Expected expected;
    for (int step = 0; step < mix.steps; ++step) {
        const int action = int(random() % 10);
        if (action < 2 || expected.empty()) {
            const std::size_t at = random() % (expected.size() + 1);
            store.Insert(at);
            expected.insert(expected.begin() + std::ptrdiff_t(at), std::vector<std::string>());
        } else if (action < 3) {
            const std::size_t at = random() % expected.size();
            store.Erase(at);
            expected.erase(expected.begin() + std::ptrdiff_t(at));
        } else {
            const std::size_t row = random() % expected.size();
            const int cell = int(random() % 4);
            // Half the time the text of the row above, so that texts are shared and then replaced.
            std::string text = texts[random() % texts.size()];
            if (random() % 2 == 0 && row > 0)
                text = std::string(store.Text(row - 1, cell));
            store.SetText(row, cell, text);
            auto& cells = expected[row];
            if (cell >= int(cells.size()))
                cells.resize(std::size_t(cell) + 1);
            cells[std::size_t(cell)] = text;
        }
        if (step % 97 == 0 || step == mix.steps - 1)
            ExpectSame(store, expected, step);
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, RowStoreTest,
                         ::testing::Values(Mix{"ShortTexts", 3000, 20},
                                           // Replacing texts of 64 KB soon leaves more behind than
                                           // is live, which compacts the store.
                                           Mix{"LongTextsCompacted", 1500, 64 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowStore, ATextTakenFromTheStoreItselfIsStoredWhole)
{
    RowStore store;
    const std::string folder = "/a folder that is shared by the rows below/";
    for (std::size_t row = 0; row < 3000; ++row) {
        store.Insert(row);
        store.SetText(row, 0, row == 0 ? std::string_view(folder) : store.Text(row - 1, 0));
        store.SetText(row, 1, store.Text(row, 0));
    }
    for (std::size_t row = 0; row < 3000; ++row) {
        ASSERT_EQ(store.Text(row, 0), folder) << row;
        ASSERT_EQ(store.Text(row, 1), folder) << row;
    }
}

// A column of problems tells a few texts again and again, seldom in two rows one after the
// other: each is stored once, however far apart its rows are, and every row reads its own back.
TEST(RowStore, ATextRepeatedInRowsApartIsStoredOnce)
{
    const std::vector<std::string> problems = {"path is 262 UTF-16 units; Windows takes 259",
                                               "path is 263 UTF-16 units; Windows takes 259",
                                               "ends in a dot, which Windows refuses"};
    constexpr std::size_t nRows = 3000;
    RowStore store;
    for (std::size_t row = 0; row < nRows; ++row) {
        store.Insert(row);
        store.SetText(row, 0, "a file name of its own " + std::to_string(row));
        store.SetText(row, 1, problems[row % problems.size()]);
    }
    std::uint64_t nNames = 0;
    for (std::size_t row = 0; row < nRows; ++row) {
        ASSERT_EQ(store.Text(row, 1), problems[row % problems.size()]) << row;
        nNames += store.Text(row, 0).size();
    }
    // Each problem's text once, and a length and a reference a row for it.
    EXPECT_LT(store.BytesStored(), nNames + 2 * nRows + 5 * nRows);
}

} // namespace
