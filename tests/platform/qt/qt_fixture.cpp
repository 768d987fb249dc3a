/*
 * Drives the model's windows and their Qt peers from one thread, without a person or a screen.
 * Tests open a dialog, which is pumped until its queue is empty and its peers are refreshed, and
 * then send Qt events straight to widgets or compare widget geometry with the model. Messages seen
 * by the recording procedure go into one static list shared by all tests, so the constructor
 * empties it. Code that blocks in a model loop needs its step queued with WhenWaiting beforehand.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/gdi/icon.h"
#include "platform/gdi/resources.h"
#include "platform/user/listview.h"
#include "platform/user/window_record.h"
#include "tests/platform/qt/demo_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <memory>

namespace tarnwick::test {
namespace {

// One application for the whole test program, always on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt picks its platform plugin while QApplication is constructed, so this must come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    // QApplication keeps references to argc and argv, so they are members declared before it and
    // outlive it.
    int argc_ = 1;
    char name_[32] = "test_platform_qt";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Long enough for any step to run; a loop still waiting by then has nobody to answer it.
constexpr int kWatchdogMilliseconds = 20000;

} // namespace

HICON SolidIcon(int size, DWORD pixel)
{
    gdi::IconImage image;
    image.width = size;
    image.height = size;
    image.pixels.assign(std::size_t(size * size), pixel);
    return gdi::MakeIcon(image, size, size);
}

QtTest::QtTest()
{
    Received().clear();
}

QtTest::~QtTest()
{
    // The destructor body runs before the members go, so the windows are reset while the driver is
    // still installed.
    user::ResetWindowSystem();
    // Deferred deletes normally wait for an event loop; sending them here keeps widgets from
    // lasting into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<QtTest::Seen>& QtTest::Received()
{
    static std::vector<Seen> received;
    return received;
}

INT_PTR QtTest::RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_SIZE:
        Received().push_back({message, wParam, lParam});
        return FALSE;
    case WM_COMMAND:
        Received().push_back({message, wParam, lParam});
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The header is only sure to be valid during the call, so its code is copied and no
        // pointer is kept.
        Received().push_back({message, header->code, 0});
        // Every label edit is accepted.
        if (header->code == LVN_ENDLABELEDITA) {
            // A dialog procedure's return value only says whether it handled the message; the
            // answer to the notification travels in DWLP_MSGRESULT.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

HWND QtTest::Open(const DialogTemplate& dialogTemplate, DLGPROC procedure)
{
    dialog_ = CreateDialogIndirectParamA(nullptr, &dialogTemplate, nullptr, procedure, 0);
    Pump();
    return dialog_;
}

HWND QtTest::OpenDemo()
{
    Open(DemoDialogTemplate());
    FillDemoList(Item(kDemoListId));
    // The rows were added after Open had refreshed the peers, so they need a second pass.
    Pump();
    return dialog_;
}

void QtTest::Pump()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message may destroy the dialog, so it is checked again on each turn. When
        // IsDialogMessageA returns true it has already processed the message, and dispatching it
        // again would run it twice.
        if (dialog_ == nullptr || !IsWindow(dialog_) || !IsDialogMessageA(dialog_, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    display_.Refresh();
}

std::vector<MSG> QtTest::TakeInput()
{
    std::vector<MSG> taken;
    MSG message{};
    // The range is inclusive, 0x0100 to 0x0203, so it also takes WM_COMMAND and WM_TIMER but
    // leaves right-button messages queued.
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_LBUTTONDBLCLK, PM_REMOVE))
        taken.push_back(message);
    return taken;
}

qt::Peer& QtTest::PeerOf(HWND window)
{
    qt::Peer* peer = display_.State().PeerOf(window);
    if (peer == nullptr)
        throw std::runtime_error("the window has no peer");
    return *peer;
}

QWidget& QtTest::WidgetOf(HWND window)
{
    QWidget* widget = PeerOf(window).Widget();
    if (widget == nullptr)
        throw std::runtime_error("the peer has no widget");
    return *widget;
}

QRect QtTest::ModelRect(HWND window)
{
    const user::Window* record = user::Find(window);
    if (record->parent == nullptr) {
        // Qt's geometry() leaves out the window frame, so a top-level window is compared by its
        // client area.
        const POINT origin = user::ClientOrigin(*record);
        const SIZE client = user::ClientSize(*record);
        return {origin.x, origin.y, client.cx, client.cy};
    }
    const QPoint offset = PeerOf(record->parent).ClientOffset();
    // QRect takes a width and height: left 10 and right 110 give a width of 100, and
    // QRect::right() is then 109.
    return QRect(record->rect.left, record->rect.top, record->rect.right - record->rect.left,
                 record->rect.bottom - record->rect.top)
        .translated(offset);
}

void QtTest::SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&target, &release);
}

void QtTest::Click(QWidget& target, QPoint point, Qt::KeyboardModifiers modifiers)
{
    const QPointF global = target.mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&target, &press);
    // Qt's button state on a release no longer includes the button that was let go, hence
    // NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(&target, &release);
}

void QtTest::WhenWaiting(std::function<void()> step)
{
    // A zero timer fires only once Qt events are processed, so the step never runs inside this
    // call.
    QTimer::singleShot(0, &timers_, std::move(step));
    // Running the step does not cancel the watchdog; destroying timers_ with the fixture does.
    QTimer::singleShot(kWatchdogMilliseconds, &timers_, [] {
        ADD_FAILURE() << "a model loop waited for input that no step gave";
        PostQuitMessage(1);
    });
}

} // namespace tarnwick::test
