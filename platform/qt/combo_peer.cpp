#include "platform/qt/controls_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/text_p.h"

#include <QAbstractItemView>
#include <QStringList>
#include <QTimer>

namespace tarnwick::qt {

void ComboWidget::showPopup()
{
    if (asksToShow)
        asksToShow();
}

void ComboWidget::hidePopup()
{
    const bool shown = ListShown();
    QComboBox::hidePopup();
    if (shown && hidden)
        hidden();
}

bool ComboWidget::ListShown() const
{
    return view() != nullptr && view()->window() != this && view()->window()->isVisible();
}

ComboPeer::ComboPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , combo_(new ComboWidget(ParentHost()))
{
    // Qt never moves the focus itself (the model does), but a reader asks whether it could.
    combo_->setFocusPolicy(Qt::TabFocus);
    combo_->setEditable(false);
    combo_->setStyle(&display.Style());
    combo_->asksToShow = [this] {
        if (display_.Mirroring())
            combo_->ShowListNow();
        else if (Record() != nullptr)
            user::DropComboFromDisplay(Window(), true);
    };
    combo_->hidden = [this] { ListHidden(); };
    QObject::connect(combo_, &QComboBox::activated, Context(), [this](int index) {
        if (!display_.Mirroring() && Record() != nullptr)
            user::ChooseComboFromDisplay(Window(), index);
    });
    Adopt(combo_);
}

void ComboPeer::SyncFont()
{
    combo_->setFont(ModelFont());
}

void ComboPeer::SyncContent()
{
    if (Record() == nullptr)
        return;
    const user::ComboView view = user::GetComboView(Window());
    QStringList strings;
    for (const std::string& each : view.strings)
        strings.push_back(ToQt(each));
    const DisplayState::MirrorScope mirror(display_);
    bool same = combo_->count() == strings.size();
    for (int i = 0; same && i < combo_->count(); ++i)
        same = combo_->itemText(i) == strings[i];
    if (!same) {
        combo_->clear();
        combo_->addItems(strings);
    }
    combo_->setMaxVisibleItems(view.perPage);
    if (combo_->currentIndex() != view.selection)
        combo_->setCurrentIndex(view.selection);
    if (view.dropped && !combo_->ListShown())
        combo_->ShowListNow();
    else if (!view.dropped && combo_->ListShown())
        combo_->HideListNow();
    // The model moves the highlight of its open list, as keys reach it first.
    if (view.dropped && view.selection >= 0)
        combo_->view()->setCurrentIndex(combo_->model()->index(view.selection, combo_->modelColumn()));
}

Peer::MouseRoute ComboPeer::RouteOf(const QWidget* target, const QSinglePointEvent&) const
{
    // A click on the field is the model's; the open list is Qt's, which reports a choice.
    return target == combo_ ? MouseRoute::Model : MouseRoute::Qt;
}

void ComboPeer::ListHidden()
{
    if (display_.Mirroring())
        return;
    // A choice in the list closes it before Qt reports the choice: the model hears of the
    // closing afterwards, when it is not the end of a choice.
    QTimer::singleShot(0, Context(), [this] {
        if (Record() != nullptr && !combo_->ListShown())
            user::DropComboFromDisplay(Window(), false);
    });
}

} // namespace tarnwick::qt
