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
    if ((style & SS_CENTERIMAGE) != 0)
        format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    return format;
}

} // namespace

COXStatic::COXStatic()
    : m_clrText(GetSysColor(COLOR_WINDOWTEXT))
    , m_clrBack(GetSysColor(COLOR_BTNFACE))
{
}

COXStatic::~COXStatic()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

void COXStatic::PreSubclassWindow()
{
    LOGFONT logFont{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (font != nullptr && GetObjectA(font, sizeof logFont, &logFont) == int(sizeof logFont))
        m_hFont = CreateFontIndirectA(&logFont);
}

BOOL COXStatic::QueryLogFont(LOGFONT* logFont) const
{
    if (logFont == nullptr || m_hFont == nullptr)
        return 0;
    return GetObjectA(m_hFont, sizeof *logFont, logFont) == int(sizeof *logFont) ? TRUE : 0;
}

BOOL COXStatic::ApplyLogFont(const LOGFONT* logFont, BOOL redraw)
{
    if (logFont == nullptr)
        return FALSE;
    const HFONT font = CreateFontIndirectA(logFont);
    if (font == nullptr)
        return FALSE;
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    m_hFont = font;
    Redraw(redraw);
    return TRUE;
}

void COXStatic::ApplyTextColor(COLORREF color, BOOL redraw)
{
    m_clrText = color;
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
    const HBRUSH brush = CreateSolidBrush(m_clrBack);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    DeleteObject(brush);
    return TRUE;
}

void COXStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    CString text;
    GetWindowText(text);

    const HGDIOBJ oldFont = m_hFont != nullptr ? SelectObject(dc, m_hFont) : nullptr;
    ::SetTextColor(dc, m_clrText);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, text.GetLength(), &client, TextFormat(GetStyle()));
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}
