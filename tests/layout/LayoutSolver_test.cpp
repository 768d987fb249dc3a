/*
 * Tests the solver beneath ApplyLayout on lists of child records, mostly without moving a window.
 * A list starts with the record of the client area, goes on with the children and closes with an
 * end record; rules read metrics of one record and write metrics of another. A solve first opens
 * the metrics that rules will set and converts offsets to pixels, then tries the rules in passes
 * until a pass applies none. Lists come either from ChildList, with rectangles made up by the
 * test, or from BuildChildList, which reads a dialog. The centring test goes through ApplyLayout
 * and reads the windows instead.
 */
#include "app/TarnwickDlgLayout.h"
#include "tests/layout/Interposed.h"
#include "tests/layout/LayoutTest.h"

#include <cstdlib>
#include <memory>

using tarnwick::test::AssertionBox;
using tarnwick::test::Box;
using tarnwick::test::CenterRule;
using tarnwick::test::ChildList;
using tarnwick::test::kBaseX;
using tarnwick::test::kBaseY;
using tarnwick::test::kGroupBoxId;
using tarnwick::test::kListId;
using tarnwick::test::Rect;
using tarnwick::test::Rule;
using tarnwick::test::Table;

namespace {

// The helpers keep the solver's raw pointers manageable: Build owns a list, Find gives access to
// one record inside it, and Metrics makes a record comparable.
class LayoutSolverTest : public tarnwick::test::LayoutTest {
protected:
    // The list BuildChildList makes, freed with the test.
    struct ChildListOwner {
        // BuildChildList takes its list with malloc, so it has to go back through free and not
        // delete.
        void operator()(LAYOUTCHILD* list) const { std::free(list); }
    };
    using OwnedChildList = std::unique_ptr<LAYOUTCHILD, ChildListOwner>;

    static OwnedChildList Build(HWND window)
    {
        int children = 0;
        OwnedChildList list(BuildChildList(window, &children));
        // ASSERT_NE is not possible here, because it returns without a value and this function
        // returns one.
        EXPECT_NE(list, nullptr);
        return list;
    }

    // The reference points into the list, so it is valid only as long as the list is. The lookup
    // may also fill in missing metrics of the record it finds.
    static LAYOUTCHILD& Find(LAYOUTCHILD* list, int id)
    {
        LAYOUTCHILD* child = FindLayoutChild(list, id);
        EXPECT_NE(child, nullptr);
        return *child;
    }

    // The metrics of a record, in metric order.
    static std::vector<int> Metrics(const LAYOUTCHILD& child)
    {
        return {std::begin(child.anMetric), std::end(child.anMetric)};
    }
};

} // namespace

TEST_F(LayoutSolverTest, FindLayoutChildFindsTheFirstRecordOfAnIdAndDerivesIt)
{
    // ChildList puts the client area at index 0, so the two records with id 10 stand at 1 and 2.
    auto list = ChildList({0, 0, 400, 300}, {{10, {1, 2, 3, 4}}, {10, {5, 6, 7, 8}}});
    // Both sizes are marked open to show that a lookup is not read-only: it completes the record
    // from its edges before returning it.
    list[1].afKnown[LM_WIDTH] = 0;
    list[1].afKnown[LM_HEIGHT] = 0;

    // One box for each of the two lookups that fail, id 11 and the end id.
    AnswerBoxes(2);
    LAYOUTCHILD* found = FindLayoutChild(list.data(), 10);
    EXPECT_EQ(found, &list[1]) << "ids may repeat; the first record is the one";
    EXPECT_EQ(found->afKnown[LM_WIDTH], 1);
    EXPECT_EQ(found->afKnown[LM_HEIGHT], 1);
    // The client area is found like any child, which is what lets a rule name it as its reference.
    EXPECT_EQ(FindLayoutChild(list.data(), LAYOUT_PARENT_ID), &list[0]);
    EXPECT_EQ(FindLayoutChild(list.data(), 11), nullptr);
    EXPECT_EQ(FindLayoutChild(list.data(), LAYOUT_END_ID), nullptr) << "the end record ends the search";
    ExpectBoxes({AssertionBox("Child not found in child list"), AssertionBox("Child not found in child list")});
}

