#include "platform/qt/input_filter_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/peer_p.h"
#include "platform/qt/text_p.h"
#include "platform/user/input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <utility>

namespace tarnwick::qt {
namespace {

// Keys that do something rather than type a character; the model's message translation makes
// the characters of those that have one (RETURN, ESC, Tab, Backspace, Space).
constexpr std::array<std::pair<int, UINT>, 18> kCommandKeys{{
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Menu, VK_APPS},
}};

UINT CommandKey(int key)
{
    for (const auto& [qtKey, virtualKey] : kCommandKeys)
        if (qtKey == key)
            return virtualKey;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    return 0;
}

// Letters and digits are their own virtual keys, as Qt's key codes for them are their ASCII
// capitals.
UINT CharacterKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    return 0;
}

unsigned ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned held = input::kNoModifiers;
    if (modifiers & Qt::ShiftModifier)
        held |= input::kShift;
    if (modifiers & Qt::ControlModifier)
        held |= input::kControl;
    if (modifiers & Qt::AltModifier)
        held |= input::kAlt;
    return held;
}

bool IsTyping(const QString& text)
{
    if (text.isEmpty())
        return false;
    // A character beyond the basic plane (an emoji) starts with a surrogate, which alone prints nothing.
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::isPrint(QChar::surrogateToUcs4(text[0], text[1]));
    return text.front().isPrint();
}

// A key goes to the model as a key (so that its pre-translation and the dialog keys see it)
// or, when it types a character with no Control or Alt held, as that character.
void GiveKey(const QKeyEvent& event)
{
    const unsigned modifiers = ModifiersOf(event.modifiers());
    const UINT command = CommandKey(event.key());
    if (command != 0) {
        input::PressKey(command, modifiers);
        return;
    }
    const bool chord = (modifiers & (input::kControl | input::kAlt)) != 0;
    if (!chord && IsTyping(event.text())) {
        input::TypeText(FromQt(event.text()));
        return;
    }
    if (const UINT key = CharacterKey(event.key()))
        input::PressKey(key, modifiers);
}

bool TakesInput(const Peer& peer)
{
    return IsWindowEnabled(GetAncestor(peer.Window(), GA_ROOT)) != FALSE;
}

} // namespace

InputFilter::InputFilter(DisplayState& display)
    : display_(display)
{
}

bool InputFilter::eventFilter(QObject* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    Peer* peer = widget != nullptr ? display_.PeerOfObject(widget) : nullptr;
    if (peer == nullptr || peer->Record() == nullptr)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
        || event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove
        || event->type() == QEvent::Wheel)
        return OnMouse(*peer, widget, event);
    return OnKey(event);
}

bool InputFilter::OnKey(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key is the model's: taking the override keeps Qt's shortcuts from firing, and
        // the key arrives as a key press.
        event->accept();
        return true;
    // Keys go to the model's focus window, wherever the window system delivered them: typed
    // ahead while a dialog is still on its way to the screen, they reach the dialog, as they
    // would on Windows. The model drops them while its focus window takes no input.
    case QEvent::KeyPress:
        GiveKey(*static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::InputMethod: {
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        if (!committed.isEmpty())
            input::TypeText(FromQt(committed));
        return true;
    }
    default:
        return true;
    }
}

bool InputFilter::OnMouse(Peer& peer, QWidget* target, QEvent* event)
{
    const Peer::MouseRoute route = peer.RouteOf(target, *static_cast<const QSinglePointEvent*>(event));
    if (!TakesInput(peer))
        return true;
    if (route == Peer::MouseRoute::Qt || event->type() == QEvent::Wheel)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool pressed = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Where Qt handles the mouse too (an edit's selection), the model hears only the click that
    // gives the window the focus; after that its own handling would undo Qt's, a double click's
    // word selection included.
    const bool modelClick = route == Peer::MouseRoute::Model || GetFocus() != peer.Window();
    if (pressed && route == Peer::MouseRoute::Model && mouse->button() == Qt::RightButton) {
        input::RightClick(peer.Window(), peer.ClientPoint(target, mouse->position().toPoint()), ModifiersOf(mouse->modifiers()));
        return true;
    }
    if (pressed && modelClick && mouse->button() == Qt::LeftButton) {
        const POINT point = peer.ClientPoint(target, mouse->position().toPoint());
        const unsigned modifiers = ModifiersOf(mouse->modifiers());
        if (event->type() == QEvent::MouseButtonDblClick)
            input::SecondClick(peer.Window(), point, modifiers);
        else
            input::Click(peer.Window(), point, modifiers);
    }
    return route == Peer::MouseRoute::Model;
}

} // namespace tarnwick::qt
