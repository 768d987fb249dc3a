#pragma once

// Dialogs: templates in dialog units, their creation, the modal loop (also as a class framework
// runs its dialog objects in it), the dialog manager's keyboard behaviour, and the resources that
// hold templates and strings. Message boxes are msgbox.h's.

#include "platform/user/window.h"

#include <functional>
#include <string>
#include <vector>

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_CENTER = 0x800;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Dialog window data.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// A dialog template, as data a reader can compare with the screen. Positions and sizes are
// in dialog units.
struct DialogFontTemplate {
    std::string face;
    WORD pointSize = 8;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charSet = 1;
};

struct DialogItemTemplate {
    int id = -1;
    std::string className;
    // The control's text; "#N" names resource N (a bitmap or icon for a picture static).
    std::string text;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    DialogFontTemplate font;
    std::vector<DialogItemTemplate> items;
};

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the dialog and its controls. The dialog gets WM_SIZE while it is being created,
// before any control exists, then WM_INITDIALOG; a nonzero answer puts the focus on the first
// tab stop. Shown at the end when the template asks for WS_VISIBLE.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
// Runs the dialog modally: its owner's top-level window takes no input until EndDialog.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

// The part a class framework plays in a modal dialog of its own (CDialog): its object stands
// behind the dialog from the first message on, and sees each message before the dialog manager.
struct DIALOGFRAMEWORKA {
    // Called with the dialog's handle before the dialog's first message.
    std::function<void(HWND dialog)> attach;
    // Offered each message of the modal loop in place of IsDialogMessageA; TRUE when handled.
    std::function<BOOL(MSG* message)> preTranslate;
    // What the run returns when it ends without EndDialog (a quit, or the dialog destroyed).
    INT_PTR unendedResult = 0;
};

// Runs dialog template `templateName` (a MAKEINTRESOURCEA id) of `instance` modally, in the
// modal run every dialog box has, with the framework's part. -1 when the module holds no such
// template or the framework's part is missing; the owner is then left alone.
INT_PTR DialogBoxFrameworkA(HINSTANCE instance, LPCSTR templateName, HWND owner, const DIALOGFRAMEWORKA& framework);

// The dialog manager's keys: Tab and Shift+Tab, RETURN for the default button, ESC for
// IDCANCEL, Alt+letter for mnemonics. TRUE when the message was for this dialog (and has then
// been handled or dispatched).
BOOL IsDialogMessageA(HWND dialog, LPMSG message);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);

namespace tarnwick::user {

// Dialog base units of a font: the average width of the 52 letters, rounded up, and the line
// height.
SIZE BaseUnitsOf(HFONT font);
// Whether the modal loop of this dialog has been ended by EndDialog.
bool IsDialogEnded(HWND dialog);
// The result given to EndDialog.
INT_PTR DialogResult(HWND dialog);
// Records the owner that a modal run disabled, so that EndDialog gives it input back at once.
void SetDisabledOwner(HWND dialog, HWND owner);

// The one modal run behind every modal dialog: disables the owner's top-level window, makes
// the dialog with `create` (given that window), shows it and dispatches messages until
// EndDialog, offering each first to `preTranslate`; then destroys the dialog and gives the
// owner its input and activation back. -1 when `create` fails; `unendedResult` when the run
// ends without EndDialog (a quit, or the dialog destroyed).
INT_PTR RunModalDialog(HWND owner, const std::function<HWND(HWND ownerRoot)>& create,
                       const std::function<BOOL(MSG*)>& preTranslate, INT_PTR unendedResult);
// A frame of the same size, centred on the work area.
RECT CenteredOnWorkArea(const RECT& frame);

// The dialog templates and strings of a module, registered by the program's resources.
void RegisterDialogTemplate(WORD id, DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, WORD id);
void RegisterString(UINT id, std::string text);

} // namespace tarnwick::user

// Copies string `id` (cut to fit) and returns its length; 0 when there is no such string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int maxCount);
