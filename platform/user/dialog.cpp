/*
 * Creates dialogs from templates and gives them their default behaviour. A dialog is a window
 * whose record holds a DialogData with its procedure, font, base units, focus memory and result;
 * most functions here start from FindDialog and stop if there is none. Creation measures the font,
 * scales the template to pixels, makes the window and then its controls, and sends WM_INITDIALOG
 * before showing anything. Messages then pass through DefDlgProcA, which asks the dialog procedure
 * first. EndDialog only records the result and hides the window, and the modal run notices the
 * ended flag.
 */
#include "platform/user/dialog_data.h"

#include "platform/gdi/font.h"
#include "platform/gdi/stock.h"
#include "platform/user/controls.h"

#include <algorithm>
#include <cstring>

using tarnwick::user::DialogData;
using tarnwick::user::Find;
using tarnwick::user::FindDialog;
using tarnwick::user::Window;

namespace tarnwick::user {
namespace {

// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON || message == WM_CTLCOLORSTATIC;
}

LONG ScaleDialogUnits(LONG value, LONG baseUnit, LONG divisor)
{
    return MulDiv(value, baseUnit, divisor);
}

RECT DialogUnitsToPixels(const RECT& rect, SIZE baseUnits)
{
    // Scales the edges, not the width and height, so items that touch in the template still touch
    // in pixels. With base units of 6 by 13, {10, 8, 60, 24} becomes {15, 13, 90, 39}.
    return {ScaleDialogUnits(rect.left, baseUnits.cx, 4), ScaleDialogUnits(rect.top, baseUnits.cy, 8),
            ScaleDialogUnits(rect.right, baseUnits.cx, 4), ScaleDialogUnits(rect.bottom, baseUnits.cy, 8)};
}

// Gives the focus back to the control that last had it, or to the first tab stop.
void RestoreFocus(HWND dialog, const DialogData& data)
{
    // The remembered control may have been destroyed since, so it is used only while it is still a
    // child of this dialog.
    const HWND target = data.lastFocus != nullptr && IsChild(dialog, data.lastFocus) ? data.lastFocus
                                                                                    : GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target != nullptr)
        SetFocus(target);
}

} // namespace

// Null both for a handle that is no window and for a window that is no dialog.
DialogData* FindDialog(HWND handle)
{
    Window* window = Find(handle);
    return window != nullptr ? window->dialog.get() : nullptr;
}

// The window must be a dialog: window.dialog is used unchecked here and in SetDialogLong.
LONG_PTR GetDialogLong(Window& window, int index)
{
    switch (index) {
    case DWLP_MSGRESULT: return window.dialog->messageResult;
    case DWLP_DLGPROC: return reinterpret_cast<LONG_PTR>(window.dialog->procedure);
    case DWLP_USER: return window.dialog->user;
    default: return 0;
    }
}

LONG_PTR SetDialogLong(Window& window, int index, LONG_PTR value)
{
    LONG_PTR previous = GetDialogLong(window, index);
    switch (index) {
    case DWLP_MSGRESULT: window.dialog->messageResult = value; break;
    case DWLP_DLGPROC: window.dialog->procedure = reinterpret_cast<DLGPROC>(value); break;
    case DWLP_USER: window.dialog->user = value; break;
    // An unknown index stores nothing and returns 0.
    default: previous = 0; break;
    }
    return previous;
}