TEST_F(LayoutSolverTest, BuildChildListReadsTheClientAreaAndEachChildInTemplateOrder)
{
    const HWND dialog = MakeDialog(tarnwick::test::MainDialogTemplate());
    SetClientSize(dialog, 700, 450);
    int children = 0;
    OwnedChildList list(BuildChildList(dialog, &children));
    // The count covers the children alone, not the client area or the end record. It is asserted
    // because the code below indexes seven records.
    ASSERT_EQ(children, 5);
    ASSERT_NE(list, nullptr);

    const LAYOUTCHILD* records = list.get();
    EXPECT_EQ(records[0].nID, LAYOUT_PARENT_ID);
    EXPECT_EQ(Metrics(records[0]), (std::vector<int>{0, 0, 700, 450, 700, 450}));
    const int ids[] = {-1, 1003, IDOK, kGroupBoxId, kListId};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Index 0 is taken by the client area, so child i stands at i + 1.
        const LAYOUTCHILD& record = records[i + 1];
        EXPECT_EQ(record.nID, ids[i]);
        EXPECT_EQ(RecordRect(record), ChildRect(dialog, ids[i]));
        EXPECT_EQ(record.anMetric[LM_WIDTH], record.anMetric[LM_RIGHT] - record.anMetric[LM_LEFT]);
        EXPECT_EQ(record.anMetric[LM_HEIGHT], record.anMetric[LM_BOTTOM] - record.anMetric[LM_TOP]);
        EXPECT_EQ(std::vector<int>(std::begin(record.afKnown), std::end(record.afKnown)), std::vector<int>(6, 1));
        // The mark stays 1 until a rule sets a metric of this record.
        EXPECT_EQ(record.fUntouched, 1);
    }
    // One record for the client area and five children fill 0 to 5, so the end record is at 6.
    EXPECT_EQ(records[6].nID, LAYOUT_END_ID);

    // Without children there is no list to free, and the count is set to 0 rather than left at the
    // 5 of the earlier call.
    EXPECT_EQ(BuildChildList(MakeBareDialog(100, 100), &children), nullptr);
    EXPECT_EQ(children, 0);
}

// Stretching keeps the opposite edge and lets the size change; moving keeps the size and carries
// the opposite edge along. An offset of 4 horizontal units makes kBaseX pixels, 8 vertical units
// make kBaseY. So 25% of 400 plus 4 units is a width of 100 + 7 = 107, and the right edge lands on
// 20 + 107 = 127.
TEST_F(LayoutSolverTest, StretchAndMoveSetOneMetricAndTheOtherFollows)
{
    struct Case {
        const char* name;
        LAYOUTRULE rule;
        std::vector<int> expected; // left, top, right, bottom, width, height
    };
    // The child stands at 20, 30, 120, 80 in a client area of 400 by 300.
    const Case cases[] = {
        {"stretching the left keeps the right", Rule(LA_STRETCH, LM_LEFT, 10, LM_LEFT, LAYOUT_PARENT_ID, 4),
         {kBaseX, 30, 120, 80, 120 - kBaseX, 50}},
        {"moving the right keeps the width", Rule(LA_MOVE, LM_RIGHT, 10, LM_RIGHT, LAYOUT_PARENT_ID, -4),
         {400 - kBaseX - 100, 30, 400 - kBaseX, 80, 100, 50}},
        {"stretching the width keeps the left", Rule(LA_STRETCH, LM_WIDTH, 10, LM_WIDTH, LAYOUT_PARENT_ID, 0, 50),
         {20, 30, 220, 80, 200, 50}},
        {"moving the top keeps the height", Rule(LA_MOVE, LM_TOP, 10, LM_TOP, LAYOUT_PARENT_ID, 8),
         {20, kBaseY, 120, kBaseY + 50, 100, 50}},
        {"stretching the bottom keeps the top", Rule(LA_STRETCH, LM_BOTTOM, 10, LM_BOTTOM, LAYOUT_PARENT_ID, -8),
         {20, 30, 120, 300 - kBaseY, 100, 300 - kBaseY - 30}},
        {"moving the left onto another edge", Rule(LA_MOVE, LM_LEFT, 10, LM_RIGHT, LAYOUT_PARENT_ID, -8),
         {400 - 2 * kBaseX, 30, 500 - 2 * kBaseX, 80, 100, 50}},
        {"a width offset is in horizontal units", Rule(LA_STRETCH, LM_WIDTH, 10, LM_WIDTH, LAYOUT_PARENT_ID, 4, 25),
         {20, 30, 127, 80, 100 + kBaseX, 50}},
        {"a height offset is in vertical units", Rule(LA_STRETCH, LM_HEIGHT, 10, LM_HEIGHT, LAYOUT_PARENT_ID, 8, 10),
         {20, 30, 120, 30 + 30 + kBaseY, 100, 30 + kBaseY}},
    };
    // This dialog has no child 10. The solver works on the records alone and uses the window for
    // converting units.
    const HWND dialog = MakeBareDialog(400, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, because a solve changes the records in place.
        auto list = ChildList({0, 0, 400, 300}, {{10, {20, 30, 120, 80}}});
        auto rules = Table({c.rule});
        ASSERT_TRUE(SolveLayout(dialog, rules.data(), list.data()));
        EXPECT_EQ(Metrics(list[1]), c.expected);
        // Cleared once a rule has set a metric, which tells a moved child from one that may stay.
        EXPECT_EQ(list[1].fUntouched, 0);
        EXPECT_EQ(Metrics(list[0]), (std::vector<int>{0, 0, 400, 300, 400, 300})) << "the reference stays";
    }
}

