#include "tests/app/TarnwickFixture.h"

#include <functional>

using tarnwick::test::Row;
using tarnwick::test::TarnwickTest;

namespace {

// The main dialog with a search that looks at its progress and its queue at every step of the
// walk (entering a folder, finding a file), so that a test says exactly when the person acts.
class CWatchedDlg : public CTarnwickDlg {
public:
    CWatchedDlg() { m_dwProgressInterval = 0; }
};

class SearchProgressTest : public TarnwickTest {
protected:
    // One folder of five long names: the walk looks once as it enters it, then after each name.
    SearchProgressTest()
    {
        for (int i = 0; i < 5; ++i)
            tree_.AddFile("a long file name " + std::to_string(i));
    }

    void RunWatched()
    {
        driver_.Key(VK_ESCAPE);
        CWatchedDlg dialog;
        dialog.DoModal();
    }

    // A step at the walk's next look that does nothing, as a person who only watches.
    void Watch(const std::string& what, std::function<void()> check = [] {})
    {
        driver_.WhileBusy().Then(what, std::move(check));
    }

    // A search of the folder, watched until the walk has found its first name: what the next
    // step does happens as the walk finds the second.
    void SearchUntilTheSecondName()
    {
        Search(tree_.path(), "3");
        Watch("as the walk enters the folder");
        Watch("after the first name");
    }
};

// What a person does while the walk runs.
struct Act {
    const char* name;
    std::function<void(tarnwick::display::ScriptedDriver&)> steps;
};

TEST_F(SearchProgressTest, TheCaptionShowsTheFolderAndTheCountWhileGoReadsStop)
{
    std::string first;
    std::string second;
    std::string goWhileSearching;
    tarnwick::display::CursorKind cursor = tarnwick::display::CursorKind::Arrow;
    std::string goAfter;
    Search(tree_.path(), "3");
    Watch("as the walk enters the folder", [&] {
        first = Text(Item(IDC_FOUND_FILES));
        goWhileSearching = Text(Item(IDC_GO));
        cursor = driver_.Cursor();
    });
    Watch("after the first name", [&] { second = Text(Item(IDC_FOUND_FILES)); });
    driver_.Then("read GO! after the search", [&] { goAfter = Text(Item(IDC_GO)); });
    RunWatched();
    EXPECT_EQ(first, " Found so far: 0 (ESC or Stop ends the search) - searching " + Folder() + " ");
    EXPECT_EQ(second, " Found so far: 1 (ESC or Stop ends the search) - searching " + Folder() + " ");
    EXPECT_EQ(goWhileSearching, "Stop");
    EXPECT_EQ(cursor, tarnwick::display::CursorKind::Wait);
    EXPECT_EQ(goAfter, "&GO!");
}

TEST_F(SearchProgressTest, EscOrStopEndsTheWalkAndKeepsTheRowsFoundSoFar)
{
    const Act cases[] = {
        {"ESC", [](auto& driver) { driver.WhileBusy().Key(VK_ESCAPE); }},
        {"a click on Stop", [](auto& driver) { driver.WhileBusy().Click(IDC_GO); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> stopped;
        std::string caption;
        std::vector<Row> full;
        std::string fullCaption;
        SearchUntilTheSecondName();
        c.steps(driver_);
        driver_.Then("read the stopped search", [&] {
            stopped = Rows();
            caption = Text(Item(IDC_FOUND_FILES));
        });
        driver_.Click(IDC_GO);
        driver_.Then("read the whole search", [&] {
            full = Rows();
            fullCaption = Text(Item(IDC_FOUND_FILES));
        });
        RunWatched();
        ASSERT_EQ(full.size(), 5u);
        EXPECT_EQ(stopped, std::vector<Row>(full.begin(), full.begin() + 2)) << "the rows the walk met first, in its order";
        EXPECT_EQ(caption, " Found files: 2 (2 still over the limit) - the search was stopped ");
        EXPECT_EQ(fullCaption, " Found files: 5 (5 still over the limit) ");
        EXPECT_TRUE(driver_.MessageBoxes().empty());
    }
}

// The close box is a person's wish to be done: the walk ends at once, and then the window.
TEST_F(SearchProgressTest, TheCloseBoxEndsTheWalkAndThenTheWindow)
{
    SearchUntilTheSecondName();
    driver_.WhileBusy().Close();
    CWatchedDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver_.Finished());
}

TEST_F(SearchProgressTest, InputWhileTheWalkRunsNeverReachesTheDialog)
{
    const Act cases[] = {
        {"RETURN, a second GO!", [](auto& driver) { driver.WhileBusy().Key(VK_RETURN); }},
        {"typing into the limit", [](auto& driver) { driver.WhileBusy().Type("99"); }},
        {"a click on Browse", [](auto& driver) { driver.WhileBusy().Click(IDC_BROWSE); }},
        {"a click on a found row's name, then F2",
         [](auto& driver) {
             driver.WhileBusy().Then("click the first row", [] {
                 const HWND list = Item(IDC_RESULTS);
                 RECT label{LVIR_LABEL, 0, 0, 0};
                 ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label)));
                 tarnwick::input::Click(list, {label.left + 2, (label.top + label.bottom) / 2});
             });
             driver.WhileBusy().Key(VK_F2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows;
        std::string limit;
        std::string caption;
        HWND editor = nullptr;
        SearchUntilTheSecondName();
        c.steps(driver_);
        driver_.Then("read the dialog", [&] {
            rows = Rows();
            limit = Text(Item(IDC_LIMIT));
            caption = Text(Item(IDC_FOUND_FILES));
            editor = reinterpret_cast<HWND>(SendMessageA(Item(IDC_RESULTS), LVM_GETEDITCONTROL, 0, 0));
        });
        RunWatched();
        EXPECT_EQ(rows.size(), 5u);
        EXPECT_EQ(limit, "3");
        EXPECT_EQ(caption, " Found files: 5 (5 still over the limit) ");
        EXPECT_EQ(editor, nullptr);
        EXPECT_TRUE(driver_.MessageBoxes().empty());
    }
}

// At each look the display has been told of every row the caption counts, and the Name column
// fits the names found so far: the rows are never shown fewer than counted, nor cut short.
TEST_F(SearchProgressTest, TheRowsTheCaptionCountsAreShownWithTheirNamesWhole)
{
    struct Look {
        std::string caption;
        int rows = 0;
        bool shown = false;     // the list told the display of a change since the last look
        int nameWidth = 0;      // pixels, the Name column's
        int widestName = 0;     // pixels, the widest name listed, with the cell's margins
    };
    std::vector<Look> looks(3);
    Search(tree_.path(), "3");
    Watch("as the walk enters the folder", [this] { driver_.ClearChanges(); });
    for (Look& look : looks)
        Watch("after a name", [this, &look] {
            const HWND list = Item(IDC_RESULTS);
            look.caption = Text(Item(IDC_FOUND_FILES));
            look.rows = tarnwick::user::GetListRowCount(list);
            for (const tarnwick::display::SeenChange& change : driver_.Changes())
                look.shown = look.shown || (change.window == list && change.change == tarnwick::display::WindowChange::Content);
            driver_.ClearChanges();
            look.nameWidth = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
            for (int row = 0; row < look.rows; ++row) {
                const std::string name(tarnwick::user::GetListCellText(list, row, 0));
                const int width = int(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(name.c_str())));
                look.widestName = std::max(look.widestName, width + 12);
            }
        });
    RunWatched();
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE("after name " + std::to_string(i + 1));
        EXPECT_EQ(looks[i].rows, int(i) + 1);
        EXPECT_EQ(looks[i].caption,
                  " Found so far: " + std::to_string(i + 1) + " (ESC or Stop ends the search) - searching " + Folder() + " ");
        EXPECT_TRUE(looks[i].shown);
        EXPECT_GE(looks[i].nameWidth, looks[i].widestName);
    }
}

} // namespace
