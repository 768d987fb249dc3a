/*
 * Runs the application from start to exit and gives it settings, help, message boxes and the wait
 * cursor. The CWinApp object must exist before AfxWinMain, which finds it through the currentApp
 * pointer its constructor set, then calls InitInstance and Run. Settings calls each work out the
 * file's path anew and pass it to the private-profile functions. CWinApp's wait cursor members and
 * CWaitCursor share one counter, so their calls nest together.
 */
#include "platform/mfc/cwinapp.h"

#include "platform/base/codepage.h"
#include "platform/base/module.h"
#include "platform/base/profile.h"
#include "platform/crt/splitpath.h"
#include "platform/kernel/process.h"
#include "platform/shell/shellapi.h"
#include "platform/user/msgbox.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Not owned: the latest object constructed is the one registered.
CWinApp* currentApp = nullptr;
int waitCursorCount = 0;

struct ProgramFile {
    CString folder; // with a separator at the end
    CString name;   // without its extension
};

// Splits the running program's own path; both parts are empty when the path cannot be had.
ProgramFile ProgramFileParts()
{
    char path[MAX_PATH];
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0)
        return {};
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char name[_MAX_FNAME];
    _splitpath(path, drive, dir, name, nullptr);
    return {CString(drive) + dir, CString(name)};
}

CString HelpPagePath(const ProgramFile& program)
{
    const CString beside = program.folder + program.name + ".html";
    const CString installed = program.folder + "../share/" + program.name + "/" + program.name + ".html";
    // For folder /opt/demo/bin/ and name demo, the candidates are /opt/demo/bin/demo.html and
    // /opt/demo/bin/../share/demo/demo.html. The second is chosen only when it exists and the
    // first does not; with neither, the first is returned, so there is still a path to name in
    // WinHelp's message.
    if (access(beside, F_OK) != 0 && access(installed, F_OK) == 0)
        return installed;
    return beside;
}

void ShowCursorForCount()
{
    SetCursor(LoadCursorA(nullptr, waitCursorCount > 0 ? IDC_WAIT : IDC_ARROW));
}

void BeginWait()
{
    ++waitCursorCount;
    ShowCursorForCount();
}

void EndWait()
{
    // An end without a begin is ignored; a negative count would swallow the next begin.
    if (waitCursorCount > 0)
        --waitCursorCount;
    ShowCursorForCount();
}

} // namespace

CWinApp::CWinApp(LPCTSTR appName)
{
    const ProgramFile program = ProgramFileParts();
    appName_ = appName != nullptr ? CString(appName) : program.name;
    // This pointer, like m_pszHelpFilePath below, points into a member string, so that string must
    // not change while the pointer is in use. A name passed in alters the caption and settings
    // path, but the help page still follows the program file's name.
    m_pszAppName = appName_;
    helpPath_ = HelpPagePath(program);
    m_pszHelpFilePath = helpPath_;
    currentApp = this;
}