TEST_F(LayoutSolverTest, APercentageTakesAShareOfTheReferenceSizeTruncatedTowardZero)
{
    struct Case {
        int parentWidth;
        int percent;
        int expectedWidth;
    };
    // The odd products show the rounding: 401 * 50 / 100 is 200.5 and becomes 200, while -101 * 50
    // / 100 is -50.5 and becomes -50. Rounding down would give -51 there, and -201 for -50 percent
    // of 401.
    const Case cases[] = {
        {401, 50, 200}, {401, 0, 0}, {-101, 50, -50}, {401, 100, 401}, {401, 150, 601}, {401, -50, -200},
    };
    const HWND dialog = MakeBareDialog(400, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + "% of " + std::to_string(c.parentWidth));
        // The parent's width is made up in the record and need not match the dialog's 400, so
        // negative widths can be tried as well.
        auto list = ChildList({0, 0, c.parentWidth, 300}, {{10, {20, 30, 120, 80}}});
        auto rules = Table({Rule(LA_STRETCH, LM_WIDTH, 10, LM_WIDTH, LAYOUT_PARENT_ID, 0, c.percent)});
        ASSERT_TRUE(SolveLayout(dialog, rules.data(), list.data()));
        EXPECT_EQ(list[1].anMetric[LM_WIDTH], c.expectedWidth);
        // The right edge follows from the kept left edge of 20; for a width of -50 it is -30.
        EXPECT_EQ(list[1].anMetric[LM_RIGHT], 20 + c.expectedWidth);
        EXPECT_EQ(list[0].anMetric[LM_WIDTH], c.parentWidth) << "the reference itself is not scaled";
    }
}

TEST_F(LayoutSolverTest, ATableWithOnlyItsEndRecordSucceedsAndTouchesNothing)
{
    const HWND dialog = MakeBareDialog(400, 300);
    auto list = ChildList({0, 0, 400, 300}, {{10, {20, 30, 120, 80}}});
    // A copy of the records, since the solve is given the originals to write to.
    const auto before = list;
    auto rules = Table({});
    EXPECT_TRUE(SolveLayout(dialog, rules.data(), list.data()));
    EXPECT_EQ(Metrics(list[1]), Metrics(before[1]));
    EXPECT_EQ(list[1].fUntouched, 1);
}

