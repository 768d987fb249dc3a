#pragma once

#include "platform/mfc/cwnd.h"

// A child window that paints one bitmap resource, at its own size, with a palette made for it.
class CBitmapWnd : public CWnd {
public:
    CBitmapWnd();
    ~CBitmapWnd() override;

    // Loads bitmap resource nIDResource of hInstance (its greys mapped to the 3-D colours when
    // bMap3DColors is set), records its size and makes its palette. FALSE when it cannot be
    // loaded.
    BOOL LoadFromResource(HINSTANCE hInstance, UINT nIDResource, BOOL bMap3DColors);

    HBITMAP GetBitmap() const { return m_hBitmap; }
    HPALETTE GetPalette() const { return m_hPalette; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    void OnPaint();

private:
    HBITMAP m_hBitmap;
    HPALETTE m_hPalette;
    int m_nWidth;
    int m_nHeight;
};
