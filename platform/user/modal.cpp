#include "platform/user/dialog_data.h"

namespace tarnwick::user {

INT_PTR RunModalDialog(HWND owner, const std::function<HWND(HWND ownerRoot)>& create,
                       const std::function<BOOL(MSG*)>& preTranslate, INT_PTR unendedResult)
{
    const HWND ownerRoot = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    // The owner takes no input from before the dialog's first message to its end.
    const bool disabledOwner = ownerRoot != nullptr && IsWindowEnabled(ownerRoot);
    if (disabledOwner)
        EnableWindow(ownerRoot, FALSE);

    const HWND dialog = create(ownerRoot);
    if (dialog == nullptr) {
        if (disabledOwner && IsWindow(ownerRoot))
            EnableWindow(ownerRoot, TRUE);
        return -1;
    }
    SetDisabledOwner(dialog, disabledOwner ? ownerRoot : nullptr);
    if (!IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);

    MSG message{};
    while (!IsDialogEnded(dialog)) {
        if (!GetMessageA(&message, nullptr, 0, 0)) {
            // A quit ends every loop: pass it on to the next one out.
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (!preTranslate(&message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    INT_PTR result = unendedResult;
    if (IsWindow(dialog)) {
        if (IsDialogEnded(dialog))
            result = DialogResult(dialog);
        EndDialog(dialog, result); // gives the owner its input back
        DestroyWindow(dialog);
    } else if (disabledOwner && IsWindow(ownerRoot) && !IsWindowEnabled(ownerRoot)) {
        EnableWindow(ownerRoot, TRUE);
    }
    // The owner is active again, and so gets back the focus it had before the dialog.
    if (ownerRoot != nullptr && IsWindow(ownerRoot))
        SetActiveWindow(ownerRoot);
    return result;
}

RECT CenteredOnWorkArea(const RECT& frame)
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    const LONG left = work.left + (work.right - work.left - width) / 2;
    const LONG top = work.top + (work.bottom - work.top - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace tarnwick::user