namespace {

// Applies the rules pass by pass as a solve does, and returns the rules applied in each pass.
std::vector<std::vector<int>> RulesAppliedPerPass(HWND window, std::vector<LAYOUTRULE>& rules, LAYOUTCHILD* list)
{
    // The order matters: the metrics to be set must be open and the offsets converted to pixels
    // before the first rule is tried. A metric left known from the old layout would let a rule
    // that depends on it go ahead too early.
    ClearRuleTargets(window, rules.data(), list);
    ConvertRuleOffsets(window, rules.data());
    // Flags from an earlier run would make the loop skip those rules.
    for (auto& rule : rules)
        rule.fApplied = 0;
    std::vector<std::vector<int>> passes;
    // Ends with the first pass that applies nothing, so the result closes with an empty pass
    // whether or not every rule was applied.
    do {
        passes.emplace_back();
        // Stops one short of the size, as the last record only marks the end of the table.
        for (std::size_t i = 0; i + 1 < rules.size(); ++i) {
            // A rule that was applied is not tried again; one that is not ready simply waits for
            // the next pass.
            if (rules[i].fApplied != 1 && ApplyLayoutRule(window, rules.data(), list, &rules[i]))
                passes.back().push_back(int(i));
        }
    } while (!passes.back().empty());
    return passes;
}

} // namespace

