#pragma once

// The display driver: mirrors the window model on a screen (or on nothing) and turns what a
// person does into input for the model. The model decides; the driver only shows.

#include "platform/base/windef.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::display {

class Surface;

// What the driver needs of a font to measure or draw with it.
struct FontSpec {
    std::string face;
    int height = 0;    // character height in pixels, without internal leading
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
};

struct TextMetrics {
    int height = 0;       // line height in pixels
    int ascent = 0;
    int averageWidth = 0; // average character width in pixels
};

enum class WindowChange {
    Created,
    Destroyed,
    Moved,       // rectangle changed
    Shown,       // visible, minimised or restored
    Text,
    Font,
    Style,
    Focus,       // the window gained the keyboard focus
    Enabled,
    Activated,
    Invalidated, // its surface must be shown again
    Content,     // a control's own data changed (edit selection, list rows, ...)
};

enum class CursorKind { Arrow, Wait };

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    virtual void WindowChanged(HWND window, WindowChange change) = 0;
    // Brackets a deferred batch of moves, so a screen can show them all at once.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

    // Called by a message loop with nothing to do: returns once input has been given to the
    // model (or the driver has decided the loop cannot go on).
    virtual void WaitForInput() = 0;
    // The same, but returns by the time TickCount() reads `deadline` at the latest, so that a
    // timer due then can fire.
    virtual void WaitForInputUntil(DWORD deadline) = 0;
    // Milliseconds on the driver's clock, which timers run on; it may go round.
    virtual DWORD TickCount() = 0;
    // Called by PeekMessage: hands the model whatever input has arrived, without waiting, so
    // that a long job that peeks now and then stays responsive.
    virtual void PollInput() {}

    virtual TextMetrics MeasureFont(const FontSpec& font) = 0;
    // Extent of one line of text.
    virtual SIZE MeasureText(const FontSpec& font, std::string_view text) = 0;
    // Draws one line of text into a surface: the top left corner of its first character cell at
    // `origin`, the characters in `color` and nothing else (the background is the caller's), no
    // pixel outside `clip` or the surface touched. `underline` is the byte index of a character
    // to underline (a mnemonic), or -1.
    virtual void DrawTextLine(Surface& surface, const FontSpec& font, POINT origin, std::string_view text,
                              COLORREF color, const RECT& clip, int underline) = 0;

    // Device pixels per pixel of the screen's finest resolution: windows' surfaces keep a copy
    // that fine (see Surface), which the driver shows. 1 without a screen.
    virtual double SurfaceScale() { return 1.0; }

    virtual void SetCursor(CursorKind cursor) = 0;
    virtual SIZE ScreenSize() = 0;
    // The screen less the desktop's own bars, in screen coordinates.
    virtual RECT WorkArea() = 0;

    // The desktop's clipboard, for a driver that has one: its text in the active code page when
    // another program put it there, or nothing when it holds no text or still holds what the
    // model offered. Without a desktop the model's clipboard is the only one.
    virtual std::optional<std::string> ClipboardText() { return std::nullopt; }
    // Offers the model's clipboard to the desktop: a text in the active code page, and data in
    // formats named by their MIME types.
    virtual void SetClipboardContents(std::string_view /*text*/, const std::map<std::string, std::string>& /*named*/) {}
};

// Fixed, documented metrics for running without a screen, so that dialog-unit arithmetic is
// exact in tests. A font of character height h pixels (11 for an 8-point font at 96 dpi) has
// lines of h + 2 pixels and characters (7h + 5) / 11 pixels wide, every byte alike, bold or
// not: the 8-point dialog font measures its 52 letters at 364 by 13 pixels. Text is drawn as
// blocks: every byte but a blank (space or tab) fills its whole character cell, (7h + 5) / 11
// wide and h + 2 high, in the text colour; a blank leaves its cell alone, and an underline
// falls inside its character's block, so it shows nothing more. The screen is 1280 by 1024
// with a 40-pixel bar at the bottom.
class HeadlessDisplay : public DisplayDriver {
public:
    void WindowChanged(HWND, WindowChange) override {}
    void WaitForInput() override;
    void WaitForInputUntil(DWORD) override { WaitForInput(); }
    // A clock that stands still: nothing but a person's input could move the model on.
    DWORD TickCount() override { return 0; }
    TextMetrics MeasureFont(const FontSpec& font) override;
    SIZE MeasureText(const FontSpec& font, std::string_view text) override;
    void DrawTextLine(Surface& surface, const FontSpec& font, POINT origin, std::string_view text,
                      COLORREF color, const RECT& clip, int underline) override;
    void SetCursor(CursorKind cursor) override { cursor_ = cursor; }
    SIZE ScreenSize() override { return {1280, 1024}; }
    RECT WorkArea() override { return {0, 0, 1280, 984}; }

    CursorKind Cursor() const { return cursor_; }

private:
    CursorKind cursor_ = CursorKind::Arrow;
};

// The driver the model talks to. Without one installed, a HeadlessDisplay that refuses to
// wait for input (there is nobody to give it).
DisplayDriver& Driver();
void SetDriver(DisplayDriver* driver);

// Installs a driver for a scope and puts the previous one back.
class ScopedDriver {
public:
    explicit ScopedDriver(DisplayDriver& driver);
    ~ScopedDriver();
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    DisplayDriver* previous_;
};

} // namespace tarnwick::display
