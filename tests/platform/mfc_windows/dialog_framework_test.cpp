/*
 * Drives a small dialog with scripted input and checks how the framework routes messages,
 * exchanges data, and starts and ends a program. A dialog test first queues its steps on driver_
 * and then calls DoModal or AfxWinMain, during which they run. Handlers of CTestDlg and TestApp
 * append to lists that the tests read afterwards to judge order. The fixture's constructor
 * registers the template that its own dialog and the one made in InitInstance share.
 */
#include "platform/base/module.h"
#include "platform/mfc/afxwin.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <vector>

using tarnwick::input::kShift;

namespace {

enum { kTemplate = 200, kLabel = 300, kFolder = 301, kLimit = 302, kGo = 303 };

void RegisterTestTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.caption = "Framework";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    // The two edits and the button are tab stops, the label is not, so the focus starts in the
    // folder field. Go is the default button, which is why Return triggers it in the tests.
    dialog.items = {
        {kLabel, "Static", "Label", 7, 7, 50, 8, WS_VISIBLE, 0},
        {kFolder, "Edit", "", 7, 20, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {kLimit, "Edit", "", 7, 36, 40, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {kGo, "Button", "&Go", 120, 20, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    };
    tarnwick::user::RegisterDialogTemplate(kTemplate, dialog);
}

// Paints itself and lets its window handle everything else.
class CLabel : public CWnd {
public:
    int paints = 0;

protected:
    static const MessageMap* GetThisMessageMap()
    {
        // A map names its base class's map first and then its own entries, so a message without an
        // entry here falls back to CWnd. The static is built once, and its address stays valid for
        // the returned pointer.
        static const MessageMap map{CWnd::GetThisMessageMap(), {MapMessage(WM_PAINT, &CLabel::OnPaint)}};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    void OnPaint()
    {
        ++paints;
        // Marks the area as painted. Without it the window would stay due for painting and
        // WM_PAINT would keep coming.
        ValidateRect(m_hWnd, nullptr);
    }
};

class CTestDlg : public CDialog {
public:
    CTestDlg()
        : CDialog(kTemplate)
    {
    }

    CString m_strFolder = "start";
    UINT m_nLimit = 5;
    CLabel m_label;
    std::vector<std::string> events;
    BOOL goResult = TRUE;

    // Returning TRUE consumes the key before the focused control sees it. Other messages must go
    // on to the base class, or the dialog's own keys would stop working.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_KEYDOWN && message->wParam == VK_F2) {
            events.push_back("F2 taken");
            return TRUE;
        }
        return CDialog::PreTranslateMessage(message);
    }

protected:
    static const MessageMap* GetThisMessageMap()
    {
        static const MessageMap map{CDialog::GetThisMessageMap(), {
            MapCommand(kGo, &CTestDlg::OnGo),
            MapMessage(WM_SIZE, &CTestDlg::OnSize),
            MapMessage(WM_APP, &CTestDlg::OnApp),
        }};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    // The order matters: the exchange stops at the first field it refuses, so a bad limit leaves
    // m_strFolder already updated and m_nLimit as it was.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, kLabel, m_label);
        DDX_Text(exchange, kFolder, m_strFolder);
        DDX_Text(exchange, kLimit, m_nLimit);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        events.push_back("init");
        return TRUE;
    }

    void OnGo()
    {
        goResult = UpdateData(TRUE);
        events.push_back("go");
        // Posting queues the message instead of calling OnApp, so "go returns" is recorded before
        // "app".
        PostMessage(WM_APP);
        events.push_back("go returns");
    }

    void OnSize(UINT type, int cx, int cy)
    {
        // Lets the window's own handling run first. The suffix added below records whether the Go
        // button existed at that moment.
        Default();
        events.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy)
                         + (GetDlgItem(m_hWnd, kGo) == nullptr ? " before controls" : ""));
    }

    LRESULT OnApp(WPARAM, LPARAM)
    {
        events.push_back("app");
        return 0;
    }
};

class TestApp : public CWinApp {
public:
    TestApp()
        : CWinApp("framework")
    {
    }
    std::vector<std::string> log;

    BOOL InitInstance() override
    {
        CTestDlg dialog;
        // The dialog is local to this function, so the pointer has to be cleared before returning,
        // or ExitInstance would run with it dangling.
        m_pMainWnd = &dialog;
        log.push_back("modal returned " + std::to_string(dialog.DoModal()));
        m_pMainWnd = nullptr;
        return FALSE;
    }

    int ExitInstance() override
    {
        log.push_back("exit");
        return 4;
    }
};

class FrameworkTest : public tarnwick::test::WindowTest {
protected:
    FrameworkTest() { RegisterTestTemplate(); }

    // Reads from the active window, so it works in a step that runs while the dialog is up. Text
    // beyond 63 characters would be cut.
    static std::string Text(int id)
    {
        char text[64];
        GetDlgItemTextA(GetActiveWindow(), id, text, sizeof text);
        return text;
    }

    TestApp app_;
    CTestDlg dialog_;
};

} // namespace

TEST_F(FrameworkTest, TheFirstExchangeFillsTheFieldsAndAttachesControls)
{
    driver_.Then("look", [&] {
        EXPECT_EQ(Text(kFolder), "start");
        EXPECT_EQ(Text(kLimit), "5");
        EXPECT_EQ(dialog_.m_label.m_hWnd, GetDlgItem(dialog_.m_hWnd, kLabel));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFolder);
        char text[16];
        // The label's map handles WM_PAINT alone, so the request for its text passes through to
        // the original static control, which answers with the five letters of "Label".
        EXPECT_EQ(GetWindowTextA(dialog_.m_label.m_hWnd, text, sizeof text), 5) << "the old procedure still answers";
    }).Key(VK_ESCAPE);
    EXPECT_EQ(dialog_.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog_.m_hWnd, nullptr);
    EXPECT_EQ(dialog_.m_label.m_hWnd, nullptr) << "detached when its window went";
    EXPECT_GT(dialog_.m_label.paints, 0) << "the attached object paints the label";
}

