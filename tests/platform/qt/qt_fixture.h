#pragma once

// A fixture for the Qt driver's tests: the driver installed over the offscreen platform, model
// dialogs to look at, and the person's keys and clicks as Qt events sent to the peers.

#include "platform/qt/display_state_p.h"
#include "platform/qt/peer_p.h"
#include "platform/qt/qt_display.h"
#include "platform/user/dialog.h"

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tarnwick::test {

// An icon of one colour, `size` pixels square; DestroyIcon frees it.
HICON SolidIcon(int size, DWORD pixel);

class QtTest : public ::testing::Test {
protected:
    QtTest();
    ~QtTest() override;

public:
    // The messages the dialogs' procedure has had: WM_SIZE and WM_COMMAND as they came, and
    // WM_NOTIFY with the notification's code in wParam.
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Seen>& Received();
    static INT_PTR RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Opens a modeless dialog as dialog_, its peers up to date.
    HWND Open(const DialogTemplate& dialogTemplate, DLGPROC procedure = RecordingProcedure);
    // The demo dialog with its list filled.
    HWND OpenDemo();
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }

    // Runs what is queued as dialog_'s message loop would, then brings the peers up to date.
    void Pump();
    // The person waits this long: timers that come due meanwhile fire, then as Pump.
    void LetTimePass(DWORD milliseconds)
    {
        display_.AdvanceClock(milliseconds);
        Pump();
    }
    // Takes the queued key, mouse and system-command messages without running them.
    std::vector<MSG> TakeInput();

    qt::Peer& PeerOf(HWND window);
    template <class PeerType>
    PeerType& PeerAs(HWND window)
    {
        auto* peer = dynamic_cast<PeerType*>(&PeerOf(window));
        if (peer == nullptr)
            throw std::runtime_error("the window's peer is of another kind");
        return *peer;
    }
    QWidget& WidgetOf(HWND window);
    // Where the model has a window, in its peer's parent widget (the screen, for a top-level one).
    QRect ModelRect(HWND window);

public:
    // A key pressed and released on a widget, as Qt delivers it.
    static void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        const QString& text = {});
    // A left click at a point of a widget.
    static void Click(QWidget& target, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    // Runs `step` once the model next waits for input, as a person acts on what the screen shows.
    // Should nothing answer, the model's loops are ended with a failure after a while instead of
    // hanging the test.
    void WhenWaiting(std::function<void()> step);

    qt::QtDisplay display_;
    HWND dialog_ = nullptr;

private:
    display::ScopedDriver scope_{display_};
    QObject timers_; // owns the pending steps, so that none outlives the test
};

} // namespace tarnwick::test
