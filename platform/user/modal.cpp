#include "platform/user/dialog_data.h"

#include <cstdint>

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

INT_PTR DialogBoxFrameworkA(HINSTANCE instance, LPCSTR templateName, HWND owner, const DIALOGFRAMEWORKA& framework)
{
    if (!IS_INTRESOURCE(templateName) || !framework.attach || !framework.preTranslate)
        return -1;
    const DialogTemplate* dialogTemplate =
        tarnwick::user::FindDialogTemplate(instance, WORD(reinterpret_cast<std::uintptr_t>(templateName)));
    if (dialogTemplate == nullptr)
        return -1;

    return tarnwick::user::RunModalDialog(
        owner,
        [&](HWND ownerRoot) {
            // The first window made is the dialog, so the hook removes itself there: its controls
            // are the framework's to attach or not.
            tarnwick::user::SetCreationHook([&](HWND window) {
                tarnwick::user::SetCreationHook(nullptr);
                framework.attach(window);
            });
            const HWND dialog = CreateDialogIndirectParamA(instance, dialogTemplate, ownerRoot, nullptr, 0);
            tarnwick::user::SetCreationHook(nullptr);
            return dialog;
        },
        framework.preTranslate, framework.unendedResult);
}
