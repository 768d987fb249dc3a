/*
 * Draws a static control's text and background itself, from a font and two colours kept in the
 * object. Attaching to a window copies that window's font, and the Apply methods replace the font
 * or text colour and may ask for a repaint. Erasing fills the client area, then painting draws the
 * text over it with a transparent background. The object owns font_ and deletes it when it is
 * replaced or destroyed.
 */
#include "platform/ox/oxstatic.h"

#include "platform/gdi/gdi.h"
#include "platform/mfc/cdc.h"
#include "platform/user/controls.h"

namespace {

// How each static style lays out its text.
UINT TextFormat(DWORD style)
{
    UINT format = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    // DrawText centres vertically only on a single line, so word breaking has to go: SS_CENTER
    // with SS_CENTERIMAGE becomes DT_CENTER, DT_VCENTER and DT_SINGLELINE.
    if ((style & SS_CENTERIMAGE) != 0)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    return format;
}

} // namespace

COXStatic::COXStatic()
    : textColor_(GetSysColor(COLOR_WINDOWTEXT))
    , backColor_(GetSysColor(COLOR_BTNFACE))
{
}

COXStatic::~COXStatic()
{
    if (font_ != nullptr)
        DeleteObject(font_);
}

void COXStatic::PreSubclassWindow()
{
    LOGFONT logFont{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    // Without a full description font_ stays null, and OnPaint then draws with the font already in
    // the device context.
    if (font != nullptr && GetObjectA(font, sizeof logFont, &logFont) == int(sizeof logFont))
        font_ = CreateFontIndirectA(&logFont);
}

BOOL COXStatic::QueryLogFont(LOGFONT* logFont) const
{
    if (logFont == nullptr || font_ == nullptr)
        return 0;
    return GetObjectA(font_, sizeof *logFont, logFont) == int(sizeof *logFont) ? TRUE : 0;
}

BOOL COXStatic::ApplyLogFont(const LOGFONT* logFont, BOOL redraw)
{
    if (logFont == nullptr)
        return FALSE;
    // The new font is made before the old one is deleted, so a failure leaves the control with the
    // font it had.
    const HFONT font = CreateFontIndirectA(logFont);
    if (font == nullptr)
        return FALSE;
    if (font_ != nullptr)
        DeleteObject(font_);
    font_ = font;
    Redraw(redraw);
    return TRUE;
}

void COXStatic::ApplyTextColor(COLORREF color, BOOL redraw)
{
    textColor_ = color;
    Redraw(redraw);
}

void COXStatic::Redraw(BOOL redraw)
{
    if (redraw && m_hWnd != nullptr)
        Invalidate(TRUE);
}

const MessageMap* COXStatic::GetThisMessageMap()
{
    static const MessageMap map{CWnd::GetThisMessageMap(), {
        MapMessage(WM_ERASEBKGND, &COXStatic::OnEraseBkgnd),
        MapMessage(WM_PAINT, &COXStatic::OnPaint),
    }};
    return &map;
}

const MessageMap* COXStatic::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT COXStatic::OnEraseBkgnd(WPARAM wParam, LPARAM)
{
    RECT client{};
    GetClientRect(&client);
    const HBRUSH brush = CreateSolidBrush(backColor_);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    DeleteObject(brush);
    // A nonzero result says the background is already erased.
    return TRUE;
}

void COXStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    CString text;
    GetWindowText(text);

    const HGDIOBJ oldFont = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    ::SetTextColor(dc, textColor_);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, text.GetLength(), &client, TextFormat(GetStyle()));
    // The old font goes back in so that font_ is not left selected when it is later deleted.
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}
