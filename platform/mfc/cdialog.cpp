#include "platform/mfc/cdialog.h"

#include "platform/mfc/cwinapp.h"
#include "platform/user/dialog.h"

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId)
    , m_pParentWnd(parent)
{
}

INT_PTR CDialog::DoModal()
{
    const HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    DIALOGFRAMEWORKA framework;
    // Attached before the window's first message, so that the handlers see the WM_SIZE that
    // arrives while the window is being made.
    framework.attach = [this](HWND window) { SubclassWindow(window); };
    framework.preTranslate = [this](MSG* message) { return WalkPreTranslateTree(message); };
    framework.unendedResult = IDCANCEL;
    return DialogBoxFrameworkA(AfxGetResourceHandle(), MAKEINTRESOURCEA(WORD(m_templateId)), owner, framework);
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::WalkPreTranslateTree(MSG* message)
{
    for (HWND window = message->hwnd; window != nullptr; window = GetAncestor(window, GA_PARENT)) {
        CWnd* object = FromHandlePermanent(window);
        if (object != nullptr && object->PreTranslateMessage(message))
            return TRUE;
        if (window == m_hWnd)
            break;
    }
    return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    return IsDialogMessageA(m_hWnd, message);
}

const MessageMap* CDialog::GetThisMessageMap()
{
    static const MessageMap map{CWnd::GetThisMessageMap(), {
        MapMessage(WM_INITDIALOG, &CDialog::HandleInitDialog),
        MapCommand(IDOK, &CDialog::OkCommand),
        MapCommand(IDCANCEL, &CDialog::CancelCommand),
    }};
    return &map;
}

const MessageMap* CDialog::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const UINT before = GetWindowPlacementCount(m_hWnd);
    const BOOL focusDefault = OnInitDialog();
    // The framework centres a dialog that its handler has neither placed nor shown. A handler
    // that puts it back where it was created has placed it all the same.
    if (GetWindowPlacementCount(m_hWnd) == before && !IsWindowVisible(m_hWnd))
        CenterWindow();
    return focusDefault;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
