/*
 * Turns the command line into either a window session or a single console action. InitInstance
 * parses the arguments and hands them to ProcessShellCommand, which lets only a dialog request
 * through; help, version, check, apply, undo and usage errors are carried out there. Both routes
 * return FALSE from InitInstance, so no message loop follows, and the result travels in
 * m_nExitCode to ExitInstance.
 */
#include "app/TarnwickApp.h"

#include "app/ApplyCommand.h"
#include "app/CheckCommand.h"
#include "app/UndoCommand.h"
#include "app/TarnwickDlg.h"
#include "resources/resource.h"

#include <cstdio>

namespace {

CString UsageLine(LPCTSTR pszName)
{
    // The first operand has to be a CString, as two plain character pointers cannot be added. For
    // a name "abc" the line is "Usage: abc [FOLDER]" with its newline.
    return CString("Usage: ") + pszName + " [FOLDER]\n";
}

} // namespace

CTarnwickApp::CTarnwickApp()
    : CWinApp(nullptr)
    , m_nExitCode(0)
{
}

CTarnwickApp::~CTarnwickApp() = default;

const MessageMap* CTarnwickApp::GetThisMessageMap()
{
    // Built on the first call and kept for the life of the program, so the pointer returned stays
    // valid. Commands without an entry here are looked up in the CWinApp map it is chained to.
    static const MessageMap map{CWinApp::GetThisMessageMap(), {
        MapCommand(ID_HELP, &CWinApp::OnHelp),
    }};
    return &map;
}

const MessageMap* CTarnwickApp::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CTarnwickApp::InitInstance()
{
    CTarnwickCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    Enable3dControlsStatic();

    // Console actions have already returned, so only a window run changes its current folder. With
    // no folder given nothing changes, and one that cannot be opened is reported without ending
    // the program.
    if (!cmdInfo.m_strFileName.IsEmpty() && !SetCurrentDirectoryA(cmdInfo.m_strFileName))
        AfxMessageBox("The folder \"" + cmdInfo.m_strFileName + "\" cannot be opened. Tarnwick starts on the current folder.");

    CTarnwickDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog lives on this function's stack, so the pointer is cleared before it goes; WinHelp
    // reads the same member and takes null for no window.
    m_pMainWnd = nullptr;

    // The dialog has closed: FALSE ends the program without a message loop.
    return FALSE;
}

BOOL CTarnwickApp::IsDialogRequested()
{
    // Parses into an object of its own and only looks at the action, so asking runs no command and
    // leaves m_nExitCode alone.
    CTarnwickCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    return cmdInfo.m_nAction == CTarnwickCommandLineInfo::runDialog;
}

void CTarnwickApp::WinHelp(DWORD_PTR, UINT)
{
    const HWND hWnd = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
    const auto nResult = reinterpret_cast<INT_PTR>(ShellExecuteA(hWnd, "open", m_pszHelpFilePath, nullptr, nullptr,
                                                                 SW_SHOWNORMAL));
    // ShellExecute reports success as a value above 32. A result of 31, no program associated with
    // the file, therefore goes on to the message box.
    if (nResult > 32)
        return;
    // No browser could show the page: the same text, in a box.
    CString strHelp;
    strHelp.LoadString(IDS_HELP);
    AfxMessageBox(strHelp, MB_OK | MB_ICONINFORMATION);
}

int CTarnwickApp::ExitInstance()
{
    // Stays 0 after a window session, help or version. When RunCheck returns 1, that 1 is stored
    // and comes out here.
    return m_nExitCode;
}

BOOL CTarnwickApp::ProcessShellCommand(const CTarnwickCommandLineInfo& cmdInfo)
{
    // TRUE means that the window should open, FALSE that the run is over. There is no default
    // case: an action added without one would print nothing and end with the exit code unchanged.
    switch (cmdInfo.m_nAction) {
    case CTarnwickCommandLineInfo::runDialog:
        return TRUE;
    case CTarnwickCommandLineInfo::showHelp:
        std::fputs(UsageLine(m_pszAppName), stdout);
        std::fputs("Lists the files below FOLDER (the current folder when none is given) whose names are longer\n"
                   "than a limit in bytes, and renames them in place.\n"
                   "\n"
                   "  --help     show this text and exit\n"
                   "  --version  show the version and exit\n"
                   "\n"
                   "Checking a tree for where it is going, without a window:\n"
                   "  " + CString(m_pszAppName) + " --check FOLDER [--for PROFILE] [--limit N] [--into DESTINATION]\n"
                   "lists every file and folder below FOLDER that the destination refuses, as CSV on\n"
                   "standard output.\n"
                   "  --for PROFILE       bytes (names longer than --limit bytes, the default), windows,\n"
                   "                      onedrive, fat, encrypted or mac\n"
                   "  --limit N           the longest name, in the destination's units (bytes, UTF-16\n"
                   "                      units or characters); the destination's own unless given\n"
                   "  --into DESTINATION  the folder FOLDER goes into there, which counts in every path\n"
                   "                      (windows: C:\\Users\\me\\Documents\\, onedrive: Documents/)\n"
                   "  --plan              write the plan of renames that fixes what is found instead: each\n"
                   "                      row's new_name filled in, the folders to shorten for paths too\n"
                   "                      long, and the columns that tell which file each row is about\n"
                   "  --replacement C     with --plan, what stands for a refused character (_ by default)\n"
                   "It exits with 0 when nothing was found, 1 when something was, 2 for a command line\n"
                   "it cannot understand and 3 when FOLDER cannot be read.\n"
                   "\n"
                   "  " + CString(m_pszAppName) + " --apply PLAN.csv\n"
                   "renames as the plan says, also after new names were edited in it (an empty one leaves\n"
                   "its file alone), never replacing anything; a file changed since the plan is skipped\n"
                   "with its reason. It exits with 0 when every row was done, 1 when some were skipped.\n"
                   "\n"
                   "  " + CString(m_pszAppName) + " --undo\n"
                   "renames the last batch of renames back, as Ctrl+Z in the window does (also those of\n"
                   "--apply), and exits with 0 when every one was undone, 1 when some were left as they are.\n",
                   stdout);
        break;
    case CTarnwickCommandLineInfo::showVersion: {
        CString strVersion;
        strVersion.LoadString(IDS_VERSION);
        std::fputs(CString(m_pszAppName) + " " + strVersion + "\n", stdout);
        break;
    }
    case CTarnwickCommandLineInfo::runCheck:
        m_nExitCode = RunCheck(cmdInfo);
        break;
    case CTarnwickCommandLineInfo::runApply:
        m_nExitCode = RunApply(cmdInfo.m_strPlanFile);
        break;
    case CTarnwickCommandLineInfo::runUndo:
        m_nExitCode = RunUndo();
        break;
    case CTarnwickCommandLineInfo::usageError:
        // Goes to stderr, so that output redirected from stdout never receives the message.
        std::fputs(CString(m_pszAppName) + ": " + cmdInfo.m_strError + "\n" + UsageLine(m_pszAppName) + "Try '"
                       + m_pszAppName + " --help' for more information.\n",
                   stderr);
        // As for any command-line tool.
        m_nExitCode = g_nCheckUsage;
        break;
    }
    // Pushes out what the actions left in the stdout buffer before the program starts to close.
    std::fflush(stdout);
    return FALSE;
}
