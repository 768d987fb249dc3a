#pragma once

// What the layout tests share: a fixture that makes dialogs and children and answers the
// engine's message boxes, rule builders, and rectangles that print.

#include "layout/Layout.h"
#include "platform/user/dialog.h"
#include "tests/support/WindowTest.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace tarnwick::test {

// The base units of the headless 8-point dialog font, whose 52 letters measure 364 by 13.
inline constexpr int kBaseX = 7;
inline constexpr int kBaseY = 13;

struct Rect {
    LONG left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& rect);

struct Box {
    std::string text;
    std::string caption;
    UINT type;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& box);

// The engine's assertion report.
Box AssertionBox(std::string text);
// The report of a metric left open, captioned with the program's path.
Box OpenMetricBox(std::string text);

LAYOUTRULE Rule(int nAction, int nMetric, int nID, int nRefMetric, int nRefID, int nOffsetDlu = 0, int nPercent = 0);
LAYOUTRULE CenterRule(int nAction, int nMetric, int nID, int nLastID, int nRefMetric, int nRefID, int nOffsetDlu = 0);
// The rules followed by the end record.
std::vector<LAYOUTRULE> Table(std::vector<LAYOUTRULE> rules);

// The main dialog's size and its two stretched controls, with other controls around them.
inline constexpr int kGroupBoxId = 1015;
inline constexpr int kListId = 1014;
DialogTemplate MainDialogTemplate();

class LayoutTest : public WindowTest {
protected:
    // A visible modeless dialog made from the template; it is the active window.
    static HWND MakeDialog(const DialogTemplate& dialogTemplate);
    // A frameless visible dialog of the given client size, with no controls.
    static HWND MakeBareDialog(int clientWidth, int clientHeight);
    static HWND AddChild(HWND parent, int id, int x, int y, int width, int height);
    static void SetClientSize(HWND window, int width, int height);
    // A child's rectangle in its parent's client coordinates.
    static Rect ChildRect(HWND parent, int id);
    static Rect RecordRect(const LAYOUTCHILD& child);

    // Queues an answer for each expected box; ExpectBoxes then compares the boxes shown since.
    void AnswerBoxes(std::size_t count);
    void ExpectBoxes(const std::vector<Box>& expected);

    // The children of `parent` the driver saw move since the last ClearChanges, each once.
    std::vector<HWND> MovedChildren(HWND parent) const;

private:
    std::size_t boxesBefore_ = 0;
};

// A child record whose four edges are known, as BuildChildList makes it.
LAYOUTCHILD Record(int nID, Rect rect);
// A child list of the parent's client area and the children, ended by the end record.
std::vector<LAYOUTCHILD> ChildList(Rect client, const std::vector<std::pair<int, Rect>>& children);

} // namespace tarnwick::test
