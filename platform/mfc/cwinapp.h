#pragma once

// CWinApp: the one application object, its start-up, settings and commands; its message box;
// and CWaitCursor, the hourglass.

#include "platform/mfc/cmdline.h"
#include "platform/mfc/cwnd.h"

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_FINDER = 0x000B;

class CWinApp : public CCmdTarget {
public:
    // The program's one application object registers itself; the name is the program file's,
    // without its extension, when none is given.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCTSTR m_pszAppName = nullptr;
    // The program's help page: NAME.html beside the program, or, for an installed program,
    // share/NAME/NAME.html beside its bin folder.
    LPCTSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance();
    // The message loop, for an application whose InitInstance returned TRUE.
    virtual int Run();
    virtual int ExitInstance();

    // The program's settings, in NAME.ini in $XDG_CONFIG_HOME/NAME/ (~/.config/NAME/ when that is
    // not set) unless m_pszProfileName names another file. Writing makes the folder.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // A null value removes the entry.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    LPCTSTR m_pszProfileName = nullptr;

    // Hands each of the program's parameters, after its name, to `rCmdInfo`.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);

    // The classic three-dimensional look of dialog controls, which is the only look here.
    BOOL Enable3dControlsStatic();

    void BeginWaitCursor();
    void EndWaitCursor();

    // Opens the help page in the desktop's browser, and says so when it cannot.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    // The help command's handler: the help page's contents.
    void OnHelp();

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

private:
    CString appName_;
    CString helpPath_;
    CString ProfilePath();
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();

// The program's entry: takes the code page from the environment, runs InitInstance, and runs
// the message loop only when it returns TRUE. Returns the exit code.
int AfxWinMain();

// Shows a message box owned by the active window of the program, captioned with the
// application's name; with no icon asked for, an OK box has the exclamation icon.
int AfxMessageBox(LPCTSTR text, UINT type = 0, UINT helpId = 0);

// An hourglass while any lives; nested ones count.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

namespace tarnwick::mfc {

// How many wait cursors live now.
int WaitCursorCount();

} // namespace tarnwick::mfc
