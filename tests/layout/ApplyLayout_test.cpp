/*
 * Runs ApplyLayout on dialogs of the window model and checks its result, the places of the
 * children, the assertion boxes shown and the heap blocks used. The expected boxes are announced
 * with AnswerBoxes before a call and compared with ExpectBoxes after it. Final rectangles are read
 * from the windows, while the arguments of the batched moves come from the recorded DeferWindowPos
 * calls. The rules are handed over as writable memory and a solve stores its progress in them, so
 * tests either rely on a solve starting afresh or pass a copy.
 */
#include "app/TarnwickDlgLayout.h"
#include "tests/layout/Interposed.h"
#include "tests/layout/LayoutTest.h"

#include <algorithm>

using tarnwick::test::AssertionBox;
using tarnwick::test::Box;
using tarnwick::test::CenterRule;
using tarnwick::test::kBaseX;
using tarnwick::test::kBaseY;
using tarnwick::test::kGroupBoxId;
using tarnwick::test::kListId;
using tarnwick::test::OpenMetricBox;
using tarnwick::test::Rect;
using tarnwick::test::Rule;
using tarnwick::test::Table;

namespace {

// Holds the main dialog along with the places its template gave the group box and the list. Those
// places are read before any table is applied; expected rectangles and resets are both built from
// them.
class ApplyLayoutTest : public tarnwick::test::LayoutTest {
protected:
    ApplyLayoutTest()
    {
        dialog_ = MakeDialog(tarnwick::test::MainDialogTemplate());
        groupBox_ = GetDlgItem(dialog_, kGroupBoxId);
        list_ = GetDlgItem(dialog_, kListId);
        groupBoxAtStart_ = ChildRect(dialog_, kGroupBoxId);
        listAtStart_ = ChildRect(dialog_, kListId);
    }

    // Where the main table puts the group box and the list in a client area of this size.
    Rect ExpectedGroupBox(int width, int height) const
    {
        // Only the right and bottom edges follow the client area; left and top stay where the
        // template put them. At 700 by 450 the right edge is 700 - 2 * kBaseX and the bottom edge
        // 450 - kBaseY.
        return {groupBoxAtStart_.left, groupBoxAtStart_.top, width - 2 * kBaseX, height - kBaseY};
    }
    Rect ExpectedList(int width, int height) const
    {
        // The list keeps the same margins inside the group box that the group box keeps inside the
        // client area, so both margins count twice: 2 * kBaseX + 2 * kBaseX across and kBaseY +
        // kBaseY down.
        return {listAtStart_.left, listAtStart_.top, width - 4 * kBaseX, height - 2 * kBaseY};
    }

    // Applies the table after forgetting earlier moves and heap calls.
    BOOL Apply(LAYOUTRULE* rules)
    {
        // Window changes and recorded moves pile up until they are cleared, so without this the
        // checks after a second call would still see the first one's.
        driver_.ClearChanges();
        tarnwick::test::ClearDeferredMoveCalls();
        // The counters run for the whole program and are not reset; the use of one call is the
        // difference between two readings, taken directly around it.
        const auto before = tarnwick::test::CountedHeapCalls();
        const BOOL result = ApplyLayout(dialog_, rules);
        heapUsed_ = tarnwick::test::CountedHeapCalls() - before;
        return result;
    }

