/*
 * Keeps a QLineEdit and the model's edit window on the same text, caret and selection. Going out,
 * the Sync methods read the window's record and write to the widget; coming back, the widget's
 * signals lead to Report, which hands the model the text and the selection. The model counts bytes
 * and Qt counts UTF-16 units, so offsets are converted both ways. Text and selection are written
 * under a MirrorScope, during which Report returns at once and the model's own changes do not come
 * back as typing.
 */
#include "platform/qt/controls_p.h"

#include "platform/qt/display_state_p.h"
#include "platform/qt/text_p.h"

#include <QLineEdit>

namespace tarnwick::qt {

EditPeer::EditPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , edit_(new QLineEdit(ParentHost()))
{
    // The model's edit does the typing, undoing included; Qt's own menu and drops would edit
    // behind its back. Qt never moves the focus itself, but a reader asks whether it could.
    edit_->setFocusPolicy(Qt::TabFocus);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    edit_->setAcceptDrops(false);
    edit_->setDragEnabled(false);
    QObject::connect(edit_, &QLineEdit::selectionChanged, Context(), [this] { Report(); });
    QObject::connect(edit_, &QLineEdit::cursorPositionChanged, Context(), [this] { Report(); });
    QObject::connect(edit_, &QLineEdit::textChanged, Context(), [this] { Report(); });
    Adopt(edit_);
}

void EditPeer::SyncText()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    const QString text = ToQt(record->text);
    if (edit_->text() != text) {
        const DisplayState::MirrorScope mirror(display_);
        ReplaceChanged(*edit_, text);
    }
    // Needed even after a replacement, which leaves Qt's caret behind the inserted piece rather
    // than at the model's.
    SyncContent();
}

// Trims the common head and tail: "abcd" to "abXcd" gives head 2 and tail 2, so {2, 0, "X"}.
EditPeer::TextSpan EditPeer::ChangedSpan(const QString& before, const QString& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    // Two emoji can share their first surrogate; stepping back keeps the pair whole.
    if (head > 0 && before[head - 1].isHighSurrogate())
        --head;
    qsizetype tail = 0;
    // The tail stops at the head so that no unit counts twice: "aa" to "aaa" gives {2, 0, "a"}.
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (tail > 0 && before[before.size() - tail].isLowSurrogate())
        --tail;
    return {head, before.size() - head - tail, after.mid(head, after.size() - head - tail)};
}

void EditPeer::ReplaceChanged(QLineEdit& edit, const QString& text)
{
    const TextSpan span = ChangedSpan(edit.text(), text);
    // With nothing removed this only places the caret; insert then replaces whatever is selected.
    edit.setSelection(int(span.start), int(span.removed));
    edit.insert(span.inserted);
    // The widget refused part of it (its length limit): it shows the model's text whole.
    if (edit.text() != text)
        edit.setText(text);
}

void EditPeer::SyncFont()
{
    edit_->setFont(ModelFont());
}

void EditPeer::SyncStyle()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    edit_->setReadOnly((record->style & ES_READONLY) != 0);
    edit_->setFrame((record->style & WS_BORDER) != 0 || (record->exStyle & WS_EX_CLIENTEDGE) != 0);
}

void EditPeer::SyncContent()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    const user::EditSelection selection = user::GetEditSelection(Window());
    const int caret = UnitsBefore(record->text, selection.caret);
    // As a Windows edit does, the selection shows only while the edit has the focus.
    const int anchor = GetFocus() == Window() ? UnitsBefore(record->text, selection.anchor) : caret;
    const DisplayState::MirrorScope mirror(display_);
    // A negative length keeps the caret at the front: anchor 5 and caret 2 select -3 units from 5.
    if (anchor == caret)
        edit_->setCursorPosition(caret);
    else
        edit_->setSelection(anchor, caret - anchor);
}

void EditPeer::SyncFocus()
{
    Peer::SyncFocus();
    SyncContent();
}

void EditPeer::FocusLost()
{
    SyncContent();
}

Peer::MouseRoute EditPeer::RouteOf(const QWidget*, const QSinglePointEvent&) const
{
    return MouseRoute::ModelAndQt;
}

void EditPeer::Report()
{
    const user::Window* record = Record();
    if (display_.Mirroring() || record == nullptr)
        return;
    const QString text = edit_->text();
    const int caret = edit_->cursorPosition();
    int anchor = caret;
    // The anchor is the end opposite the caret: units 2 to 5 with the caret at 2 give 5.
    if (edit_->hasSelectedText())
        anchor = caret == edit_->selectionStart() ? edit_->selectionEnd() : edit_->selectionStart();
    const std::string bytes = FromQt(text);
    const user::EditSelection selection{BytesBefore(text, anchor), BytesBefore(text, caret)};
    const user::EditSelection model = user::GetEditSelection(Window());
    // One edit can raise several signals; those that find the model already equal stop here.
    if (bytes == record->text && selection.anchor == model.anchor && selection.caret == model.caret)
        return;
    user::SetEditFromDisplay(Window(), bytes.c_str(), selection);
}

} // namespace tarnwick::qt
