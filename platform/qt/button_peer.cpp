#include "platform/qt/controls_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/text_p.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>

namespace tarnwick::qt {

ButtonPeer::ButtonPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , button_(new QPushButton(ParentHost()))
{
    // Qt never moves the focus itself (the model does), but a reader asks whether it could.
    button_->setFocusPolicy(Qt::TabFocus);
    button_->setAutoDefault(false);
    button_->setStyle(&display.Style());
    Adopt(button_);
}

void ButtonPeer::SyncText()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    // Qt's buttons read "&x" and "&&" as the model does; the mnemonic's key goes through the
    // dialog manager, so Qt's own shortcut for it is taken away again.
    button_->setText(ToQt(record->text));
    button_->setShortcut(QKeySequence());
}

void ButtonPeer::SyncFont()
{
    button_->setFont(ModelFont());
}

void ButtonPeer::SyncStyle()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    button_->setDefault((record->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

void ButtonPeer::SyncContent()
{
    // The pushed state is asked of the button, which may be sub-classed: not in the middle of
    // whatever the model is doing.
    display_.RefreshLater(*this);
}

void ButtonPeer::Refresh()
{
    Peer::Refresh();
    if (Record() == nullptr)
        return;
    const bool pushed = (SendMessageA(Window(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    button_->setDown(pushed);
}

GroupBoxPeer::GroupBoxPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , box_(new QGroupBox(ParentHost()))
{
    box_->setFocusPolicy(Qt::NoFocus);
    box_->setStyle(&display.Style());
    // Like the model's group box, it lets the mouse through to what lies beneath.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Adopt(box_);
}

void GroupBoxPeer::SyncText()
{
    if (const user::Window* record = Record())
        box_->setTitle(ToQt(record->text));
}

void GroupBoxPeer::SyncFont()
{
    box_->setFont(ModelFont());
}

} // namespace tarnwick::qt