// The order of the rules may cost passes but must not change the result. The passes are stepped
// through by hand to see when each rule is applied, then the same table is solved in one call and
// both lists are compared with the same edges.
TEST_F(LayoutSolverTest, TheMainTableGivesTheSameRectanglesInEitherOrderOnlyInMorePasses)
{
    const HWND dialog = MakeDialog(tarnwick::test::MainDialogTemplate());
    SetClientSize(dialog, 700, 450);
    const std::vector<LAYOUTRULE> forward(std::begin(g_MainDlgLayout), std::end(g_MainDlgLayout));
    // Only the four rules change places; the end record has to stay last.
    const std::vector<LAYOUTRULE> reversed = {forward[3], forward[2], forward[1], forward[0], forward[4]};

    struct Case {
        const char* name;
        std::vector<LAYOUTRULE> rules;
        // The list's rules wait in the reversed table until the group box's have been applied.
        std::vector<std::vector<int>> passes;
    };
    // A metric set by one rule can be used by a later rule in the same pass, which is why the
    // table in its own order needs just one pass that applies anything. The empty pass at the end
    // is the one that stops the loop.
    const Case cases[] = {
        {"in table order", forward, {{0, 1, 2, 3}, {}}},
        {"reversed", reversed, {{2, 3}, {0, 1}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rules = c.rules;
        auto stepped = Build(dialog);
        EXPECT_EQ(RulesAppliedPerPass(dialog, rules, stepped.get()), c.passes);

        // A second list read from the dialog, because the stepped run has already changed the
        // first. The rules are reused on purpose: they arrive with their flags set and offsets
        // converted, and the solve has to start over regardless.
        auto solved = Build(dialog);
        ASSERT_TRUE(SolveLayout(dialog, rules.data(), solved.get()));
        for (const auto& rule : rules) {
            // The end record is not a rule, so it has neither an applied flag nor an offset to
            // check.
            if (rule.nAction == LA_END)
                continue;
            EXPECT_EQ(rule.fApplied, 1);
            EXPECT_EQ(rule.nOffsetPx, rule.nMetric == LM_RIGHT ? -2 * kBaseX : -kBaseY) << "the offset on its axis";
        }
        for (LAYOUTCHILD* list : {stepped.get(), solved.get()}) {
            EXPECT_EQ(RecordRect(Find(list, kGroupBoxId)).right, 700 - 2 * kBaseX);
            EXPECT_EQ(RecordRect(Find(list, kGroupBoxId)).bottom, 450 - kBaseY);
            // The list hangs on the group box, whose right edge is already 2 * kBaseX in; another
            // 2 * kBaseX makes four. With a base of 7 the edges are 686 and 672.
            EXPECT_EQ(RecordRect(Find(list, kListId)).right, 700 - 4 * kBaseX);
            EXPECT_EQ(RecordRect(Find(list, kListId)).bottom, 450 - 2 * kBaseY);
            // No rule sets a left or top edge, so these stay where the dialog has them.
            EXPECT_EQ(RecordRect(Find(list, kGroupBoxId)).left, ChildRect(dialog, kGroupBoxId).left);
            EXPECT_EQ(RecordRect(Find(list, kListId)).top, ChildRect(dialog, kListId).top);
        }
    }
}

// Centring gathers the children whose ids lie in a range, takes their common extent as one block
// and shifts them all by the same amount. The first case has widths 50 and 70 with a gap of 7, so
// 127 in all; (400 - 127) / 2 is 136.5, cut to 136. Button 201 then runs from 136 to 186 and
// button 202 from 193 to 263, while their tops stay at 10 and 40.
TEST_F(LayoutSolverTest, CentringMovesTheRangeAsOneGroupOntoTheReference)
{
    struct Child {
        int id;
        Rect rect;
    };
    struct Case {
        const char* name;
        std::vector<Child> children;
        std::vector<LAYOUTRULE> rules;
        BOOL result;
        // Also lists children that must stay put, such as the reference in the case centred on
        // child 300: its extent runs from 50 to 350, so a width of 100 starts at 50 + 100 = 150.
        std::vector<Child> expected;
        std::vector<Box> boxes;
    };
    // Sets the gap that the centring rule has to keep. The centring rule cannot gather its range
    // before this rule has placed button 202, whichever of the two stands first.
    const LAYOUTRULE gap = Rule(LA_MOVE, LM_LEFT, 202, LM_RIGHT, 201, 4);
    const LAYOUTRULE acrossParent = CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 202, LM_EXTENT, LAYOUT_PARENT_ID);
    const std::vector<Child> twoButtons = {{201, {10, 10, 60, 30}}, {202, {300, 40, 370, 60}}};
    // The parent's client area is 400 by 100.
    const Case cases[] = {
        {"two buttons keep their gap and the group of 127 is centred", twoButtons, {gap, acrossParent}, TRUE,
         {{201, {136, 10, 186, 30}}, {202, {193, 40, 263, 60}}}, {}},
        {"the order of the rules does not matter", twoButtons, {acrossParent, gap}, TRUE,
         {{201, {136, 10, 186, 30}}, {202, {193, 40, 263, 60}}}, {}},
        {"odd free space of 5 halves to 2", {{201, {0, 0, 395, 20}}},
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 201, LM_EXTENT, LAYOUT_PARENT_ID)}, TRUE,
         {{201, {2, 0, 397, 20}}}, {}},
        {"odd free space of -5 halves to -2", {{201, {0, 0, 405, 20}}},
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 201, LM_EXTENT, LAYOUT_PARENT_ID)}, TRUE,
         {{201, {-2, 0, 403, 20}}}, {}},
        {"an offset shifts the centred group", {{201, {0, 0, 50, 20}}},
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 201, LM_EXTENT, LAYOUT_PARENT_ID, 4)}, TRUE,
         {{201, {175 + kBaseX, 0, 225 + kBaseX, 20}}}, {}},
        {"vertical centring moves top and bottom only", {{201, {10, 0, 60, 20}}},
         {CenterRule(LA_CENTERVERT, LM_HEIGHT, 201, 201, LM_EXTENT, LAYOUT_PARENT_ID)}, TRUE,
         {{201, {10, 40, 60, 60}}}, {}},
        {"centred on another child's extent", {{300, {50, 0, 350, 100}}, {201, {0, 0, 100, 20}}},
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 201, LM_EXTENT, 300)}, TRUE,
         {{300, {50, 0, 350, 100}}, {201, {150, 0, 250, 20}}}, {}},
        {"centred on half of the parent's width", {{201, {0, 0, 50, 20}}},
         {{LA_CENTERHORZ, LM_WIDTH, 201, 201, LM_WIDTH, LAYOUT_PARENT_ID, 50, 0, 0, 0}}, TRUE,
         {{201, {75, 0, 125, 20}}}, {}},
        {"a range without windows or rules moves nothing", twoButtons,
         {CenterRule(LA_CENTERHORZ, LM_WIDTH, 500, 510, LM_EXTENT, LAYOUT_PARENT_ID)}, TRUE, twoButtons, {}},
        {"a stretched edge in the range leaves its width open, so the range never gets ready", twoButtons,
         {Rule(LA_STRETCH, LM_LEFT, 202, LM_RIGHT, 201, 4), acrossParent}, FALSE, twoButtons,
         {AssertionBox("Unable to apply rules")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ApplyLayout moves real children here, so each case gets its own dialog and controls.
        const HWND dialog = MakeBareDialog(400, 100);
        for (const auto& child : c.children)
            AddChild(dialog, child.id, child.rect.left, child.rect.top, child.rect.right - child.rect.left,
                     child.rect.bottom - child.rect.top);
        auto rules = Table(c.rules);
        AnswerBoxes(c.boxes.size());
        EXPECT_EQ(ApplyLayout(dialog, rules.data()), c.result);
        ExpectBoxes(c.boxes);
        for (const auto& child : c.expected)
            EXPECT_EQ(ChildRect(dialog, child.id), child.rect) << "child " << child.id;
        DestroyWindow(dialog);
    }
}

