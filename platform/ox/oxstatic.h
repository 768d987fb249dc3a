#pragma once

// COXStatic: a static text with a font, a text colour and a solid background of its own.

#include "platform/gdi/font.h"
#include "platform/mfc/cwnd.h"

class COXStatic : public CWnd {
public:
    // Reads the colours now: the window-text colour for the text, the button-face colour for
    // the background. Later changes of the system colours do not recolour it.
    COXStatic();
    ~COXStatic() override;

    // The description of its own font; 0 when it has none yet.
    BOOL QueryLogFont(LOGFONT* logFont) const;
    // Replaces its own font by one made from the description.
    BOOL ApplyLogFont(const LOGFONT* logFont, BOOL redraw = TRUE);
    void ApplyTextColor(COLORREF color, BOOL redraw = TRUE);

    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBkColor() const { return backColor_; }
    HFONT GetFontHandle() const { return font_; }

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    // Copies the control's font, the dialog's, into a font of its own.
    void PreSubclassWindow() override;

    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    void OnPaint();

private:
    void Redraw(BOOL redraw);

    COLORREF textColor_;
    COLORREF backColor_;
    HFONT font_ = nullptr;
};
