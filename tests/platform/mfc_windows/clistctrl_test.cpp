/*
 * Exercises CListCtrl on a real list window inside a modal dialog. The fixture registers a
 * template with one list, and the dialog's data exchange binds m_list to that window. The test
 * queues its steps on driver_, and they run while DoModal is active, because the list has no
 * window before that.
 */
#include "platform/mfc/afxwin.h"
#include "tests/support/WindowTest.h"

#include <string>

namespace {

enum { kTemplate = 210, kList = 1014 };

class CListDlg : public CDialog {
public:
    CListDlg()
        : CDialog(kTemplate)
    {
    }
    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kList, m_list); }
};

class CListCtrlTest : public tarnwick::test::WindowTest {
protected:
    // The members are constructed before this body runs; that works because the dialog's
    // constructor just passes on the template's id, and the template must be registered by the
    // time DoModal is called.
    CListCtrlTest()
    {
        DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        dialog.cx = 300;
        dialog.cy = 100;
        dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
        dialog.items = {{kList, "SysListView32", "List1", 7, 7, 280, 80, 0x50810209, 0}};
        tarnwick::user::RegisterDialogTemplate(kTemplate, dialog);
    }
    CWinApp app_{"lists"};
    CListDlg dialog_;
};

} // namespace

TEST_F(CListCtrlTest, WrapsTheListAttachedByTheExchange)
{
    const std::string longName(700, 'n');
    driver_.Then("fill and read the list", [&] {
        CListCtrl& list = dialog_.m_list;
        ASSERT_EQ(list.m_hWnd, GetDlgItem(dialog_.m_hWnd, kList));
        EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, -1, 0), 0);
        EXPECT_EQ(list.InsertColumn(1, "Length", LVCFMT_RIGHT, -1, 1), 1);
        EXPECT_EQ(list.InsertItem(LVIF_TEXT, list.GetItemCount(), "first", 0, 0, 0, 0), 0);
        EXPECT_EQ(list.InsertItem(LVIF_TEXT, list.GetItemCount(), longName.c_str(), 0, 0, 0, 0), 1);
        EXPECT_TRUE(list.SetItemText(1, 1, "700"));
        EXPECT_EQ(std::string(list.GetItemText(1, 0)), longName) << "the whole text, however long";
        EXPECT_EQ(list.GetItemText(1, 1), "700");
        EXPECT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);

        EXPECT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER));
        // 700 letters at 7 pixels each are 4900, far more than the header "Name" needs, so the
        // width must come from the cell.
        EXPECT_GT(list.GetColumnWidth(0), 700 * 7) << "fitted to the widest cell";

        const HWND editor = list.EditLabel(0);
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(list.GetEditControl(), editor);
        // Starting the edit also moved the focus to item 0; before it, the same query gave -1.
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    })
        .Key(VK_ESCAPE) // ends the edit
        .Then("", [&] {
            // The first Escape went to the editor and left the dialog open. The second one, below,
            // closes it with IDCANCEL.
            EXPECT_EQ(dialog_.m_list.GetEditControl(), nullptr);
            EXPECT_TRUE(dialog_.m_list.DeleteAllItems());
            EXPECT_EQ(dialog_.m_list.GetItemCount(), 0);
        })
        .Key(VK_ESCAPE);
    EXPECT_EQ(dialog_.DoModal(), IDCANCEL);
}