    static void PutBack(HWND child, const Rect& rect)
    {
        // A Rect holds edges while MoveWindow wants a size, hence the subtractions.
        MoveWindow(child, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }

    HWND dialog_ = nullptr;
    HWND groupBox_ = nullptr;
    HWND list_ = nullptr;
    Rect groupBoxAtStart_{};
    Rect listAtStart_{};
    // Overwritten by each Apply, so it describes the latest call only.
    tarnwick::test::HeapCalls heapUsed_;
};

} // namespace

TEST_F(ApplyLayoutTest, TheMainTableStretchesTheGroupBoxAndTheListToTheClientArea)
{
    // The sizes follow one another without a reset, so the second and third start from edges the
    // previous size left behind. The expected places still come from the template, which shows
    // that earlier results do not leak into later ones.
    const std::pair<int, int> sizes[] = {{700, 450}, {602, 319}, {400, 600}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        SetClientSize(dialog_, width, height);
        AnswerBoxes(0);
        EXPECT_TRUE(Apply(g_MainDlgLayout));
        ExpectBoxes({});
        EXPECT_EQ(ChildRect(dialog_, kGroupBoxId), ExpectedGroupBox(width, height));
        EXPECT_EQ(ChildRect(dialog_, kListId), ExpectedList(width, height));

        // The order counts as well: the group box comes before the list, as in the child list read
        // from the template.
        EXPECT_EQ(MovedChildren(dialog_), (std::vector<HWND>{groupBox_, list_})) << "the other controls stay";
        // Changes of other kinds pass; only a move made outside the batch fails the check.
        EXPECT_TRUE(std::all_of(driver_.Changes().begin(), driver_.Changes().end(), [](const auto& change) {
            return change.change != tarnwick::display::WindowChange::Moved || change.inBatch;
        })) << "the moves are made in one batch";
        const auto& calls = tarnwick::test::DeferredMoveCalls();
        // Two calls for five children: a child that no rule touches is not handed to
        // DeferWindowPos at all.
        ASSERT_EQ(calls.size(), 2u);
        for (const auto& call : calls) {
            EXPECT_EQ(call.insertAfter, nullptr);
            // With SWP_NOZORDER the null insertAfter is ignored. Any other set of flags could
            // restack the controls or suppress part of the move.
            EXPECT_EQ(call.flags, SWP_NOZORDER);
        }
    }
}

TEST_F(ApplyLayoutTest, ResizingTwiceToTheSameSizeGivesTheSameRectangles)
{
    SetClientSize(dialog_, 700, 450);
    AnswerBoxes(0);
    ASSERT_TRUE(Apply(g_MainDlgLayout));
    const Rect groupBox = ChildRect(dialog_, kGroupBoxId);
    const Rect list = ChildRect(dialog_, kListId);

    // Wherever the right and bottom edges stood before, the table puts them back.
    MoveWindow(groupBox_, groupBox.left, groupBox.top, 50, 900, TRUE);
    // Only sizes are spoilt here. The table sets right and bottom edges, so a changed left or top
    // would not be brought back by it.
    MoveWindow(list_, list.left, list.top, 1000, 3, TRUE);
    ASSERT_TRUE(Apply(g_MainDlgLayout));
    EXPECT_EQ(ChildRect(dialog_, kGroupBoxId), groupBox);
    EXPECT_EQ(ChildRect(dialog_, kListId), list);

    // The same global table is solved again and again, and a solve writes converted offsets and
    // applied flags into it. Going to 500 by 300 and back would show a drift if an offset were
    // added up or a flag kept from an earlier solve.
    SetClientSize(dialog_, 500, 300);
    ASSERT_TRUE(Apply(g_MainDlgLayout));
    SetClientSize(dialog_, 700, 450);
    ASSERT_TRUE(Apply(g_MainDlgLayout));
    EXPECT_EQ(ChildRect(dialog_, kGroupBoxId), groupBox);
    EXPECT_EQ(ChildRect(dialog_, kListId), list);

    ASSERT_TRUE(Apply(g_MainDlgLayout));
    EXPECT_EQ(MovedChildren(dialog_), std::vector<HWND>{}) << "a child already in place does not change";
    ExpectBoxes({});
}

TEST_F(ApplyLayoutTest, SizesBelowZeroAreHandedOnUnclamped)
{
    // The client area is so narrow that the group box's right edge lands left of its own left
    // edge, and so low that the list's bottom edge lands above its top.
    const int width = 20;
    const int height = 150;
    SetClientSize(dialog_, width, height);
    AnswerBoxes(0);
    EXPECT_TRUE(Apply(g_MainDlgLayout));
    ExpectBoxes({});

    const Rect groupBox = ExpectedGroupBox(width, height);
    const Rect list = ExpectedList(width, height);
    // The recorded arguments are needed here because the windows themselves can no longer show how
    // far below zero a size was.
    const auto& calls = tarnwick::test::DeferredMoveCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].window, groupBox_);
    EXPECT_EQ(calls[0].width, groupBox.right - groupBox.left);
    EXPECT_EQ(calls[0].height, groupBox.bottom - groupBox.top);
    EXPECT_LT(calls[0].width, 0);
    EXPECT_EQ(calls[1].window, list_);
    EXPECT_EQ(calls[1].width, list.right - list.left);
    EXPECT_EQ(calls[1].height, list.bottom - list.top);
    EXPECT_LT(calls[1].height, 0);

    // The window model takes a negative size as none.
    EXPECT_EQ(ChildRect(dialog_, kListId), (Rect{list.left, list.top, list.left, list.top}));
}