// The list and the table are provided by the caller, and the solve has to manage with them and the
// stack.
TEST_F(LayoutSolverTest, ASolveTakesNothingFromTheHeap)
{
    struct Case {
        const char* name;
        bool mainDialog;
        std::vector<LAYOUTRULE> rules;
    };
    // The main table brings its own end record; the centred pair gets one from Table.
    const Case cases[] = {
        {"the main table", true, std::vector<LAYOUTRULE>(std::begin(g_MainDlgLayout), std::end(g_MainDlgLayout))},
        {"a centred pair", false,
         Table({Rule(LA_MOVE, LM_LEFT, 202, LM_RIGHT, 201, 4),
                CenterRule(LA_CENTERHORZ, LM_WIDTH, 201, 202, LM_EXTENT, LAYOUT_PARENT_ID)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = nullptr;
        if (c.mainDialog) {
            dialog = MakeDialog(tarnwick::test::MainDialogTemplate());
            SetClientSize(dialog, 700, 450);
        } else {
            dialog = MakeBareDialog(400, 100);
            AddChild(dialog, 201, 10, 10, 50, 20);
            AddChild(dialog, 202, 300, 40, 70, 20);
        }
        auto rules = c.rules;
        // Building the list allocates, so it has to be done before the first reading of the
        // counters.
        auto list = Build(dialog);

        const auto before = tarnwick::test::CountedHeapCalls();
        const BOOL solved = SolveLayout(dialog, rules.data(), list.get());
        // The difference is stored before any expectation runs, so that nothing the test framework
        // allocates is counted.
        const auto used = tarnwick::test::CountedHeapCalls() - before;

        EXPECT_TRUE(solved);
        // Allocations adds operator new to the malloc family, so a container used somewhere below
        // the solver would show up as well.
        EXPECT_EQ(used.Allocations(), 0u);
        EXPECT_EQ(used.frees, 0u);
        DestroyWindow(dialog);
    }
}

// Both limits are inclusive: exactly as many rules or children as the limit pass, and one more is
// refused as a whole.
TEST_F(LayoutSolverTest, ATableOrAWindowBeyondTheLimitsIsRefused)
{
    struct Case {
        const char* name;
        int rules;
        int children;
        BOOL result;
    };
    const Case cases[] = {
        {"as many rules as the limit", LAYOUT_MAX_RULES, 2, TRUE},
        {"one rule more", LAYOUT_MAX_RULES + 1, 2, FALSE},
        {"as many children as the limit", 1, LAYOUT_MAX_CHILDREN, TRUE},
        {"one child more", 1, LAYOUT_MAX_CHILDREN + 1, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND dialog = MakeBareDialog(400, 300);
        // Ids count up from 100. Only child 100 is the target of a rule; the others just fill the
        // list.
        for (int i = 0; i < c.children; ++i)
            AddChild(dialog, 100 + i, 0, 0, 10, 10);
        // The same rule may be repeated because it sets the same edge to the same value each time.
        // Table adds the end record on top, so that record does not count towards the limit.
        auto rules = Table(std::vector<LAYOUTRULE>(std::size_t(c.rules),
                                                   Rule(LA_STRETCH, LM_RIGHT, 100, LM_RIGHT, LAYOUT_PARENT_ID, -4)));
        // Building the list works beyond the child limit too; it is the solve that refuses.
        auto list = Build(dialog);
        EXPECT_EQ(SolveLayout(dialog, rules.data(), list.get()), c.result);
        // A refusal comes before anything is changed, so the right edge is still the original 10.
        // Otherwise it is 400 - kBaseX, which is 393.
        EXPECT_EQ(Find(list.get(), 100).anMetric[LM_RIGHT], c.result ? 400 - kBaseX : 10);
        DestroyWindow(dialog);
    }
}