CWinApp::~CWinApp()
{
    // An object that has since been replaced by a newer one must not unregister it.
    if (currentApp == this)
        currentApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG message;
    // GetMessageA answers 0 for WM_QUIT, which ends the loop. The exit code is then whatever
    // ExitInstance returns, not the quit message's parameter.
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::Enable3dControlsStatic()
{
    return TRUE;
}

CString CWinApp::ProfilePath()
{
    if (m_pszProfileName != nullptr)
        return m_pszProfileName;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    CString folder;
    // Only an absolute path is accepted; a relative or empty one falls back to HOME. With HOME as
    // /home/user and the name demo, the result is /home/user/.config/demo/demo.ini.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = CString(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/" + appName_ + "/" + appName_ + ".ini";
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, ProfilePath());
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    const std::filesystem::path path(static_cast<LPCSTR>(ProfilePath()));
    std::error_code error;
    // The error_code overload keeps a failure from throwing. The code is not examined: a folder
    // that could not be made shows in the result of the write below.
    std::filesystem::create_directories(path.parent_path(), error);
    return WritePrivateProfileStringA(lpszSection, lpszEntry, std::to_string(nValue).c_str(), path.c_str());
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    // A value as long as any path the program keeps.
    CString strValue;
    // The buffer's 4096 bytes include the terminator, so a value holds at most 4095. The count
    // returned leaves the terminator out, and ReleaseBuffer needs it to shrink the text from 4096
    // bytes to the value.
    const DWORD nCopied = GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, strValue.GetBuffer(4096), 4096, ProfilePath());
    strValue.ReleaseBuffer(int(nCopied));
    return strValue;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    const std::filesystem::path path(static_cast<LPCSTR>(ProfilePath()));
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, path.c_str());
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const int count = tarnwick::ProgramArgumentCount();
    bool flags = true;
    // Index 0 is the program itself. The parameters "-x -- -y" lead to two calls: "x" as a flag,
    // then "-y" as a plain parameter marked last. A second "--" is passed on as plain too.
    for (int index = 1; index < count; ++index) {
        LPCTSTR param = tarnwick::ProgramArgument(index);
        const BOOL last = index + 1 == count ? TRUE : FALSE;
        if (flags && std::string_view(param) == "--") {
            flags = false;
            continue;
        }
        if (flags && param[0] == '-')
            rCmdInfo.ParseParam(param + 1, TRUE, last);
        else
            rCmdInfo.ParseParam(param, FALSE, last);
    }
}

void CWinApp::BeginWaitCursor()
{
    BeginWait();
}

void CWinApp::EndWaitCursor()
{
    EndWait();
}

// Both arguments are ignored, so whatever topic is asked for, the same page opens.
void CWinApp::WinHelp(DWORD_PTR, UINT)
{
    const HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(owner, "open", m_pszHelpFilePath, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteA returns a status dressed as a handle: values above 32 mean success.
    if (result <= 32)
        AfxMessageBox("Help is not available: the help page " + CString(m_pszHelpFilePath) + " cannot be opened.",
                      MB_OK | MB_ICONINFORMATION);
}

void CWinApp::OnHelp()
{
    WinHelp(0, HELP_FINDER);
}

const MessageMap* CWinApp::GetThisMessageMap()
{
    // Built once, on the first call. The base pointer lets the search go on in CCmdTarget's map
    // when no entry here matches.
    static const MessageMap map{CCmdTarget::GetThisMessageMap(), {
        MapCommand(ID_HELP, &CWinApp::OnHelp),
    }};
    return &map;
}

const MessageMap* CWinApp::GetMessageMap() const
{
    return GetThisMessageMap();
}

CWinApp* AfxGetApp()
{
    return currentApp;
}

HINSTANCE AfxGetResourceHandle()
{
    return tarnwick::ProgramModule();
}

HINSTANCE AfxGetInstanceHandle()
{
    return tarnwick::ProgramModule();
}

int AfxWinMain()
{
    // Set before InitInstance, so that text handled during start-up is already read in the right
    // code page.
    tarnwick::InitCodePageFromEnvironment();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    // A refused start still goes through ExitInstance, which supplies the exit code.
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    // A type of 0 is a plain OK box and gets the icon; a Yes/No box without an icon stays without
    // one.
    if ((type & MB_ICONMASK) == 0 && ((type & MB_TYPEMASK) == MB_OK || (type & MB_TYPEMASK) == MB_OKCANCEL))
        type |= MB_ICONEXCLAMATION;
    HWND owner = GetActiveWindow();
    CWinApp* app = AfxGetApp();
    // With no active window, the main window becomes the owner if there is one; otherwise the box
    // has none.
    if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr)
        owner = app->m_pMainWnd->GetSafeHwnd();
    const char* caption = app != nullptr ? app->m_pszAppName : nullptr;
    return MessageBoxA(owner, text, caption, type);
}

CWaitCursor::CWaitCursor()
{
    BeginWait();
}

CWaitCursor::~CWaitCursor()
{
    EndWait();
}

void CWaitCursor::Restore()
{
    // Sets the cursor again after other code has changed it, without touching the count.
    ShowCursorForCount();
}

namespace tarnwick::mfc {

int WaitCursorCount()
{
    return waitCursorCount;
}

} // namespace tarnwick::mfc
