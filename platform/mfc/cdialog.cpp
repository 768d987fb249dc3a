#include "platform/mfc/cdialog.h"

#include "platform/mfc/cwinapp.h"
#include "platform/user/dialog.h"
#include "platform/user/window_record.h"

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId)
    , m_pParentWnd(parent)
{
}

INT_PTR CDialog::DoModal()
{
    const DialogTemplate* dialogTemplate = tarnwick::user::FindDialogTemplate(AfxGetResourceHandle(), WORD(m_templateId));
    if (dialogTemplate == nullptr)
        return -1;

    const HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    return tarnwick::user::RunModalDialog(
        owner,
        [&](HWND ownerRoot) {
            // The object is attached before the window's first message, so that its handlers see
            // the WM_SIZE that arrives while the window is being made.
            tarnwick::user::SetCreationHook([this](HWND window) {
                tarnwick::user::SetCreationHook(nullptr);
                SubclassWindow(window);
            });
            const HWND dialog = CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, ownerRoot, nullptr, 0);
            tarnwick::user::SetCreationHook(nullptr);
            return dialog;
        },
        [this](MSG* message) { return WalkPreTranslateTree(message); }, IDCANCEL);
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
    const auto placements = [this] {
        const tarnwick::user::Window* window = tarnwick::user::Find(m_hWnd);
        return window != nullptr ? window->placements : 0u;
    };
    const unsigned before = placements();
    const BOOL focusDefault = OnInitDialog();
    // The framework centres a dialog that its handler has neither placed nor shown. A handler
    // that puts it back where it was created has placed it all the same.
    if (placements() == before && !IsWindowVisible(m_hWnd))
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