// Covers the ways through ApplyLayout: success, leaving early, a failed solve, and a solve that
// leaves a metric open. For each it checks the result, the children moved, the boxes and that each
// heap block taken is given back.
TEST_F(ApplyLayoutTest, EachPathReportsMovesAndFreesAsItShould)
{
    // Selects how the window is prepared before the call; Childless swaps in a separate bare
    // dialog.
    enum class Window { Main, Minimised, Childless };
    struct Case {
        const char* name;
        Window window;
        std::vector<LAYOUTRULE> rules;
        BOOL result;
        std::vector<int> moved;
        std::vector<Box> boxes;
        std::size_t childLists; // heap blocks taken, and given back
    };
    const std::vector<LAYOUTRULE> main(std::begin(g_MainDlgLayout), std::end(g_MainDlgLayout));
    // Minimised and childless windows succeed without taking a heap block, so no child list is
    // made for them. In the failing solve each right edge waits for the other, so neither rule can
    // go first. In the last case the two rules aim at the same left edge and leave both right and
    // width open; each could be derived only from the other, so both are reported, yet the child
    // still moves and the result is FALSE.
    const Case cases[] = {
        {"the main table moves two children", Window::Main, main, TRUE, {kGroupBoxId, kListId}, {}, 1},
        {"a table with only its end record moves nothing", Window::Main, Table({}), TRUE, {}, {}, 1},
        {"a minimised window is left alone", Window::Minimised, main, TRUE, {}, {}, 0},
        {"a window without children is left alone", Window::Childless, main, TRUE, {}, {}, 0},
        {"a solve that fails moves nothing",
         Window::Main,
         Table({Rule(LA_STRETCH, LM_RIGHT, kGroupBoxId, LM_RIGHT, kListId),
                Rule(LA_STRETCH, LM_RIGHT, kListId, LM_RIGHT, kGroupBoxId)}),
         FALSE,
         {},
         {AssertionBox("Unable to apply rules")},
         1},
        {"a metric left open is reported and its child moved all the same",
         Window::Main,
         Table({Rule(LA_MOVE, LM_LEFT, kListId, LM_LEFT, LAYOUT_PARENT_ID, 4),
                Rule(LA_STRETCH, LM_LEFT, kListId, LM_LEFT, LAYOUT_PARENT_ID, 8)}),
         FALSE,
         {kListId},
         {OpenMetricBox("Layout couldn't find right of id=1014"),
          OpenMetricBox("Layout couldn't find width of id=1014")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClientSize(dialog_, 700, 450);
        HWND window = dialog_;
        if (c.window == Window::Minimised)
            ShowWindow(dialog_, SW_MINIMIZE);
        if (c.window == Window::Childless)
            window = MakeBareDialog(300, 200);

        // The cases are const and a solve writes into its rules, so it gets a copy.
        auto rules = c.rules;
        AnswerBoxes(c.boxes.size());
        // Clearing here also drops the moves made while resizing the dialog and putting the
        // children back after the previous case.
        driver_.ClearChanges();
        // Counted here rather than through Apply, which works on the main dialog only, while this
        // call may go to the childless one.
        const auto before = tarnwick::test::CountedHeapCalls();
        EXPECT_EQ(ApplyLayout(window, rules.data()), c.result);
        const auto used = tarnwick::test::CountedHeapCalls() - before;
        ExpectBoxes(c.boxes);

        std::vector<HWND> moved;
        for (int id : c.moved)
            moved.push_back(GetDlgItem(dialog_, id));
        // The main dialog is asked even in the childless case, where it must not have moved
        // anything either.
        EXPECT_EQ(MovedChildren(dialog_), moved);
        EXPECT_EQ(used.mallocs, c.childLists);
        EXPECT_EQ(used.frees, c.childLists);

        // Has to come before the next case, which would otherwise find the dialog still minimised
        // and return early.
        if (c.window == Window::Minimised)
            ShowWindow(dialog_, SW_RESTORE);
        if (c.window == Window::Childless)
            DestroyWindow(window);
        // The next case starts from the template's places.
        PutBack(groupBox_, groupBoxAtStart_);
        // Needed because some cases move the list's left edge, which the main table would not
        // bring back.
        PutBack(list_, listAtStart_);
    }
}

TEST_F(ApplyLayoutTest, AFaultyTableIsReportedAndMovesNothing)
{
    struct Case {
        const char* name;
        std::vector<LAYOUTRULE> rules;
        // The texts are compared in order. An unknown action is met at all three stages and so is
        // reported three times before the final failure, four boxes in all. A reference that names
        // no child is met only when the rule is tried, which gives one report and the failure.
        std::vector<const char*> reports;
    };
    // A well-formed rule. Repeated once more than the limit allows, it makes a table that can be
    // refused only for its length, so no report about a single rule is expected.
    const LAYOUTRULE groupRight = g_MainDlgLayout[0];
    // A faulty rule is reported when the targets are cleared, when offsets are converted, and
    // each time it is tried; the failed solve is reported last.
    const Case cases[] = {
        {"an action past the last", {Rule(5, LM_RIGHT, kGroupBoxId, LM_RIGHT, LAYOUT_PARENT_ID)},
         {"Invalid action", "Invalid action", "Invalid action", "Unable to apply rules"}},
        {"a negative action", {Rule(-1, LM_RIGHT, kGroupBoxId, LM_RIGHT, LAYOUT_PARENT_ID)},
         {"Invalid action", "Invalid action", "Invalid action", "Unable to apply rules"}},
        {"a stretched metric past the height", {Rule(LA_STRETCH, 9, kGroupBoxId, LM_RIGHT, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Invalid metric", "Invalid metric", "Unable to apply rules"}},
        {"a moved size", {Rule(LA_MOVE, LM_WIDTH, kGroupBoxId, LM_RIGHT, LAYOUT_PARENT_ID)},
         {"Invalid side", "Invalid side", "Unable to apply rules"}},
        {"a stretch that refers to an extent", {Rule(LA_STRETCH, LM_RIGHT, kGroupBoxId, LM_EXTENT, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Unable to apply rules"}},
        {"a negative reference metric", {Rule(LA_MOVE, LM_RIGHT, kGroupBoxId, -1, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Unable to apply rules"}},
        {"a centring reference metric past the extent",
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, kListId, kGroupBoxId, LM_EXTENT + 1, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Unable to apply rules"}},
        {"a target that names no child", {Rule(LA_STRETCH, LM_RIGHT, 999, LM_RIGHT, LAYOUT_PARENT_ID)},
         {"Child not found in child list", "Child not found in child list", "Unable to apply rules"}},
        {"a reference that names no child", {Rule(LA_STRETCH, LM_RIGHT, kGroupBoxId, LM_RIGHT, 999)},
         {"Child not found in child list", "Unable to apply rules"}},
        {"a horizontal centring rule that would gather itself",
         {CenterRule(LA_CENTERHORZ, LM_LEFT, kListId, kGroupBoxId, LM_EXTENT, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Unable to apply rules"}},
        {"a vertical centring rule that would gather itself",
         {CenterRule(LA_CENTERVERT, LM_BOTTOM, kListId, kGroupBoxId, LM_EXTENT, LAYOUT_PARENT_ID)},
         {"Invalid metric", "Unable to apply rules"}},
        {"more rules than the limit", std::vector<LAYOUTRULE>(LAYOUT_MAX_RULES + 1, groupRight),
         {"Unable to apply rules"}},
    };
    SetClientSize(dialog_, 700, 450);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Table adds the end record, which the rules of these cases leave out.
        auto rules = Table(c.rules);
        AnswerBoxes(c.reports.size());
        EXPECT_FALSE(Apply(rules.data()));
        std::vector<Box> boxes;
        for (const char* report : c.reports)
            boxes.push_back(AssertionBox(report));
        ExpectBoxes(boxes);
        EXPECT_EQ(MovedChildren(dialog_), std::vector<HWND>{});
        // The starting place stays valid for the following cases without a reset, because no
        // faulty table moves anything.
        EXPECT_EQ(ChildRect(dialog_, kGroupBoxId), groupBoxAtStart_);
        // The child list is allocated before the solve is attempted, so even a refused table takes
        // one block, and the failing path has to free it.
        EXPECT_EQ(heapUsed_.mallocs, 1u);
        EXPECT_EQ(heapUsed_.frees, 1u);
    }
}
