/*
 * Builds the dialogs, rule tables and child records that layout tests use, and reads back the
 * resulting rectangles, message boxes and moves. A test calls AnswerBoxes before the code it
 * exercises and ExpectBoxes after it; the two share boxesBefore_, which marks where that test
 * step's boxes begin. Rect and Box print through the stream operators, so a failed comparison
 * shows its values.
 */
#include "tests/layout/LayoutTest.h"

#include "platform/user/controls.h"
#include "platform/user/msgbox.h"

#include <algorithm>
#include <filesystem>

namespace tarnwick::test {

std::ostream& operator<<(std::ostream& out, const Rect& rect)
{
    return out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "\"" << box.text << "\" captioned \"" << box.caption << "\" type " << box.type;
}

Box AssertionBox(std::string text)
{
    return {std::move(text), "Assertion Failed", MB_ICONERROR};
}

Box OpenMetricBox(std::string text)
{
    // A caption holds 127 bytes of the path.
    const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    // A shorter path is kept whole; one of 130 bytes loses its last three.
    return {std::move(text), path.substr(0, 127), MB_OK};
}

// The record holds the percentage before the offset, the reverse of the parameter order here. The
// zero after nID is the slot that CenterRule fills with nLastID.
LAYOUTRULE Rule(int nAction, int nMetric, int nID, int nRefMetric, int nRefID, int nOffsetDlu, int nPercent)
{
    return {nAction, nMetric, nID, 0, nRefMetric, nRefID, nPercent, nOffsetDlu, 0, 0};
}

LAYOUTRULE CenterRule(int nAction, int nMetric, int nID, int nLastID, int nRefMetric, int nRefID, int nOffsetDlu)
{
    return {nAction, nMetric, nID, nLastID, nRefMetric, nRefID, 0, nOffsetDlu, 0, 0};
}

std::vector<LAYOUTRULE> Table(std::vector<LAYOUTRULE> rules)
{
    rules.push_back({LA_END, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return rules;
}

DialogTemplate MainDialogTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    dialog.cx = 344;
    dialog.cy = 196;
    dialog.caption = "Tarnwick";
    dialog.font = {"ms shell dlg", 8, 0, 0, 1};
    // The list lies inside the group box: 14 to 329 across within 7 to 337, and 134 to 185 down
    // within 123 to 190.
    dialog.items = {
        {-1, "Static", "Folder:", 7, 98, 40, 8, WS_VISIBLE, 0},
        {1003, "Edit", "", 50, 96, 200, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
        {IDOK, "Button", "&GO!", 287, 96, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {kGroupBoxId, "Button", " Found files ", 7, 123, 330, 67, WS_VISIBLE | BS_GROUPBOX, 0},
        {kListId, "Static", "List1", 14, 134, 315, 51, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
    };
    return dialog;
}

HWND LayoutTest::MakeDialog(const DialogTemplate& dialogTemplate)
{
    const HWND dialog = CreateDialogIndirectParamA(nullptr, &dialogTemplate, nullptr, nullptr, 0);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

HWND LayoutTest::MakeBareDialog(int clientWidth, int clientHeight)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    // This size is a placeholder in dialog units; SetClientSize replaces it below with the exact
    // pixels asked for.
    dialog.cx = 10;
    dialog.cy = 10;
    dialog.font = {"ms shell dlg", 8, 0, 0, 1};
    const HWND window = MakeDialog(dialog);
    SetClientSize(window, clientWidth, clientHeight);
    return window;
}

HWND LayoutTest::AddChild(HWND parent, int id, int x, int y, int width, int height)
{
    const HWND child = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, width, height,
                                       parent, reinterpret_cast<HMENU>(std::intptr_t(id)), nullptr, nullptr);
    EXPECT_NE(child, nullptr);
    return child;
}

// The frame's thickness is the window size less the client size, and is added to the size wanted:
// a window 120 wide with a client area of 100 is made 220 wide for a client width of 200. Client
// rectangles start at zero, so right and bottom are the width and height.
void LayoutTest::SetClientSize(HWND window, int width, int height)
{
    RECT frame{};
    RECT client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    const int frameWidth = (frame.right - frame.left) - client.right;
    const int frameHeight = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, width + frameWidth, height + frameHeight, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
}

// Window rectangles come in screen coordinates, so both corners are mapped from the screen (a null
// window) to the parent.
Rect LayoutTest::ChildRect(HWND parent, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(parent, id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(nullptr, parent, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

Rect LayoutTest::RecordRect(const LAYOUTCHILD& child)
{
    return {child.anMetric[LM_LEFT], child.anMetric[LM_TOP], child.anMetric[LM_RIGHT], child.anMetric[LM_BOTTOM]};
}

// Calling this again moves the mark, and boxes shown before the second call are no longer
// compared. A count of zero still sets the mark, for a step that should show no box.
void LayoutTest::AnswerBoxes(std::size_t count)
{
    boxesBefore_ = driver_.MessageBoxes().size();
    for (std::size_t i = 0; i < count; ++i)
        driver_.AnswerMessageBox();
}

void LayoutTest::ExpectBoxes(const std::vector<Box>& expected)
{
    std::vector<Box> seen;
    const auto& shown = driver_.MessageBoxes();
    for (std::size_t i = boxesBefore_; i < shown.size(); ++i)
        seen.push_back({shown[i].text, shown[i].caption, shown[i].type});
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(driver_.Finished()) << "fewer boxes were shown than answers were queued";
}

// Windows are listed in the order of their first move. The parent is asked for now, not when the
// move happened, so a child destroyed since then is left out.
std::vector<HWND> LayoutTest::MovedChildren(HWND parent) const
{
    std::vector<HWND> moved;
    for (const auto& change : driver_.Changes()) {
        if (change.change == display::WindowChange::Moved && GetParent(change.window) == parent
            && std::find(moved.begin(), moved.end(), change.window) == moved.end())
            moved.push_back(change.window);
    }
    return moved;
}

LAYOUTCHILD Record(int nID, Rect rect)
{
    LAYOUTCHILD child{};
    child.nID = nID;
    child.anMetric[LM_LEFT] = rect.left;
    child.anMetric[LM_TOP] = rect.top;
    child.anMetric[LM_RIGHT] = rect.right;
    child.anMetric[LM_BOTTOM] = rect.bottom;
    for (int metric = LM_LEFT; metric <= LM_BOTTOM; ++metric)
        child.afKnown[metric] = 1;
    child.fUntouched = 1;
    // This comes after the edges and their known flags are set, because the other metrics have to
    // follow from them.
    DeriveMissingMetrics(&child);
    return child;
}

// The parent's record comes first and the children keep the order given, so two children make four
// records and an empty list makes two.
std::vector<LAYOUTCHILD> ChildList(Rect client, const std::vector<std::pair<int, Rect>>& children)
{
    std::vector<LAYOUTCHILD> list{Record(LAYOUT_PARENT_ID, client)};
    for (const auto& [id, rect] : children)
        list.push_back(Record(id, rect));
    LAYOUTCHILD end{};
    end.nID = LAYOUT_END_ID;
    list.push_back(end);
    return list;
}

} // namespace tarnwick::test
