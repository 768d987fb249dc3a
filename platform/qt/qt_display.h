#pragma once

// The Qt 6 display driver: shows the window model on a real screen (X11, Wayland) or on Qt's
// offscreen platform, and turns what a person does into input for the model. Each model window
// gets a peer widget that mirrors it; the model stays the only one that decides.
//
// Usage: make one QtDisplay before the first window and install it with display::ScopedDriver.
// It uses the running QApplication, or makes one (and owns it) when there is none.
//
// Screenshots: SaveWindowImage renders a top-level window's client area with every control on
// it to a PNG file. With the environment variable TARNWICK_SCREENSHOT set to a file name, the
// driver does the same for the active window each time the program waits for input, so the
// file always shows what the person last saw (for example, run the program on the offscreen
// platform with QT_QPA_PLATFORM=offscreen to take pictures without a screen).

#include "platform/display/driver.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnwick::qt {

class DisplayState;

class QtDisplay : public display::DisplayDriver {
public:
    QtDisplay();
    // The program's arguments are handed to the QApplication when the driver makes one.
    QtDisplay(int& argc, char** argv);
    ~QtDisplay() override;
    QtDisplay(const QtDisplay&) = delete;
    QtDisplay& operator=(const QtDisplay&) = delete;

    void WindowChanged(HWND window, display::WindowChange change) override;
    void BeginBatch() override;
    void EndBatch() override;
    void WaitForInput() override;
    void PollInput() override;
    void WaitForInputUntil(DWORD deadline) override;
    DWORD TickCount() override;
    // Moves the clock on at once, as if that much time had passed: for tests, which never sleep.
    void AdvanceClock(DWORD milliseconds) { skipped_ += milliseconds; }

    display::TextMetrics MeasureFont(const display::FontSpec& font) override;
    SIZE MeasureText(const display::FontSpec& font, std::string_view text) override;
    void DrawTextLine(display::Surface& surface, const display::FontSpec& font, POINT origin, std::string_view text,
                      COLORREF color, const RECT& clip, int underline) override;
    double SurfaceScale() override;

    void SetCursor(display::CursorKind cursor) override;
    SIZE ScreenSize() override;
    RECT WorkArea() override;
    std::optional<std::string> ClipboardText() override;
    void SetClipboardContents(std::string_view text, const std::map<std::string, std::string>& named) override;

    // Brings every peer up to date with the model now, instead of when Qt next runs its events.
    void Refresh();

    // Renders the client area of `window`'s top-level window, with its controls, to a PNG file.
    // False when there is no such window or the file cannot be written.
    bool SaveWindowImage(HWND window, const std::string& path);
    // Renders it as SaveWindowImage does, and keeps no picture: what showing it costs, for timing.
    bool RenderWindowImage(HWND window);

    // The driver's Qt side, for the driver's own tests.
    DisplayState& State() { return *state_; }

private:
    std::unique_ptr<DisplayState> state_;
    DWORD skipped_ = 0; // milliseconds AdvanceClock added
};

// Runs `program` (a framework's start-up, say) with a QtDisplay made from the program's
// arguments installed as the display driver, and returns what `program` returns. The arguments
// Qt does not take for itself become the program's arguments. With no screen named, or one that
// cannot be opened, it says so in one line on standard error and ends the program with status 1.
int RunWithDisplay(int& argc, char** argv, const std::function<int()>& program);

// Whether the arguments or the environment name a screen for Qt to open: a platform given with
// -platform or QT_QPA_PLATFORM, or a desktop named by DISPLAY or WAYLAND_DISPLAY. Without one,
// making a QtDisplay ends the program.
bool IsScreenNamed(int argc, char** argv);

} // namespace tarnwick::qt
