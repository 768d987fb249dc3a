/*
 * Feeds timed characters to a type-ahead search over a fixed list and checks the row reported
 * after each one. A row that is found becomes the current row for the next character, while a
 * negative result leaves the current row alone. The times are plain numbers in the cases, so
 * nothing has to wait. Each case has a fresh search object, so a prefix builds up within a case
 * but never leaks into the next.
 */
#include "platform/user/itemview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tarnwick::user::itemview::kTypingTimeout;
using tarnwick::user::itemview::TypeAhead;

namespace {

// The expected numbers are positions in this order. Rows 1, 2 and 3 start with b in either case,
// and "beta" fits both 1 and 3 until the blank after it decides.
const std::vector<std::string> kRows{"alpha", "Beta", "bravo", "beta two", "charlie"};

struct Typed {
    char ch;
    DWORD time; // milliseconds
};

struct TypeAheadCase {
    const char* name;
    int current;
    std::vector<Typed> typed;
    std::vector<int> found; // after each character
};

// GoogleTest finds this overload by argument lookup and prints the name of a failing case.
void PrintTo(const TypeAheadCase& each, std::ostream* out)
{
    *out << each.name;
}

class TypeAheadTest : public ::testing::TestWithParam<TypeAheadCase> {};

TEST_P(TypeAheadTest, FindsTheRowATypedPrefixStarts)
{
    TypeAhead search;
    std::vector<int> found;
    int current = GetParam().current;
    for (const Typed& typed : GetParam().typed) {
        const int row = search.Find(typed.ch, typed.time, current, int(kRows.size()),
                                    [](int row) { return std::string_view(kRows[std::size_t(row)]); });
        found.push_back(row);
        if (row >= 0)
            current = row;
    }
    EXPECT_EQ(found, GetParam().found);
}

// A repeated b steps through 1, 2, 3 and back to 1. Different letters extend the prefix instead:
// "b" to "beta" stay on row 1, and "beta " moves to 3. A gap of exactly kTypingTimeout already
// starts afresh; one millisecond less still extends.
INSTANTIATE_TEST_SUITE_P(Cases, TypeAheadTest,
    ::testing::Values(
        TypeAheadCase{"AFirstLetterGoesToTheNextRowItStarts", 0, {{'b', 0}}, {1}},
        TypeAheadCase{"LetterCaseDoesNotCount", 0, {{'B', 0}}, {1}},
        TypeAheadCase{"WithNoCurrentRowTheSearchStartsAtTheTop", -1, {{'a', 0}}, {0}},
        TypeAheadCase{"TheSameLetterAgainGoesRoundTheRowsItStarts", 0, {{'b', 0}, {'b', 100}, {'b', 200}, {'b', 300}},
                      {1, 2, 3, 1}},
        TypeAheadCase{"LettersTypedQuicklyMakeOnePrefix", 0, {{'b', 0}, {'e', 200}, {'t', 400}, {'a', 600}, {' ', 800}},
                      {1, 1, 1, 1, 3}},
        TypeAheadCase{"APauseStartsAFreshSearch", 0, {{'b', 0}, {'c', kTypingTimeout}}, {1, 4}},
        TypeAheadCase{"AJustQuickEnoughLetterAddsToThePrefix", 0, {{'b', 0}, {'r', kTypingTimeout - 1}}, {1, 2}},
        TypeAheadCase{"APrefixNoRowStartsFindsNothing", 0, {{'b', 0}, {'x', 100}}, {1, -1}},
        TypeAheadCase{"ABlankOrAControlCharacterFindsNothing", 0, {{' ', 0}, {'\t', 0}, {'\x7f', 0}}, {-1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
