/*
 * Drives the tree control by messages and by input, and checks its rows, its selection and what
 * its parent is told. ParentProc passes each WM_NOTIFY to the running fixture through g_test;
 * OnNotify logs it in seen_, inserts children on first expansion and returns the veto that a test
 * has set. Key presses and clicks are only queued, so Drain must run before their results are
 * read, while messages sent with SendMessageA act at once.
 */
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/treeview.h"
#include "tests/support/WindowTest.h"

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One notification as the parent saw it.
struct Seen {
    UINT code = 0;
    UINT action = 0;
    std::string oldItem; // texts; empty for no item
    std::string newItem;

    // Lets a whole log be compared with a list of expected notifications in one check, order and
    // length included.
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    // The TVN_ codes are small negative numbers kept in an unsigned type. Printed as int they can
    // be compared with the header.
    return out << "{code " << int(seen.code) << ", action " << seen.action << ", \"" << seen.oldItem << "\" -> \""
               << seen.newItem << "\"}";
}

class TreeViewTest;
// The window procedure has no other way to reach the fixture. Null means that no test is running,
// and ParentProc then treats WM_NOTIFY like any other message.
TreeViewTest* g_test = nullptr;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A parent window holding a tree of 200 by 120 pixels. The parent answers the tree as a lazy
// owner does: an item's children listed in `lazy_` are inserted when it is first expanded.
class TreeViewTest : public tarnwick::test::WindowTest {
protected:
    TreeViewTest()
    {
        // A class name can be registered only once, but each test builds a new fixture, so the
        // static runs this a single time. The class has to survive ResetWindowSystem, as
        // MakeWindows relies on it again and again.
        static const ATOM atom = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = ParentProc;
            windowClass.lpszClassName = "TarnwickTreeParent";
            return RegisterClassA(&windowClass);
        }();
        EXPECT_NE(atom, 0);
        // Must come before MakeWindows, or notifications sent while the windows are being made
        // would be lost.
        g_test = this;
        MakeWindows();
    }
    ~TreeViewTest() override { g_test = nullptr; }

    // A fresh parent and tree, with the focus on the tree.
    void MakeWindows()
    {
        tarnwick::user::ResetWindowSystem();
        // The keys are item handles of the old tree and mean nothing in the new one. The same goes
        // for alpha_, beta_ and gamma_, which stay stale until BuildSample runs again.
        lazy_.clear();
        seen_.clear();
        parent_ = CreateWindowExA(0, "TarnwickTreeParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        tree_ = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 200,
                                120, parent_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        SetFocus(tree_);
    }

    // With `announced` the item claims to have children, so it gets an expander while it is still
    // empty. Otherwise the count is left out of the mask and the tree goes by the children it
    // really has.
    HTREEITEM Insert(HTREEITEM parent, const char* text, bool announced = false, HTREEITEM after = TVI_LAST,
                     LPARAM value = 0)
    {
        // The structure wants a writable pointer, so the text is copied. The copy lives until the
        // message has returned.
        std::string copy = text;
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | (announced ? TVIF_CHILDREN : 0);
        insert.item.pszText = copy.data();
        insert.item.cChildren = announced ? 1 : 0;
        insert.item.lParam = value;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    // alpha (children a1 and a2 come on expansion), beta, gamma (with g1 already there).
    void BuildSample()
    {
        alpha_ = Insert(TVI_ROOT, "alpha", true);
        // Registered under the new handle, so it can only be done after the insertion.
        lazy_[alpha_] = {"a1", "a2"};
        beta_ = Insert(TVI_ROOT, "beta");
        gamma_ = Insert(TVI_ROOT, "gamma");
        Insert(gamma_, "g1");
    }

    void OnExpanding(HTREEITEM item)
    {
        const auto children = lazy_.find(item);
        if (children == lazy_.end())
            return;
        // The names are copied and the entry erased before anything is inserted. A second
        // expansion therefore adds no duplicates, and no iterator into the map is held while
        // messages are sent.
        const std::vector<std::string> names = children->second;
        lazy_.erase(children);
        for (const std::string& name : names)
            Insert(item, name.c_str());
    }

public:
    LRESULT OnNotify(const NMTREEVIEWA& info)
    {
        // Logged before the answer is chosen, so a refused change appears in seen_ as well.
        seen_.push_back({info.hdr.code, info.action, Text(info.itemOld.hItem), Text(info.itemNew.hItem)});
        switch (info.hdr.code) {
        case TVN_ITEMEXPANDINGA:
            // The same code announces a collapse, so the action decides whether children are
            // needed. A vetoed expansion leaves lazy_ untouched for a later try.
            if (info.action == TVE_EXPAND && !vetoExpand_)
                OnExpanding(info.itemNew.hItem);
            // A non-zero answer refuses the change; the tree then stays as it was.
            return vetoExpand_;
        case TVN_SELCHANGINGA:
            return vetoSelect_;
        default:
            return 0;
        }
    }

protected:
    std::string Text(HTREEITEM item) const
    {
        if (item == nullptr)
            return {};
        // If the query fails, the "?" remains and the failed check shows it. No item at all gives
        // an empty string instead.
        char text[64] = "?";
        TVITEMA query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
        return text;
    }

    std::string Selected() const { return Text(tarnwick::user::GetTreeSelection(tree_)); }

    // The rows shown: two spaces per level, then "+" or "-" for a closed or open expander.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        // An open top item reads "-alpha", its child without an expander "  a1", and a closed item
        // "+gamma".
        for (const auto& row : tarnwick::user::GetTreeRows(tree_))
            rows.push_back(std::string(std::size_t(row.depth) * 2, ' ') + (row.hasButton ? (row.expanded ? "-" : "+") : "")
                           + row.text);
        return rows;
    }

    HTREEITEM Next(UINT relation, HTREEITEM item = nullptr) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    // Looks only at the rows shown, so a child of a closed item is not found and is recorded as a
    // failure. Use Next to reach a hidden item.
    HTREEITEM Named(const std::string& text) const
    {
        for (const auto& row : tarnwick::user::GetTreeRows(tree_))
            if (row.text == text)
                return row.item;
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }

    BOOL Expand(HTREEITEM item, UINT action) const
    {
        return BOOL(SendMessageA(tree_, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
    }

    BOOL Select(HTREEITEM item) const
    {
        return BOOL(SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }

    RECT LabelRect(HTREEITEM item) const
    {
        RECT rect{};
        // The message takes the handle from the start of the RECT and then overwrites it with the
        // result. TRUE limits the result to the label, which leaves the expander outside it on the
        // left.
        std::memcpy(&rect, &item, sizeof item);
        EXPECT_TRUE(SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    void ClickAt(POINT point, bool doubleClick = false)
    {
        tarnwick::input::Click(tree_, point, tarnwick::input::kNoModifiers, doubleClick);
        Drain();
    }

    HWND parent_ = nullptr;
    HWND tree_ = nullptr;
    HTREEITEM alpha_ = nullptr;
    HTREEITEM beta_ = nullptr;
    HTREEITEM gamma_ = nullptr;
    std::map<HTREEITEM, std::vector<std::string>> lazy_;
    std::vector<Seen> seen_;
    // Returned to the tree as they are. A test sets them only after it has brought the tree into
    // the state it needs.
    LRESULT vetoExpand_ = FALSE;
    LRESULT vetoSelect_ = FALSE;
};

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && g_test != nullptr)
        return g_test->OnNotify(*reinterpret_cast<const NMTREEVIEWA*>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// The two states that the key cases end in. alpha's children appear only in the second, because
// they are inserted when it is first opened.
const std::vector<std::string> kClosed = {"+alpha", "beta", "+gamma"};
const std::vector<std::string> kAlphaOpen = {"-alpha", "  a1", "  a2", "beta", "+gamma"};

struct KeyCase {
    const char* name;
    bool alphaOpen;      // alpha is expanded first
    const char* start;   // the item selected first; null for none
    UINT key;            // 0 when a character is typed instead
    char typed;
    const char* selected;
    // Points to one of the two lists above, which live as long as the program.
    const std::vector<std::string>* rows;
};

// The letter cases show two rules. 'G' finds "gamma", so case is ignored. 'a' typed on beta looks
// at gamma first, then starts again at the top and stops at alpha, before it gets to a1.
const KeyCase kKeyCases[] = {
    {"Down with nothing selected takes the first row", false, nullptr, VK_DOWN, 0, "alpha", &kClosed},
    {"Down moves to the next row", false, "alpha", VK_DOWN, 0, "beta", &kClosed},
    {"Down goes into an open item", true, "alpha", VK_DOWN, 0, "a1", &kAlphaOpen},
    {"Down from a last child goes on to the next top row", true, "a2", VK_DOWN, 0, "beta", &kAlphaOpen},
    {"Up comes back to the last child of an open item", true, "beta", VK_UP, 0, "a2", &kAlphaOpen},
    {"Up on the first row stays", false, "alpha", VK_UP, 0, "alpha", &kClosed},
    {"Home takes the first row", true, "gamma", VK_HOME, 0, "alpha", &kAlphaOpen},
    {"End takes the last row shown", false, "alpha", VK_END, 0, "gamma", &kClosed},
    {"Right opens a closed item and its children come", false, "alpha", VK_RIGHT, 0, "alpha", &kAlphaOpen},
    {"Right on an open item goes to its first child", true, "alpha", VK_RIGHT, 0, "a1", &kAlphaOpen},
    {"Right on an item without children does nothing", false, "beta", VK_RIGHT, 0, "beta", &kClosed},
    {"Left closes an open item", true, "alpha", VK_LEFT, 0, "alpha", &kClosed},
    {"Left on a child goes to its parent", true, "a2", VK_LEFT, 0, "alpha", &kAlphaOpen},
    {"Left on a closed top row does nothing", false, "beta", VK_LEFT, 0, "beta", &kClosed},
    {"A typed letter finds the next row starting with it", false, "alpha", 0, 'G', "gamma", &kClosed},
    {"A typed letter goes round past the last row", true, "beta", 0, 'a', "alpha", &kAlphaOpen},
};

} // namespace

TEST_F(TreeViewTest, KeysMoveTheSelectionAndOpenAndCloseItems)
{
    for (const KeyCase& each : kKeyCases) {
        SCOPED_TRACE(each.name);
        // New windows for each case: an item remembers that it was once expanded, and alpha's
        // children would stay in the tree.
        MakeWindows();
        BuildSample();
        if (each.alphaOpen) {
            ASSERT_TRUE(Expand(alpha_, TVE_EXPAND));
        }
        if (each.start != nullptr) {
            // Has to follow the expansion above, since a1 and a2 have no row before it.
            ASSERT_TRUE(Select(Named(each.start)));
        }

        if (each.key != 0)
            tarnwick::input::PressKey(each.key);
        else
            tarnwick::input::TypeText(std::string(1, each.typed));
        Drain();
        EXPECT_EQ(Selected(), each.selected);
        EXPECT_EQ(Rows(), *each.rows);
    }
}

TEST_F(TreeViewTest, TheParentHearsOfSelectionAndExpansionAndMayRefuseThem)
{
    BuildSample();
    Select(alpha_);
    // Drops what the selection of alpha caused, so the log begins with the first key.
    seen_.clear();
    tarnwick::input::PressKey(VK_DOWN);
    tarnwick::input::PressKey(VK_END);
    tarnwick::input::PressKey(VK_RIGHT);
    Drain();
    // DOWN goes from alpha to beta and END to gamma, each with a question and a report. RIGHT then
    // opens gamma, where the old item is empty because an expansion concerns one item only.
    const std::vector<Seen> moved = {
        {TVN_SELCHANGINGA, TVC_BYKEYBOARD, "alpha", "beta"}, {TVN_SELCHANGEDA, TVC_BYKEYBOARD, "alpha", "beta"},
        {TVN_SELCHANGINGA, TVC_BYKEYBOARD, "beta", "gamma"}, {TVN_SELCHANGEDA, TVC_BYKEYBOARD, "beta", "gamma"},
        {TVN_ITEMEXPANDINGA, TVE_EXPAND, "", "gamma"},       {TVN_ITEMEXPANDEDA, TVE_EXPAND, "", "gamma"},
    };
    EXPECT_EQ(seen_, moved);

    seen_.clear();
    vetoSelect_ = TRUE;
    vetoExpand_ = TRUE;
    tarnwick::input::PressKey(VK_UP);
    // LEFT asks to collapse gamma only because the veto on UP kept gamma selected, and RIGHT had
    // opened it.
    tarnwick::input::PressKey(VK_LEFT);
    Drain();
    // A refused change brings the question alone; the report that would follow it must be missing.
    const std::vector<Seen> refused = {
        {TVN_SELCHANGINGA, TVC_BYKEYBOARD, "gamma", "beta"},
        {TVN_ITEMEXPANDINGA, TVE_COLLAPSE, "", "gamma"},
    };
    EXPECT_EQ(seen_, refused);
    EXPECT_EQ(Selected(), "gamma");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+alpha", "beta", "-gamma", "  g1"}));
}

TEST_F(TreeViewTest, TvmExpandNotifiesOnlyUntilTheItemHasOnceBeenExpanded)
{
    BuildSample();
    const HTREEITEM delta = Insert(TVI_ROOT, "delta", true); // announces children but gets none

    EXPECT_TRUE(Expand(alpha_, TVE_EXPAND));
    EXPECT_EQ(seen_, (std::vector<Seen>{{TVN_ITEMEXPANDINGA, TVE_EXPAND, "", "alpha"},
                                        {TVN_ITEMEXPANDEDA, TVE_EXPAND, "", "alpha"}}));
    // The answer holds just the bits asked for. TVIS_EXPANDEDONCE is the one that later silences
    // the notifications for TVM_EXPAND.
    EXPECT_EQ(SendMessageA(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(alpha_), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              LRESULT(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    EXPECT_TRUE(Expand(alpha_, TVE_EXPAND)) << "expanding an open item succeeds";

    seen_.clear();
    EXPECT_TRUE(Expand(alpha_, TVE_COLLAPSE));
    EXPECT_FALSE(Expand(alpha_, TVE_COLLAPSE)) << "collapsing a closed item fails";
    EXPECT_TRUE(Expand(alpha_, TVE_TOGGLE));
    // Three calls and no notification, since alpha has been expanded before. Keys are different:
    // in the test above, LEFT on gamma still asks the parent although it was opened before.
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-alpha", "  a1", "  a2", "beta", "+gamma", "+delta"}));

    EXPECT_FALSE(Expand(beta_, TVE_EXPAND)) << "an item without children cannot open";
    // The parent is asked and inserts nothing, so the item stays closed and the next check finds
    // TVIS_EXPANDED unset.
    EXPECT_FALSE(Expand(delta, TVE_EXPAND)) << "the parent gave the item no children";
    EXPECT_EQ(SendMessageA(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(delta), TVIS_EXPANDED), 0);
    // A made-up handle must be answered with FALSE and not be followed as a pointer.
    EXPECT_FALSE(Expand(reinterpret_cast<HTREEITEM>(std::uintptr_t(0x7777)), TVE_EXPAND));
}

TEST_F(TreeViewTest, SelectionIsNeverHiddenUnderAClosedItem)
{
    BuildSample();
    // Found by its relation, because g1 has no row while gamma is closed.
    const HTREEITEM g1 = Next(TVGN_CHILD, gamma_);
    EXPECT_TRUE(Select(g1));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+alpha", "beta", "-gamma", "  g1"})) << "selecting opens the parents";

    seen_.clear();
    // Closing gamma would hide g1, so the selection moves up to gamma itself. The parent hears of
    // that move, with TVC_UNKNOWN as neither key nor mouse caused it, but not of the collapse, as
    // gamma was opened once already.
    EXPECT_TRUE(Expand(gamma_, TVE_COLLAPSE));
    EXPECT_EQ(Selected(), "gamma");
    EXPECT_EQ(seen_, (std::vector<Seen>{{TVN_SELCHANGINGA, TVC_UNKNOWN, "g1", "gamma"},
                                        {TVN_SELCHANGEDA, TVC_UNKNOWN, "g1", "gamma"}}));

    EXPECT_TRUE(Select(nullptr));
    EXPECT_EQ(tarnwick::user::GetTreeSelection(tree_), nullptr);
}

TEST_F(TreeViewTest, ClicksSelectLabelsAndExpandersOpenAndClose)
{
    BuildSample();
    // Takes the focus away first, so the check below proves that the click brought it back.
    SetFocus(nullptr);
    const RECT beta = LabelRect(beta_);
    ClickAt({(beta.left + beta.right) / 2, (beta.top + beta.bottom) / 2});
    EXPECT_EQ(Selected(), "beta");
    EXPECT_EQ(GetFocus(), tree_);
    EXPECT_EQ(seen_.back(), (Seen{TVN_SELCHANGEDA, TVC_BYMOUSE, "", "beta"}));

    const int indent = tarnwick::user::GetTreeMetrics(tree_).indent;
    const RECT alpha = LabelRect(alpha_);
    // The expander is in the column left of the label, so its middle is half an indent away. With
    // a label starting at 40 and an indent of 20, x is 30.
    const POINT alphaButton = {alpha.left - indent / 2, (alpha.top + alpha.bottom) / 2};
    TVHITTESTINFO hit{alphaButton, 0, nullptr};
    // Confirms that the computed point really is on the expander before the clicks rely on it.
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), alpha_);
    EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);
    ClickAt(alphaButton);
    EXPECT_EQ(Rows(), kAlphaOpen) << "the expander opens the item";
    EXPECT_EQ(Selected(), "beta") << "and leaves the selection alone";

    // Measured only now, because opening alpha has moved gamma two rows down.
    const RECT gamma = LabelRect(gamma_);
    ClickAt({gamma.right + 5, gamma.top + 2});
    EXPECT_EQ(Selected(), "beta") << "a click right of a label selects nothing";

    ClickAt({gamma.left + 2, gamma.top + 2}, true);
    EXPECT_EQ(Selected(), "gamma");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-alpha", "  a1", "  a2", "beta", "-gamma", "  g1"}))
        << "a double click opens the item";
    // The point from before still fits: alpha is the first row, and nothing has moved it.
    ClickAt(alphaButton);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"+alpha", "beta", "-gamma", "  g1"}));
}

TEST_F(TreeViewTest, KeysScrollTheSelectionIntoView)
{
    std::vector<HTREEITEM> items;
    for (int index = 0; index < 30; ++index)
        items.push_back(Insert(TVI_ROOT, ("item " + std::to_string(index)).c_str()));
    // Whole rows only, as the division drops a row that is cut off. With rows of 16 pixels this is
    // 7, so END shows row 23 at the top and selects row 29.
    const int perPage = 120 / tarnwick::user::GetTreeMetrics(tree_).rowHeight;
    // The keys can only scroll if the items do not all fit.
    ASSERT_LT(perPage, 30);

    tarnwick::input::PressKey(VK_END);
    Drain();
    EXPECT_EQ(tarnwick::user::GetTreeTopRow(tree_), 30 - perPage);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[std::size_t(30 - perPage)]);
    TVHITTESTINFO hit{{5, 1}, 0, nullptr};
    SendMessageA(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The point lies in the first line of the window, so the hit must be row 30 - perPage and not
    // row 0.
    EXPECT_EQ(hit.hItem, items[std::size_t(30 - perPage)]) << "clicks find rows below the top row shown";

    tarnwick::input::PressKey(VK_PRIOR);
    Drain();
    // PAGE UP moves by one row less than a page, here to the row that was at the top: with 7 rows,
    // from 29 to 23.
    EXPECT_EQ(Selected(), "item " + std::to_string(29 - (perPage - 1)));
    tarnwick::input::PressKey(VK_HOME);
    Drain();
    EXPECT_EQ(tarnwick::user::GetTreeTopRow(tree_), 0);
}

TEST_F(TreeViewTest, ItemsGoWhereTheyAreInsertedAndAreFoundByTheirRelations)
{
    const HTREEITEM beta = Insert(TVI_ROOT, "beta", false, TVI_SORT, 2);
    Insert(TVI_ROOT, "Alpha", false, TVI_SORT);
    Insert(TVI_ROOT, "gamma", false, TVI_SORT);
    Insert(TVI_ROOT, "alpha2", false, TVI_SORT);
    Insert(TVI_ROOT, "first", false, TVI_FIRST);
    // The handle of an existing sibling serves as the place to insert after, so this one goes
    // behind beta whatever its name.
    Insert(TVI_ROOT, "after beta", false, beta);
    const HTREEITEM child = Insert(beta, "child");
    EXPECT_EQ(Insert(TVI_ROOT, "nowhere", false, child), nullptr) << "inserted after an item that is no sibling";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "Alpha", "alpha2", "+beta", "after beta", "gamma"}));
    // Six top items and one hidden child. The refused insertion has left nothing behind.
    EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 7);

    // An empty expectation means that no item is found, since Text gives an empty string for null.
    // The child's missing next row comes from beta being closed.
    const struct {
        const char* name;
        UINT relation;
        HTREEITEM from;
        std::string expected;
    } relations[] = {
        {"root", TVGN_ROOT, nullptr, "first"},
        {"next sibling", TVGN_NEXT, beta, "after beta"},
        {"previous sibling", TVGN_PREVIOUS, beta, "alpha2"},
        {"first child", TVGN_CHILD, beta, "child"},
        {"first top-level item", TVGN_CHILD, TVI_ROOT, "first"},
        {"parent", TVGN_PARENT, child, "beta"},
        {"no parent above the top level", TVGN_PARENT, beta, ""},
        {"next row skips hidden children", TVGN_NEXTVISIBLE, beta, "after beta"},
        {"a hidden item has no next row", TVGN_NEXTVISIBLE, child, ""},
        {"previous row", TVGN_PREVIOUSVISIBLE, beta, "alpha2"},
        {"last row", TVGN_LASTVISIBLE, nullptr, "gamma"},
        {"no selection yet", TVGN_CARET, nullptr, ""},
    };
    for (const auto& each : relations) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(Text(Next(each.relation, each.from)), each.expected);
    }

    TVITEMA item{};
    // Room for three letters and the closing null, so "beta" is cut to "bet" and still ends
    // properly.
    char small[4];
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = beta;
    item.pszText = small;
    item.cchTextMax = sizeof small;
    EXPECT_TRUE(SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(small, "bet");
    EXPECT_EQ(item.lParam, 2);
    // beta was inserted without a child count, so this 1 comes from the child it was given later.
    EXPECT_EQ(item.cChildren, 1);

    item.mask = TVIF_CHILDREN;
    item.cChildren = I_CHILDRENCALLBACK;
    EXPECT_FALSE(SendMessageA(tree_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item))) << "callbacks are refused";
    TVINSERTSTRUCTA callbackText{};
    callbackText.hParent = TVI_ROOT;
    callbackText.item.mask = TVIF_TEXT;
    // The pointer value -1 is the Win32 mark for text that the parent supplies on request. The
    // tree does not take it and inserts nothing.
    callbackText.item.pszText = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));
    EXPECT_EQ(SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&callbackText)), 0);

    const HWND other = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD, 0, 0, 50, 50, parent_, nullptr, nullptr, nullptr);
    // hItem still names beta of the first tree, so each tree must accept only its own items.
    item.mask = TVIF_PARAM;
    EXPECT_FALSE(SendMessageA(other, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) << "an item of another tree";
    // Only arrows and characters are claimed. RETURN, ESC and TAB stay with the dialog, which is
    // how RETURN in a tree can press the OK button.
    EXPECT_EQ(SendMessageA(tree_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}