TEST_F(FrameworkTest, SizeReachesTheObjectBeforeTheControlsExist)
{
    driver_.Key(VK_ESCAPE);
    dialog_.DoModal();
    ASSERT_GE(dialog_.events.size(), 2u);
    // The template's size is in dialog units, a quarter of the character width and an eighth of
    // its height. With a 7 by 13 cell, 200 * 7 / 4 = 350 and 80 * 13 / 8 = 130.
    EXPECT_EQ(dialog_.events[0], "size 0 350x130 before controls");
    EXPECT_EQ(dialog_.events[1], "init");
}

TEST_F(FrameworkTest, ARefusedLimitShowsTheMessageAndKeepsTheOldValue)
{
    // Typing replaces what each field held, since its text is selected when the focus arrives.
    // Return then presses Go, whose UpdateData refuses "12a" and shows the message box that the
    // next step answers.
    driver_.Type("new folder").Key(VK_TAB).Type("12a").Key(VK_RETURN)
        .AnswerMessageBox()
        .Then("the limit field has the focus and its text selected", [&] {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), kLimit);
            const auto selection = DWORD(SendMessageA(GetFocus(), EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(selection), 0);
            // EM_GETSEL packs the start in the low word and the end in the high word; 0 to 3
            // covers all of "12a".
            EXPECT_EQ(HIWORD(selection), 3);
        })
        .Key(VK_ESCAPE);
    dialog_.DoModal();
    ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver_.MessageBoxes()[0].text, "Please enter a positive integer.");
    EXPECT_EQ(driver_.MessageBoxes()[0].caption, "framework");
    EXPECT_EQ(driver_.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(dialog_.goResult);
    EXPECT_EQ(dialog_.m_nLimit, 5u);
    EXPECT_EQ(dialog_.m_strFolder, "new folder") << "the folder, exchanged first, is taken";
}

TEST_F(FrameworkTest, APostedMessageRunsAfterTheHandlerReturns)
{
    driver_.Key(VK_RETURN).Key(VK_ESCAPE);
    dialog_.DoModal();
    // Earlier entries depend on sizing and startup, so just the last three are compared. Escape
    // adds none of its own.
    const std::vector<std::string> tail(dialog_.events.end() - 3, dialog_.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"go", "go returns", "app"}));
    EXPECT_TRUE(dialog_.goResult);
}

TEST_F(FrameworkTest, PreTranslateMessageSeesKeysFirst)
{
    driver_.Key(VK_F2).Key(VK_ESCAPE);
    dialog_.DoModal();
    EXPECT_EQ(dialog_.events.back(), "F2 taken");
}

TEST_F(FrameworkTest, HelpKeyReachesTheApplicationsHelpCommand)
{
    driver_.Key(VK_F1, kShift) // not the help key
        .Key(VK_F1)
        .AnswerMessageBox()
        .Key(VK_ESCAPE);
    dialog_.DoModal();
    // Both key presses have run by now, so a single box shows that Shift+F1 opened none.
    ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
    // No opener is asked: there is no help page beside the test program.
    EXPECT_NE(driver_.MessageBoxes()[0].text.find("the help page " + std::string(app_.m_pszHelpFilePath) + " cannot be opened"),
              std::string::npos)
        << driver_.MessageBoxes()[0].text;
    EXPECT_TRUE(std::string(app_.m_pszHelpFilePath).ends_with("/test_platform_framework.html")) << app_.m_pszHelpFilePath;
}

TEST_F(FrameworkTest, InitInstanceReturningFalseEndsTheProgramWithoutALoop)
{
    driver_.Close();
    EXPECT_EQ(AfxWinMain(), 4);
    // Closing the dialog gives 2, the value of IDCANCEL. InitInstance then returns FALSE, so no
    // message loop starts, but ExitInstance still runs and its 4 becomes the program's result.
    EXPECT_EQ(app_.log, (std::vector<std::string>{"modal returned 2", "exit"}));
    EXPECT_TRUE(driver_.Finished());
}

TEST_F(FrameworkTest, WaitCursorsNest)
{
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // The checks below tell the cursors apart by handle, so they would prove nothing if the two
    // were equal.
    ASSERT_NE(wait, arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        EXPECT_EQ(driver_.Cursor(), tarnwick::display::CursorKind::Wait);
        {
            // The inner object is destroyed at the closing brace. It must not bring back the arrow
            // while the outer one is alive; that happens when the outer one ends.
            CWaitCursor inner;
        }
        EXPECT_EQ(GetCursor(), wait) << "the outer one still lives";
        EXPECT_EQ(driver_.Cursor(), tarnwick::display::CursorKind::Wait) << "the outer one still lives";
    }
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(driver_.Cursor(), tarnwick::display::CursorKind::Arrow);
}

TEST(CStringResources, LoadStringReadsTheStringTable)
{
    tarnwick::user::RegisterString(102, "Tarnwick");
    // Starts with other text to show that a successful load replaces it rather than appending.
    CString title("old");
    EXPECT_TRUE(title.LoadString(102));
    EXPECT_EQ(title, "Tarnwick");
    EXPECT_FALSE(title.LoadString(9999));
    EXPECT_EQ(title, "Tarnwick") << "a missing string changes nothing";
}
