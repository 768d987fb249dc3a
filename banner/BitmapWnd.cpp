/*
 * Loads a bitmap resource, makes a palette to suit its colour depth and paints it at the window's
 * top left corner, unscaled. LoadFromResource fills the handles and the size that OnPaint reads,
 * so it has to succeed before there is a picture to show. The object owns both handles until its
 * destructor deletes them; the getters only lend them.
 */
#include "banner/BitmapWnd.h"

#include "platform/gdi/gdi.h"
#include "platform/mfc/cdc.h"

#include <cstdlib>

CBitmapWnd::CBitmapWnd()
    : m_hBitmap(nullptr)
    , m_hPalette(nullptr)
    , m_nWidth(0)
    , m_nHeight(0)
{
}

CBitmapWnd::~CBitmapWnd()
{
    if (m_hBitmap != nullptr)
        DeleteObject(m_hBitmap);
    if (m_hPalette != nullptr)
        DeleteObject(m_hPalette);
}

BOOL CBitmapWnd::LoadFromResource(HINSTANCE hInstance, UINT nIDResource, BOOL bMap3DColors)
{
    // The colour table read further down exists only for a DIB section, so the bitmap is loaded as
    // one.
    UINT nFlags = LR_CREATEDIBSECTION;
    if (bMap3DColors)
        nFlags |= LR_LOADMAP3DCOLORS;
    m_hBitmap = static_cast<HBITMAP>(
        LoadImageA(hInstance, MAKEINTRESOURCEA(WORD(nIDResource & 0xFFFF)), IMAGE_BITMAP, 0, 0, nFlags));
    if (m_hBitmap == nullptr)
        return FALSE;

    BITMAP bm{};
    GetObjectA(m_hBitmap, sizeof bm, &bm);
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;

    // Above 8 bits per pixel there is no colour table to copy: 1 plane of 24 bits gives 24 and
    // takes the halftone palette, while 1 plane of 8 bits goes on to the table.
    if (UINT(bm.bmPlanes) * UINT(bm.bmBitsPixel) > 8) {
        HDC hdcScreen = GetDC(nullptr);
        m_hPalette = CreateHalftonePalette(hdcScreen);
        ReleaseDC(nullptr, hdcScreen);
        return TRUE;
    }

    HDC hdcMem = CreateCompatibleDC(nullptr);
    HGDIOBJ hOldBitmap = SelectObject(hdcMem, m_hBitmap);
    // Zeroed first, because a 16-colour bitmap fills only entries 0 to 15 and the palette below
    // takes all 256; the rest stay black.
    RGBQUAD rgbColors[256] = {};
    GetDIBColorTable(hdcMem, 0, 256, rgbColors);

    // The palette record has room for all 256 entries after its header.
    auto* pLogPal = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    if (pLogPal != nullptr) {
        pLogPal->palVersion = 0x300;
        pLogPal->palNumEntries = 256;
        for (int i = 0; i < 256; ++i) {
            pLogPal->palPalEntry[i].peRed = rgbColors[i].rgbRed;
            pLogPal->palPalEntry[i].peGreen = rgbColors[i].rgbGreen;
            pLogPal->palPalEntry[i].peBlue = rgbColors[i].rgbBlue;
            pLogPal->palPalEntry[i].peFlags = 0;
        }
        m_hPalette = CreatePalette(pLogPal);
        std::free(pLogPal);
    }

    // The bitmap has to leave the memory DC before OnPaint can select it into another.
    SelectObject(hdcMem, hOldBitmap);
    DeleteDC(hdcMem);
    return TRUE;
}

const MessageMap* CBitmapWnd::GetThisMessageMap()
{
    static const MessageMap map{CWnd::GetThisMessageMap(), {
        MapMessage(WM_PAINT, &CBitmapWnd::OnPaint),
    }};
    return &map;
}

const MessageMap* CBitmapWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

void CBitmapWnd::OnPaint()
{
    CPaintDC dc(this);
    HDC hdcMem = CreateCompatibleDC(dc);
    HGDIOBJ hOldBitmap = SelectObject(hdcMem, m_hBitmap);
    // Selected and realized before the copy, so that a palette display maps the pixels through the
    // bitmap's own colours.
    HPALETTE hOldPalette = SelectPalette(dc, m_hPalette, FALSE);
    RealizePalette(dc);
    BitBlt(dc, 0, 0, m_nWidth, m_nHeight, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOldBitmap);
    DeleteDC(hdcMem);
    SelectPalette(dc, hOldPalette, FALSE);
}
