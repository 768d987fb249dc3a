/*
 * Runs a modal dialog holding one drop-down list and checks CComboBox as the data exchange
 * attaches it. The fixture registers the dialog template, the dialog adds its strings, and the
 * first exchange then selects the one that m_nChoice names. Each test lines up its checks and keys
 * on the driver before DoModal, and reads m_nChoice once OK has closed the dialog.
 */
#include "platform/mfc/afxwin.h"
#include "tests/support/WindowTest.h"

#include <string>

namespace {

enum { kTemplate = 211, kCombo = 1015 };

class CComboDlg : public CDialog {
public:
    CComboDlg()
        : CDialog(kTemplate)
    {
    }
    CComboBox m_combo;
    int m_nChoice = 1;

protected:
    BOOL OnInitDialog() override
    {
        // The strings are there before the first exchange selects one of them.
        for (const char* each : {"Windows", "Linux", "macOS"})
            ::SendMessageA(::GetDlgItem(m_hWnd, kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(each));
        // The base class runs the first exchange, which attaches m_combo. Until then the combo is
        // reached through its window handle, as above.
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, kCombo, m_combo);
        // Works both ways: it selects m_nChoice when the dialog opens and stores the selected
        // index there on OK.
        DDX_CBIndex(exchange, kCombo, m_nChoice);
    }
};

class CComboBoxTest : public tarnwick::test::WindowTest {
protected:
    CComboBoxTest()
    {
        DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        dialog.cx = 200;
        dialog.cy = 80;
        dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
        // The combo's height of 60 includes its dropped list. OK is the default button, so Return
        // presses it.
        dialog.items = {
            {kCombo, "ComboBox", "", 7, 7, 100, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0},
            {IDOK, "Button", "OK", 120, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        };
        tarnwick::user::RegisterDialogTemplate(kTemplate, dialog);
    }
    CWinApp app_{"combos"};
    CComboDlg dialog_;
};

} // namespace

TEST_F(CComboBoxTest, WrapsTheComboAttachedByTheExchange)
{
    driver_.Then("the exchange selected the member's index; fill and read the combo", [&] {
        CComboBox& combo = dialog_.m_combo;
        ASSERT_EQ(combo.m_hWnd, GetDlgItem(dialog_.m_hWnd, kCombo));
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(combo.GetCount(), 3);
        // The list grows to Windows, Linux, macOS, BeOS. Amiga goes in at 0 and index 1, now
        // Windows, is deleted, which leaves Amiga, Linux, macOS, BeOS: four strings, with macOS at
        // 2 and BeOS at 3.
        EXPECT_EQ(combo.AddString("BeOS"), 3);
        EXPECT_EQ(combo.InsertString(0, "Amiga"), 0);
        EXPECT_EQ(combo.DeleteString(1), 4);
        EXPECT_EQ(combo.SetItemData(3, 77), TRUE);
        EXPECT_EQ(combo.GetItemData(3), 77u);
        // Starting at -1 searches from the first string, and the match ignores case.
        EXPECT_EQ(combo.FindStringExact(-1, "beos"), 3);
        CString text;
        combo.GetLBText(2, text);
        EXPECT_EQ(text, "macOS");
        combo.GetLBText(9, text);
        EXPECT_TRUE(text.IsEmpty()) << "an index out of range reads nothing";
        EXPECT_EQ(combo.GetLBTextLen(9), CB_ERR);
        combo.ShowDropDown();
        EXPECT_TRUE(combo.GetDroppedState());
        combo.ShowDropDown(FALSE);
        EXPECT_EQ(combo.SetCurSel(2), 2);
    });
    // Down moves the selection from 2, set at the end of the step above, to 3, and Return presses
    // OK.
    driver_.Key(VK_DOWN).Key(VK_RETURN);
    EXPECT_EQ(dialog_.DoModal(), IDOK);
    EXPECT_EQ(dialog_.m_nChoice, 3) << "OK read the selection back into the member";
}

TEST_F(CComboBoxTest, ResetContentLeavesNothingSelected)
{
    driver_.Then("", [&] {
        dialog_.m_combo.ResetContent();
        EXPECT_EQ(dialog_.m_combo.GetCount(), 0);
    });
    driver_.Key(VK_RETURN);
    EXPECT_EQ(dialog_.DoModal(), IDOK);
    // With no selection the exchange on OK stores -1, replacing the initial 1.
    EXPECT_EQ(dialog_.m_nChoice, -1);
}
