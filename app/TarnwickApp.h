#pragma once

// The application object: the start-up, the choice between the dialog and an answer on the
// console, and F1's help page. The command line itself is read in TarnwickCommandLine.h, and
// the main dialog is CTarnwickDlg.

#include "app/TarnwickCommandLine.h"
#include "platform/mfc/afxwin.h"

// The application object: runs the main dialog and ends the program when it closes.
class CTarnwickApp : public CWinApp {
public:
    CTarnwickApp();
    ~CTarnwickApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    // Whether the program's arguments ask for the dialog; help, the version and a usage error
    // are answered on the console instead, with no window.
    BOOL IsDialogRequested();

protected:
    // Answers --help, --version and a usage error on the console; FALSE when the program is to
    // end without opening its dialog.
    BOOL ProcessShellCommand(const CTarnwickCommandLineInfo& cmdInfo);

    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    int m_nExitCode;
};
