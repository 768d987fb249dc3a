#include "app/TarnwickApp.h"

#include "app/TarnwickDlg.h"

CTarnwickApp::CTarnwickApp()
    : CWinApp(nullptr)
{
}

CTarnwickApp::~CTarnwickApp() = default;

const MessageMap* CTarnwickApp::GetThisMessageMap()
{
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
    Enable3dControlsStatic();

    CTarnwickDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // The dialog has closed: FALSE ends the program without a message loop.
    return FALSE;
}
