#pragma once

// The peers of the stock controls: Static, Edit, Button (push buttons and group boxes),
// ComboBox, and the plain peer of any other window, which shows what the window paints into its
// surface.

#include "platform/qt/peer_p.h"
#include "platform/user/controls.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarnwick::qt {

// A static's text or picture, drawn as the static's styles ask: alignment, word wrap, mnemonic
// underline, vertical centring. Qt's own label shows a mnemonic only with a buddy, so the static
// draws itself; it is a label still, so that a screen reader reads its text and what it labels.
class StaticView : public QLabel {
public:
    struct Look {
        QString text;
        std::optional<QString> lines; // drawn instead of `text`: its lines as the model breaks them
        // Pixels from one line's top to the next's, as the model counts: for `lines`, and for
        // text that wraps.
        int lineHeight = 0;
        int flags = 0;                // Qt::AlignmentFlag and Qt::TextFlag values
        QImage picture;               // shown instead of the text when set
        bool centerPicture = false;
        std::optional<QColor> textColor;  // the parent's choice; the palette's otherwise
        std::optional<QColor> background; // filled first when the parent gave a brush
    };

    explicit StaticView(QWidget* parent);
    void SetLook(Look look);
    const Look& GetLook() const { return look_; }
    const QString& Shown() const { return look_.lines ? *look_.lines : look_.text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Wrapped text, its lines as far apart as the model's text metrics say, as the model
    // measured them: Qt's own spacing for a face with a negative leading lets them touch.
    void DrawLines(QPainter& painter) const;

    Look look_;
};

class StaticPeer : public Peer {
public:
    StaticPeer(DisplayState& display, HWND window);

    void SyncText() override;
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent() override;
    void SyncEnabled() override;
    void SyncGeometry() override;
    void Refresh() override;

    StaticView& View() const { return *view_; }

protected:
    void Invalidated() override;

private:
    QImage Picture() const;
    // An SS_EDITCONTROL static's lines, broken where the model breaks them at its width.
    void SyncLines(StaticView::Look& look) const;
    // A static labels the field right after it, as a reader names a field after the static
    // before it.
    void SyncBuddy();
    // Asks the parent for the static's colours with WM_CTLCOLORSTATIC, as the static would
    // before painting.
    void AskColors();

    StaticView* view_;
};

class EditPeer : public Peer {
public:
    EditPeer(DisplayState& display, HWND window);

    void SyncText() override;
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent() override;
    void SyncFocus() override;
    void FocusLost() override;
    MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const override;

    QLineEdit& LineEdit() const { return *edit_; }
    // The characters that differ between two texts: `removed` units from `start` of the first
    // replaced by `inserted`. A character of two UTF-16 units is never cut in half.
    struct TextSpan {
        qsizetype start = 0;
        qsizetype removed = 0;
        QString inserted;
    };
    static TextSpan ChangedSpan(const QString& before, const QString& after);
    // Changes only the characters that differ, so that a screen reader hears the letter typed
    // rather than the whole text going and coming back.
    static void ReplaceChanged(QLineEdit& edit, const QString& text);

private:
    // The person selected text with the mouse (or Qt changed the text itself): the model takes it.
    void Report();

    QLineEdit* edit_;
};

class ButtonPeer : public Peer {
public:
    ButtonPeer(DisplayState& display, HWND window);

    void SyncText() override;
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent() override;
    void Refresh() override;

    QPushButton& Button() const { return *button_; }

private:
    QPushButton* button_;
};

class GroupBoxPeer : public Peer {
public:
    GroupBoxPeer(DisplayState& display, HWND window);

    void SyncText() override;
    void SyncFont() override;

private:
    QGroupBox* box_;
};

// Qt's own combo box, whose list opens and closes when the model's does. Its list asked for by
// Qt itself (a reader's action) is asked of the model; closing by itself (a click away, a
// choice) is Qt's to do, and the peer tells the model.
class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

    void showPopup() override;
    void hidePopup() override;
    // The model's own opening and closing.
    void ShowListNow() { QComboBox::showPopup(); }
    void HideListNow() { QComboBox::hidePopup(); }
    bool ListShown() const;

    std::function<void()> asksToShow; // Qt would open the list
    std::function<void()> hidden;     // Qt closed the list
};

class ComboPeer : public Peer {
public:
    ComboPeer(DisplayState& display, HWND window);

    void SyncFont() override;
    void SyncContent() override;
    MouseRoute RouteOf(const QWidget* target, const QSinglePointEvent& event) const override;

    ComboWidget& Combo() const { return *combo_; }

private:
    void ListHidden();

    ComboWidget* combo_;
};

// Any other window: its peer shows only what the window paints itself.
class PlainPeer : public Peer {
public:
    PlainPeer(DisplayState& display, HWND window);
};

} // namespace tarnwick::qt
