#include "platform/qt/qt_display.h"

#include "platform/qt/desktop_colors_p.h"
#include "platform/qt/display_state_p.h"
#include "platform/qt/fonts_p.h"

#include "platform/base/module.h"

#include "platform/qt/text_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::qt {
namespace {

// What a display without any screen reports, the headless display's numbers.
constexpr SIZE kFallbackScreen{1280, 1024};

QScreen* PrimaryScreen()
{
    return QGuiApplication::primaryScreen();
}

} // namespace

QtDisplay::QtDisplay()
    : state_(std::make_unique<DisplayState>(nullptr, nullptr))
{
}

QtDisplay::QtDisplay(int& argc, char** argv)
    : state_(std::make_unique<DisplayState>(&argc, argv))
{
}

QtDisplay::~QtDisplay() = default;

void QtDisplay::WindowChanged(HWND window, display::WindowChange change)
{
    state_->WindowChanged(window, change);
}

void QtDisplay::BeginBatch()
{
    state_->BeginBatch();
}

void QtDisplay::EndBatch()
{
    state_->EndBatch();
}

void QtDisplay::WaitForInput()
{
    state_->WaitForInput(-1);
}

void QtDisplay::WaitForInputUntil(DWORD deadline)
{
    state_->WaitForInput(std::max(0, int(std::int32_t(deadline - TickCount()))));
}

DWORD QtDisplay::TickCount()
{
    return DWORD(state_->Clock().elapsed()) + skipped_;
}

void QtDisplay::PollInput()
{
    state_->PollInput();
}

display::TextMetrics QtDisplay::MeasureFont(const display::FontSpec& font)
{
    display::TextMetrics metrics = qt::MeasureFont(state_->Fonts().Metrics(font));
    metrics.height = state_->Fonts().LineHeight(font);
    return metrics;
}

SIZE QtDisplay::MeasureText(const display::FontSpec& font, std::string_view text)
{
    SIZE extent = qt::MeasureText(state_->Fonts().ExactMetrics(font), text);
    extent.cy = state_->Fonts().LineHeight(font);
    return extent;
}

void QtDisplay::DrawTextLine(display::Surface& surface, const display::FontSpec& font, POINT origin,
                             std::string_view text, COLORREF color, const RECT& clip, int underline)
{
    qt::DrawTextLine(surface, state_->Fonts().Font(font), origin, text, color, clip, underline);
}

double QtDisplay::SurfaceScale()
{
    // The highest of the screens', so that a window is sharp on any screen it is moved to.
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

void QtDisplay::SetCursor(display::CursorKind cursor)
{
    state_->SetCursor(cursor);
}

SIZE QtDisplay::ScreenSize()
{
    const QScreen* screen = PrimaryScreen();
    if (screen == nullptr)
        return kFallbackScreen;
    return {screen->geometry().width(), screen->geometry().height()};
}

RECT QtDisplay::WorkArea()
{
    const QScreen* screen = PrimaryScreen();
    if (screen == nullptr)
        return {0, 0, kFallbackScreen.cx, kFallbackScreen.cy};
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

std::optional<std::string> QtDisplay::ClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // While the desktop still holds what the model offered, the model's copy is the exact one. Qt
    // deletes the offer when something else takes the clipboard.
    const QMimeData* offered = state_->OfferedClipboard();
    if (clipboard == nullptr || (offered != nullptr && clipboard->mimeData() == offered) || !clipboard->mimeData()
        || !clipboard->mimeData()->hasText())
        return std::nullopt;
    return FromQt(clipboard->text());
}

void QtDisplay::SetClipboardContents(std::string_view text, const std::map<std::string, std::string>& named)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    auto* data = new QMimeData;
    const QString unicode = ToQt(text);
    if (FromQt(unicode) == text) {
        data->setText(unicode);
    } else {
        // Bytes the code page cannot read (a file name that is not valid UTF-8) are offered as
        // they are, so that a program that takes the text gets the name that exists on the disk.
        data->setData(QStringLiteral("text/plain"), QByteArray(text.data(), qsizetype(text.size())));
    }
    for (const auto& [type, bytes] : named)
        data->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    clipboard->setMimeData(data);
    state_->OfferedClipboard() = data;
}

void QtDisplay::Refresh()
{
    state_->Refresh();
}

bool QtDisplay::SaveWindowImage(HWND window, const std::string& path)
{
    const QImage image = state_->RenderWindow(window);
    return !image.isNull() && image.save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

bool QtDisplay::RenderWindowImage(HWND window)
{
    return !state_->RenderWindow(window).isNull();
}

bool IsScreenNamed(int argc, char** argv)
{
    for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
        const std::string_view argument(argv[index]);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

namespace {

// Names what the environment asked Qt to open, for the message that says it could not be.
std::string NamedScreens()
{
    std::string named;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        named += (named.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
    return named;
}

[[noreturn]] void NoDisplay(const std::string& why)
{
    std::fprintf(stderr, "tarnwick: no display to open the window on (%s)\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// While Qt opens the screen, what it says is held back: when the screen cannot be opened, Qt
// would end the program with an abort after lines of its own, so one line of ours says so and
// the program ends as one that failed. Once it is open, what was held back is said after all.
class StartupMessages {
public:
    StartupMessages() : previous_(qInstallMessageHandler(&StartupMessages::Hold)) { active_ = this; }
    ~StartupMessages()
    {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
        for (const Held& held : held_) {
            const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(), held.category.c_str());
            if (previous_ != nullptr)
                previous_(held.type, context, held.text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(held.text));
        }
    }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

private:
    struct Held {
        QtMsgType type;
        std::string file, function, category;
        int line;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            const std::string named = NamedScreens();
            NoDisplay((named.empty() ? std::string("the platform given") : named) + " could not be opened");
        }
        if (active_ != nullptr)
            active_->held_.push_back({type, context.file != nullptr ? context.file : "",
                                      context.function != nullptr ? context.function : "",
                                      context.category != nullptr ? context.category : "", context.line, text});
    }

    static inline StartupMessages* active_ = nullptr;
    QtMessageHandler previous_;
    std::vector<Held> held_;
};

} // namespace

int RunWithDisplay(int& argc, char** argv, const std::function<int()>& program)
{
    if (!IsScreenNamed(argc, argv))
        NoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
    std::optional<StartupMessages> startup(std::in_place);
    QtDisplay screen(argc, argv);
    startup.reset();
    // Qt has taken its own arguments out; the program sees the rest.
    SetProgramArguments(argc, argv);
    const display::ScopedDriver scope(screen);
    AdoptDesktopColors();
    return program();
}

} // namespace tarnwick::qt
