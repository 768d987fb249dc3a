#include "platform/mfc/cwinapp.h"

#include "platform/base/codepage.h"
#include "platform/base/module.h"
#include "platform/crt/splitpath.h"
#include "platform/kernel/process.h"
#include "platform/user/msgbox.h"

namespace {

CWinApp* g_app = nullptr;
int g_waitCursors = 0;

CString ProgramName()
{
    char path[MAX_PATH];
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0)
        return CString();
    char name[_MAX_FNAME];
    _splitpath(path, nullptr, nullptr, name, nullptr);
    return CString(name);
}

void ShowCursorForCount()
{
    SetCursor(LoadCursorA(nullptr, g_waitCursors > 0 ? IDC_WAIT : IDC_ARROW));
}

void BeginWait()
{
    ++g_waitCursors;
    ShowCursorForCount();
}

void EndWait()
{
    if (g_waitCursors > 0)
        --g_waitCursors;
    ShowCursorForCount();
}

} // namespace

CWinApp::CWinApp(LPCTSTR appName)
{
    appName_ = appName != nullptr ? CString(appName) : ProgramName();
    m_pszAppName = appName_;
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG message;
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

void CWinApp::BeginWaitCursor()
{
    BeginWait();
}

void CWinApp::EndWaitCursor()
{
    EndWait();
}

void CWinApp::OnHelp()
{
    const CString text = "Help is not available: there is no help file " + appName_ + ".HLP.";
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

const MessageMap* CWinApp::GetThisMessageMap()
{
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
    return g_app;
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
    tarnwick::InitCodePageFromEnvironment();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    if ((type & MB_ICONMASK) == 0 && ((type & MB_TYPEMASK) == MB_OK || (type & MB_TYPEMASK) == MB_OKCANCEL))
        type |= MB_ICONEXCLAMATION;
    HWND owner = GetActiveWindow();
    CWinApp* app = AfxGetApp();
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
    ShowCursorForCount();
}

namespace tarnwick::mfc {

int WaitCursorCount()
{
    return g_waitCursors;
}

} // namespace tarnwick::mfc
