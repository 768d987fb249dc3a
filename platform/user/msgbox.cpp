#include "platform/user/msgbox.h"

#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/owned.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/text.h"
#include "platform/kernel/lasterror.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls.h"

#include <algorithm>
#include <string>

namespace tarnwick::user {
namespace {

constexpr const char* kFace = "MS Shell Dlg";
constexpr int kPoints = 8;
constexpr LONG kFrameAllowance = 8; // pixels a window manager's frame may take on each side
constexpr short kCaptionButtonsCx = 40; // dialog units for the title bar's icon and buttons

struct MessageBoxRun {
    MessageBoxInfo info;
};

// The box as Windows copies it: its caption, text and buttons between rules, so that a reader
// can paste a long path or name that the box had to break.
std::string CopiedText(const MessageBoxInfo& info)
{
    const std::string rule = "---------------------------\n";
    const bool hasCancel = (info.type & MB_TYPEMASK) == MB_OKCANCEL;
    return rule + info.caption + "\n" + rule + info.text + "\n" + rule + (hasCancel ? "OK   Cancel   " : "OK   ") + "\n" + rule;
}

INT_PTR MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COPY:
        if (const auto* run = reinterpret_cast<const MessageBoxRun*>(GetWindowLongPtrA(dialog, DWLP_USER)))
            CopyTextToClipboard(dialog, CopiedText(run->info));
        return TRUE;
    case WM_COMMAND: {
        const auto* run = reinterpret_cast<const MessageBoxRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
        const bool okOnly = run == nullptr || (run->info.type & MB_TYPEMASK) == MB_OK;
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, okOnly ? IDOK : IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// Dialog units that hold `pixels`, rounded up, and one more: the pixels a span of units covers
// depend on where it starts.
short ToDialogUnits(LONG pixels, LONG baseUnit, LONG divisor)
{
    return short((pixels * divisor + baseUnit - 1) / baseUnit + 1);
}

// A memory device context with `font` selected, for measuring.
class MeasuringContext {
public:
    explicit MeasuringContext(HFONT font) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~MeasuringContext()
    {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

constexpr UINT kTextFormat = DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_LEFT;

// The text's width and height laid out as the box's static lays it out, at no more than `limit`
// pixels: a line too long breaks between words, a word too long (a long name, a deep path) inside
// itself, so that the box stays on the screen.
SIZE TextExtent(HFONT font, const std::string& text, LONG limit)
{
    const MeasuringContext dc(font);
    RECT rect{0, 0, std::max<LONG>(limit, 1), 0};
    DrawTextA(dc.Get(), text.c_str(), -1, &rect, kTextFormat);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

DialogTemplate BuildTemplate(const MessageBoxInfo& info)
{
    const LOGFONTA logFont = gdi::LogFontForPoints(kFace, kPoints);
    const gdi::OwnedObject ownFont(CreateFontIndirectA(&logFont));
    const HFONT font = ownFont.Get<HFONT>();
    const SIZE units = BaseUnitsOf(font);
    const bool hasIcon = (info.type & MB_ICONMASK) != 0;
    const bool hasCancel = (info.type & MB_TYPEMASK) == MB_OKCANCEL;
    const short textX = hasIcon ? 41 : 7;

    // The box is no wider than three quarters of the work area for its text, and never wider
    // than the work area for its title; the frame's borders take a few pixels more.
    const RECT work = display::Driver().WorkArea();
    const LONG workCx = std::max<LONG>(work.right - work.left - 2 * kFrameAllowance, 1);
    const LONG textLimit = std::min<LONG>(workCx * 3 / 4, workCx - (textX + 7 + 2) * units.cx / 4);
    const SIZE text = TextExtent(font, info.text, textLimit);
    const short widest = short(std::max<LONG>(workCx * 4 / units.cx - 1, 1));
    const short captionCx = std::min<short>(
        short(ToDialogUnits(gdi::MeasureText(font, info.caption).cx, units.cx, 4) + kCaptionButtonsCx), widest);

    const short textCx = std::max<short>(ToDialogUnits(text.cx, units.cx, 4), 1);
    const short textCy = std::max<short>(ToDialogUnits(text.cy, units.cy, 8), 8);
    const short bodyCy = std::max<short>(textCy, hasIcon ? 20 : 0);
    const short buttonsCx = hasCancel ? 50 + 4 + 50 : 50;
    const short cx = std::min(std::max({short(textX + textCx + 7), short(buttonsCx + 14), captionCx}), widest);
    const short buttonsY = short(7 + bodyCy + 7);

    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.cx = cx;
    dialog.cy = short(buttonsY + 14 + 7);
    dialog.caption = info.caption;
    dialog.font = {kFace, kPoints, 0, 0, 1};
    if (hasIcon)
        dialog.items.push_back({kMessageBoxIconId, "Static", "", 7, 7, 21, 20, SS_ICON | WS_VISIBLE, 0});
    dialog.items.push_back({kMessageBoxTextId, "Static", info.text, textX, short(7 + (bodyCy - textCy) / 2), textCx, textCy,
                            SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL | WS_VISIBLE | WS_GROUP, 0});
    const short okX = short((cx - buttonsCx) / 2);
    dialog.items.push_back({IDOK, "Button", "OK", okX, buttonsY, 50, 14,
                            BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0});
    if (hasCancel)
        dialog.items.push_back({IDCANCEL, "Button", "Cancel", short(okX + 54), buttonsY, 50, 14,
                                BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0});
    return dialog;
}

} // namespace

bool GetMessageBoxInfo(HWND window, MessageBoxInfo& info)
{
    // The class is checked first, since DWLP_DLGPROC has meaning only in a dialog's window data.
    if (!IsWindow(window) || GetClassWord(window, GCW_ATOM) != WC_DIALOG_ATOM
        || reinterpret_cast<DLGPROC>(GetWindowLongPtrA(window, DWLP_DLGPROC)) != MessageBoxProc)
        return false;
    const auto* run = reinterpret_cast<const MessageBoxRun*>(GetWindowLongPtrA(window, DWLP_USER));
    // Null until WM_INITDIALOG has stored the run.
    if (run == nullptr)
        return false;
    info = run->info;
    return true;
}

} // namespace tarnwick::user

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    using namespace tarnwick::user;
    const UINT buttons = type & MB_TYPEMASK;
    if (buttons != MB_OK && buttons != MB_OKCANCEL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageBoxRun run;
    run.info.text = text != nullptr ? text : "";
    run.info.caption = caption != nullptr ? caption : "Error";
    run.info.type = type;
    const DialogTemplate dialog = BuildTemplate(run.info);
    return int(DialogBoxIndirectParamA(nullptr, &dialog, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&run)));
}
