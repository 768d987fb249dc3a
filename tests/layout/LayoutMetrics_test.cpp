/*
 * Checks the small functions the solver is built on: those that map one metric to another, and
 * DeriveMissingMetrics, which completes a child's record. The mapping functions are run from
 * tables of argument, result and optional report through one helper. An invalid argument is
 * expected both to show an assertion box and to return a definite value, so the two are checked
 * together.
 */
#include "tests/layout/LayoutTest.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

using tarnwick::test::AssertionBox;
using tarnwick::test::Box;

namespace {

// Check takes the function as a template parameter because the results differ in type; they are
// compared as int.
class LayoutMetricsTest : public tarnwick::test::LayoutTest {
protected:
    // Runs one case of a metric function, answering the report it expects, if any.
    template <class Function>
    void Check(Function function, int argument, int expected, std::optional<const char*> report)
    {
        // All cases go through the same expectation, so the trace is what tells which argument
        // failed.
        SCOPED_TRACE("argument " + std::to_string(argument));
        // The answer has to be arranged before the call, since the box appears during it.
        AnswerBoxes(report ? 1 : 0);
        EXPECT_EQ(function(argument), expected);
        ExpectBoxes(report ? std::vector<Box>{AssertionBox(*report)} : std::vector<Box>{});
    }
};

// An empty report means that no box may appear.
struct MetricCase {
    int argument;
    int expected;
    std::optional<const char*> report;
};

} // namespace

TEST_F(LayoutMetricsTest, OppositeSidePairsTheEdgesOfAnAxis)
{
    // An argument that is not an edge comes back unchanged, so the expected value equals the
    // argument in the last four cases.
    const MetricCase cases[] = {
        {LM_LEFT, LM_RIGHT, {}},
        {LM_TOP, LM_BOTTOM, {}},
        {LM_RIGHT, LM_LEFT, {}},
        {LM_BOTTOM, LM_TOP, {}},
        {LM_WIDTH, LM_WIDTH, "Invalid side"},
        {LM_HEIGHT, LM_HEIGHT, "Invalid side"},
        {LM_EXTENT, LM_EXTENT, "Invalid side"},
        {-1, -1, "Invalid side"},
    };
    for (const auto& c : cases)
        Check(OppositeSide, c.argument, c.expected, c.report);
}

TEST_F(LayoutMetricsTest, DependentMetricIsTheSizeOfAnEdgeAndTheFarEdgeOfASize)
{
    // The mapping is not its own inverse: left leads to width, but width leads to right. An
    // invalid metric falls back to LM_LEFT.
    const MetricCase cases[] = {
        {LM_LEFT, LM_WIDTH, {}},
        {LM_TOP, LM_HEIGHT, {}},
        {LM_RIGHT, LM_WIDTH, {}},
        {LM_BOTTOM, LM_HEIGHT, {}},
        {LM_WIDTH, LM_RIGHT, {}}, // stretching a width moves the right edge, not the left
        {LM_HEIGHT, LM_BOTTOM, {}},
        {LM_EXTENT, LM_LEFT, "Invalid metric"},
        {-1, LM_LEFT, "Invalid metric"},
    };
    for (const auto& c : cases)
        Check(DependentMetric, c.argument, c.expected, c.report);
}

TEST_F(LayoutMetricsTest, IsVerticalMetricHoldsForTopBottomAndHeight)
{
    const MetricCase cases[] = {
        {LM_LEFT, FALSE, {}},
        {LM_TOP, TRUE, {}},
        {LM_RIGHT, FALSE, {}},
        {LM_BOTTOM, TRUE, {}},
        {LM_WIDTH, FALSE, {}},
        {LM_HEIGHT, TRUE, {}},
        {LM_EXTENT, FALSE, "Invalid metric"},
        {-1, FALSE, "Invalid metric"}, // compared unsigned, so a negative number is too large
        {INT_MIN, FALSE, "Invalid metric"},
    };
    for (const auto& c : cases)
        Check(IsVerticalMetric, c.argument, c.expected, c.report);
}

namespace {

// The arrays are indexed by metric. A value counts only where its known flag is 1.
struct DeriveCase {
    const char* name;
    int values[LAYOUT_METRICS];
    int known[LAYOUT_METRICS];
    int expectedValues[LAYOUT_METRICS];
    int expectedKnown[LAYOUT_METRICS];
};

// Comparing two arrays with EXPECT_EQ would compare their addresses; vectors compare, and print,
// the elements.
std::vector<int> Six(const int (&values)[LAYOUT_METRICS])
{
    return {std::begin(values), std::end(values)};
}

} // namespace

// Each axis is treated by itself: with left, top and bottom known, the height becomes 80 - 20 = 60
// while right and width stay open. No clamping takes place, so left 10 with width -15 gives right
// -5. A known width of 7 stays 7 even though the edges 10 and 50 would give 40.
TEST(DeriveMissingMetrics, FillsTheThirdMetricOfAnAxisFromTheOtherTwo)
{
    // Values: left, top, right, bottom, width, height; 99 marks a value that must stay as it is.
    const DeriveCase cases[] = {
        {"sizes from the four edges", {10, 20, 50, 80, 99, 99}, {1, 1, 1, 1, 0, 0},
         {10, 20, 50, 80, 40, 60}, {1, 1, 1, 1, 1, 1}},
        {"left and top from the far edges and the sizes", {99, 99, 50, 80, 40, 60}, {0, 0, 1, 1, 1, 1},
         {10, 20, 50, 80, 40, 60}, {1, 1, 1, 1, 1, 1}},
        {"right and bottom from the near edges and the sizes", {10, 20, 99, 99, 40, 60}, {1, 1, 0, 0, 1, 1},
         {10, 20, 50, 80, 40, 60}, {1, 1, 1, 1, 1, 1}},
        {"a negative size gives an edge before the other", {10, 20, 99, 99, -15, -5}, {1, 1, 0, 0, 1, 1},
         {10, 20, -5, 15, -15, -5}, {1, 1, 1, 1, 1, 1}},
        {"two open metrics on an axis leave it alone", {10, 20, 99, 80, 99, 99}, {1, 1, 0, 1, 0, 0},
         {10, 20, 99, 80, 99, 60}, {1, 1, 0, 1, 0, 1}},
        {"known values are never recomputed", {10, 20, 50, 80, 7, 7}, {1, 1, 1, 1, 1, 1},
         {10, 20, 50, 80, 7, 7}, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LAYOUTCHILD child{};
        child.nID = 10;
        std::copy(std::begin(c.values), std::end(c.values), child.anMetric);
        std::copy(std::begin(c.known), std::end(c.known), child.afKnown);
        DeriveMissingMetrics(&child);
        EXPECT_EQ(Six(child.anMetric), Six(c.expectedValues));
        EXPECT_EQ(Six(child.afKnown), Six(c.expectedKnown));
    }
}