// An id set by DM_SETDEFID wins, then the first child that reports itself as a default push
// button, then IDOK. An id of 0 counts as not set, so DM_SETDEFID with 0 brings the search back.
int DefaultButtonId(HWND dialog)
{
    const DialogData* data = FindDialog(dialog);
    if (data != nullptr && data->defaultId != 0)
        return data->defaultId;
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if ((SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
            return GetDlgCtrlID(child);
    return IDOK;
}

SIZE BaseUnitsOf(HFONT font)
{
    // The average width of the letters, rounded up: a screen font's unhinted advances run a
    // little wider than the hinted ones a template was laid out for, and a text must not lose its
    // last word to a unit rounded down. Fixed-width metrics come out exactly as Windows rounds.
    constexpr LONG kLetters = 52;
    const SIZE extent = gdi::MeasureText(font, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Adding 51 before the division rounds up: an extent of 312 gives 363 / 52 = 6, and 313 gives
    // 364 / 52 = 7.
    return {(extent.cx + kLetters - 1) / kLetters, extent.cy};
}

bool IsDialogEnded(HWND dialog)
{
    const DialogData* data = FindDialog(dialog);
    // A dialog that no longer exists counts as ended, so a loop that tests this also stops when
    // the dialog is destroyed.
    return data == nullptr || data->ended;
}

INT_PTR DialogResult(HWND dialog)
{
    const DialogData* data = FindDialog(dialog);
    return data != nullptr ? data->result : 0;
}

void SetDisabledOwner(HWND dialog, HWND owner)
{
    if (DialogData* data = FindDialog(dialog))
        data->disabledOwner = owner;
}

} // namespace tarnwick::user

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogData* data = FindDialog(dialog);
    if (data == nullptr)
        return DefWindowProcA(dialog, message, wParam, lParam);

    if (data->procedure != nullptr) {
        // Cleared so that an earlier message's result is not returned for this one. A message sent
        // to the dialog from inside its procedure clears it too, so the procedure should set
        // DWLP_MSGRESULT last, just before it returns TRUE.
        data->messageResult = 0;
        const INT_PTR handled = data->procedure(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog and its data, so the old pointer must not be
        // used after the call.
        data = FindDialog(dialog);
        if (data == nullptr)
            return 0;
        // These return the procedure's value even when it is 0, so the defaults below never run
        // for them while a procedure is set.
        if (tarnwick::user::AnswersDirectly(message))
            return handled;
        if (handled)
            return data->messageResult;
    }

    switch (message) {
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case DM_GETDEFID:
        // The id goes in the low word and the marker in the high word: IDOK gives 0x534B0001.
        return LRESULT(MAKELONG(WORD(tarnwick::user::DefaultButtonId(dialog)), DC_HASDEFID));
    case DM_SETDEFID:
        data->defaultId = int(wParam);
        return TRUE;
    case WM_CLOSE:
        // Closing is only a request to cancel: the dialog stays until its procedure answers
        // IDCANCEL, for instance with EndDialog. lParam is the Cancel button's handle.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_SETFOCUS:
        tarnwick::user::RestoreFocus(dialog, *data);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // When the focus is already outside the dialog, the control remembered earlier is
            // kept.
            if (IsChild(dialog, focus))
                data->lastFocus = focus;
            return 0;
        }
        // Active again, after a modal dialog or message box of its own has gone: the control
        // that had the focus takes it back, as the person's keys are meant for it.
        if (!IsChild(dialog, GetFocus()) && !IsIconic(dialog))
            tarnwick::user::RestoreFocus(dialog, *data);
        return 0;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam)
{
    using namespace tarnwick::user;
    if (dialogTemplate == nullptr)
        return nullptr;
    const DialogTemplate& source = *dialogTemplate;

    // The stock font is shared and serves only when the template names no font. A font made for
    // the template goes into ownFont and later moves into DialogData, so that it lasts as long as
    // the dialog and the controls that use it.
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    tarnwick::gdi::OwnedObject ownFont;
    if ((source.style & DS_SETFONT) != 0) {
        const LOGFONTA logFont = tarnwick::gdi::LogFontForPoints(source.font.face.c_str(), source.font.pointSize,
                                                                 source.font.weight, source.font.italic != 0,
                                                                 source.font.charSet);
        ownFont.Reset(CreateFontIndirectA(&logFont));
        font = ownFont.Get<HFONT>();
    }
    const SIZE baseUnits = BaseUnitsOf(font);

    const RECT client = DialogUnitsToPixels({source.x, source.y, source.x + source.cx, source.y + source.cy}, baseUnits);
    // A stand-alone record that only carries the styles to FrameInsets, as no window exists yet.
    Window probe;
    probe.style = source.style & ~WS_CHILD;
    probe.exStyle = source.exStyle;
    const RECT insets = FrameInsets(probe);
    // The template's size is that of the client area, so the frame's insets are added to it. A
    // width of 200 units at a base of 6 is 300 pixels, and insets of 3 on either side make the
    // frame 306 wide. The position is not moved by the insets.
    RECT frame{client.left, client.top, client.right + insets.left + insets.right,
               client.bottom + insets.top + insets.bottom};
    if ((source.style & DS_CENTER) != 0)
        frame = CenteredOnWorkArea(frame);

    CREATESTRUCTA create{};
    create.hInstance = instance;
    create.hwndParent = owner;
    create.x = frame.left;
    create.y = frame.top;
    create.cx = frame.right - frame.left;
    create.cy = frame.bottom - frame.top;
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run; ShowWindow at the end makes up for it.
    create.style = LONG(source.style & ~WS_VISIBLE);
    create.dwExStyle = source.exStyle;
    create.lpszName = source.caption.c_str();
    create.lpszClass = WC_DIALOG;
    // DefDlgProcA reaches the procedure only through window.dialog, so the data must be attached
    // while the window is being created for the procedure to see messages such as the early
    // WM_SIZE.
    const HWND dialog = CreateWindowWith(create, [&](Window& window) {
        window.dialog = std::make_unique<DialogData>();
        window.dialog->procedure = procedure;
        window.dialog->font = font;
        window.dialog->ownFont = std::move(ownFont);
        window.dialog->baseUnits = baseUnits;
        window.font = font;
    });
    if (dialog == nullptr)
        return nullptr;

    for (const DialogItemTemplate& item : source.items) {
        const RECT rect = DialogUnitsToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy}, baseUnits);
        const HWND control = CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                             rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                             reinterpret_cast<HMENU>(std::intptr_t(item.id)), instance, nullptr);
        // One control that fails undoes the whole dialog, so a caller never gets a partly filled
        // one.
        if (control == nullptr) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    const HWND firstTabStop = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focusDefault = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), initParam);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog))
        return nullptr;
    // The first tab stop is looked up again, because WM_INITDIALOG may have enabled, disabled or
    // hidden controls.
    if (focusDefault != 0)
        if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE))
            FocusDialogControl(first);
    if ((source.style & WS_VISIBLE) != 0 && !IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam)
{
    HWND dialog = nullptr;
    // dialog is captured by reference: the first function sets it, and the second reads it for
    // each message of the loop. The final 0 is the result of a run that ends without EndDialog.
    return tarnwick::user::RunModalDialog(
        owner,
        [&](HWND ownerRoot) {
            dialog = CreateDialogIndirectParamA(instance, dialogTemplate, ownerRoot, procedure, initParam);
            return dialog;
        },
        [&](MSG* message) { return IsDialogMessageA(dialog, message); }, 0);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogData* data = FindDialog(dialog);
    if (data == nullptr)
        return FALSE;
    data->ended = true;
    data->result = result;
    // The owner takes input again at once, as the dialog disappears before its loop ends.
    if (data->disabledOwner != nullptr) {
        const HWND owner = data->disabledOwner;
        // Cleared before the owner is enabled, so a second EndDialog does not enable it again.
        data->disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
    }
    // Hidden only after the owner is enabled, since a disabled owner could not take the
    // activation. The window itself still exists here.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Uses the base units stored when the dialog was created, so the result matches its own font and
// not the system's. On failure the rectangle is left as it was.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    const DialogData* data = FindDialog(dialog);
    if (data == nullptr || rect == nullptr)
        return FALSE;
    *rect = tarnwick::user::DialogUnitsToPixels(*rect, data->baseUnits);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    const SIZE units = tarnwick::user::BaseUnitsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // Horizontal units are in the low word and vertical ones in the high word: 6 by 13 gives
    // 0x000D0006.
    return LONG(MAKELONG(WORD(units.cx), WORD(units.cy)));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    // With no such control the handle is null, and SetWindowTextA fails with
    // ERROR_INVALID_WINDOW_HANDLE.
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    return UINT(GetWindowTextA(GetDlgItem(dialog, id), text, maxCount));
}
