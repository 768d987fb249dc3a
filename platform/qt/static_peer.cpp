/*
 * Shows a static control's text, bitmap or icon in a Qt label that paints itself from a stored
 * Look. The peer's Sync methods read the window record, change their part of a copy of the Look
 * and hand it back through SetLook, which schedules a repaint. Colours come from the parent's
 * answer to WM_CTLCOLORSTATIC, asked for in Refresh rather than while painting. The label's own
 * text, pixmap and buddy are kept beside the Look for screen readers and are not what paintEvent
 * draws.
 */
#include "platform/gdi/font.h"
#include "platform/qt/controls_p.h"

#include "platform/display/driver.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/text.h"
#include "platform/qt/display_state_p.h"
#include "platform/qt/image_p.h"
#include "platform/qt/text_p.h"
#include "platform/user/msgbox.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>

#include <strings.h>

namespace tarnwick::qt {
namespace {

constexpr int kStandardIconSize = 32;

// The picture a message box's icon static shows for the box's icon type.
QImage MessageBoxIcon(UINT type)
{
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    // The type also carries the button bits, so they are masked off first: MB_YESNO |
    // MB_ICONQUESTION selects the question mark. A box with no icon gives a null image, which
    // paintEvent takes as no picture.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: which = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: which = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONEXCLAMATION: which = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONINFORMATION: which = QStyle::SP_MessageBoxInformation; break;
    default: return {};
    }
    return QApplication::style()->standardIcon(which).pixmap(kStandardIconSize, kStandardIconSize).toImage();
}

int TextFlags(DWORD style)
{
    // The type is a number, not a set of bits, so it has to be compared whole: SS_ICON is 3, which
    // would pass a bit test for both SS_CENTER (1) and SS_RIGHT (2).
    const DWORD type = style & SS_TYPEMASK;
    int flags = Qt::AlignLeft;
    if (type == SS_CENTER)
        flags = Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        flags = Qt::AlignRight;
    flags |= (style & SS_CENTERIMAGE) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
    const bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    // An edit-control static's lines are the model's, with its prefixes resolved.
    if (text && (style & SS_EDITCONTROL) != 0)
        return flags;
    // Only the three plain text types wrap. Another type, such as SS_LEFTNOWORDWRAP, stays
    // left-aligned and unwrapped. SS_CENTER with SS_NOPREFIX gives AlignHCenter, AlignTop and
    // TextWordWrap.
    if (text)
        flags |= Qt::TextWordWrap;
    if ((style & SS_NOPREFIX) == 0)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

bool ShowsPicture(DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_BITMAP || type == SS_ICON;
}

// A COLORREF holds red in its lowest byte, the reverse of Qt's QRgb, so the channels are taken one
// by one: 0x000000FF is red.
QColor ColorOf(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

StaticView::StaticView(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Replaces the whole Look, so a caller starts from a copy of GetLook; a Look built afresh would
// drop the fields that other Sync methods set.
void StaticView::SetLook(Look look)
{
    look_ = std::move(look);
    update();
}

void StaticView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (look_.background)
        painter.fillRect(rect(), *look_.background);
    // A picture takes the place of the text altogether. Centred, a 32 by 32 picture in a 100 by 40
    // control lands at (34, 4); otherwise it sits in the top left corner.
    if (!look_.picture.isNull()) {
        QPoint at(0, 0);
        if (look_.centerPicture)
            at = QPoint((width() - look_.picture.width()) / 2, (height() - look_.picture.height()) / 2);
        painter.drawImage(at, look_.picture);
        return;
    }
    // A disabled static ignores the parent's text colour and uses the palette's disabled one. The
    // parent's background is still filled.
    QColor color = palette().color(QPalette::Disabled, QPalette::WindowText);
    if (isEnabled())
        color = look_.textColor.value_or(palette().color(QPalette::Active, QPalette::WindowText));
    painter.setPen(color);
    painter.setFont(font());
    if (look_.lines && look_.lineHeight > 0) {
        // Each line where the model placed it, so that the model's height for the text holds it.
        const QStringList lines = look_.lines->split(QLatin1Char('\n'));
        for (qsizetype each = 0; each < lines.size(); ++each)
            painter.drawText(QRect(0, int(each) * look_.lineHeight, width(), look_.lineHeight), look_.flags, lines[each]);
        return;
    }
    // Wrapped text is laid out by hand because drawText would space the lines by Qt's font metrics
    // instead of lineHeight. Without a line height there is nothing to space by, so drawText does
    // it.
    if ((look_.flags & Qt::TextWordWrap) != 0 && look_.lineHeight > 0)
        DrawLines(painter);
    else
        painter.drawText(rect(), look_.flags, look_.text);
}

void StaticView::DrawLines(QPainter& painter) const
{
    // The text as shown, with where its mnemonic's underline goes.
    QString shown;
    int mnemonic = -1;
    const bool mnemonics = (look_.flags & Qt::TextShowMnemonic) != 0;
    for (qsizetype i = 0; i < look_.text.size(); ++i) {
        QChar character = look_.text[i];
        // The mark is dropped and the character after it kept. The first one that is not itself
        // "&" gets the underline: "A && &B" is shown as "A & B" with the underline at index 4. An
        // "&" at the very end has nothing to mark and is kept.
        if (mnemonics && character == QLatin1Char('&') && i + 1 < look_.text.size()) {
            character = look_.text[++i];
            if (character != QLatin1Char('&') && mnemonic < 0)
                mnemonic = int(shown.size());
        }
        // QTextLayout does not break a line at a newline character, only at the Unicode line
        // separator.
        shown += character == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : character;
    }
    QTextLayout layout(shown, font(), painter.device());
    // The layout only handles horizontal alignment; vertical centring is worked out below, once
    // the number of lines is known.
    QTextOption option(Qt::Alignment(look_.flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    if (mnemonic >= 0) {
        QTextLayout::FormatRange underline;
        underline.start = mnemonic;
        underline.length = 1;
        underline.format.setFontUnderline(true);
        layout.setFormats({underline});
    }
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, as it decides how much text this line
        // takes and so where the next one starts.
        line.setLineWidth(width());
        line.setPosition(QPointF(0, lines * look_.lineHeight));
        ++lines;
    }
    layout.endLayout();
    qreal top = 0;
    // The last line counts with its font height, not the full spacing. Two lines spaced 16 apart
    // in a font 15 high take 31, so in a control 60 high they start at 14.5. Text taller than the
    // control gets a negative top, and the clip cuts it at both ends.
    if ((look_.flags & Qt::AlignVCenter) != 0 && lines > 0)
        top = (height() - ((lines - 1) * look_.lineHeight + QFontMetrics(font()).height())) / 2.0;
    painter.setClipRect(rect());
    layout.draw(&painter, QPointF(0, top));
}

StaticPeer::StaticPeer(DisplayState& display, HWND window)
    : Peer(display, window)
    , view_(new StaticView(ParentHost()))
{
    Adopt(view_);
}

void StaticPeer::SyncText()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    StaticView::Look look = view_->GetLook();
    look.text = ToQt(record->text);
    look.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    SyncLines(look);
    view_->SetLook(std::move(look));
    // Comes after SetLook because SyncBuddy reads the stored Look.
    SyncBuddy();
}

// Fills in the lines of an edit-control static, and clears them for other statics so that
// paintEvent falls through to its other ways of drawing. They depend on text, font, style and
// client width, so a change to one of these must lead here.
void StaticPeer::SyncLines(StaticView::Look& look) const
{
    look.lines.reset();
    const user::Window* record = Record();
    // With the record gone, the type is set to one that is not text, so the test below returns
    // before it reads the record's style.
    const DWORD type = record != nullptr ? record->style & SS_TYPEMASK : SS_ICON;
    if ((type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) || (record->style & SS_EDITCONTROL) == 0)
        return;
    RECT client{};
    GetClientRect(Window(), &client);
    const UINT format = DT_WORDBREAK | DT_EDITCONTROL | ((record->style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0);
    QStringList lines;
    for (const std::string& line : gdi::LinesOf(record->font, record->text, format, client.right - client.left))
        lines.append(ToQt(line));
    look.lines = lines.join(QLatin1Char('\n'));
}

void StaticPeer::SyncGeometry()
{
    Peer::SyncGeometry();
    StaticView::Look look = view_->GetLook();
    SyncLines(look);
    // Most size changes leave the line breaks alone; the Look is replaced only when they differ.
    if (look.lines != view_->GetLook().lines)
        view_->SetLook(std::move(look));
}

void StaticPeer::SyncBuddy()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    const StaticView::Look& look = view_->GetLook();
    // The label's own text has no mnemonic, so that Qt takes no Alt+letter for itself; the
    // model's dialog keys do that. Its "&&" is a plain "&".
    QString plain = (look.flags & Qt::TextShowMnemonic) != 0 ? WithoutMnemonic(look.text) : look.text;
    // QLabel would read a single "&" as a mnemonic, so what is left is doubled: "R&&D" becomes
    // "R&D" above and goes to the label as "R&&D".
    plain.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!look.picture.isNull())
        plain.clear();
    // Text goes before the pixmap because a QLabel holds one or the other, and setting the text
    // would throw away a pixmap just set.
    if (view_->text() != plain)
        view_->setText(plain);
    // A picture is an image to a reader, not a label with no text.
    if (look.picture.isNull() != view_->pixmap().isNull())
        view_->setPixmap(look.picture.isNull() ? QPixmap() : QPixmap::fromImage(look.picture));
    // Only an edit or combo box directly after the label in z-order becomes its buddy. Otherwise
    // the buddy is cleared, so the label does not go on naming a control that has moved away.
    QWidget* buddy = nullptr;
    const HWND next = GetWindow(Window(), GW_HWNDNEXT);
    char className[16] = {};
    if (next != nullptr && GetClassNameA(next, className, sizeof className) > 0
        && (strcasecmp(className, "Edit") == 0 || strcasecmp(className, WC_COMBOBOXA) == 0))
        if (Peer* peer = display_.PeerOf(next))
            buddy = peer->FocusWidget();
    if (view_->buddy() != buddy)
        view_->setBuddy(buddy);
}

void StaticPeer::SyncFont()
{
    view_->setFont(ModelFont());
    const user::Window* record = Record();
    StaticView::Look look = view_->GetLook();
    look.lineHeight = record != nullptr ? display_.Fonts().LineHeight(gdi::SpecOf(record->font)) : 0;
    // The font changes the width of words, so the lines are broken again along with the new line
    // height.
    SyncLines(look);
    view_->SetLook(std::move(look));
}

void StaticPeer::SyncStyle()
{
    const user::Window* record = Record();
    if (record == nullptr)
        return;
    StaticView::Look look = view_->GetLook();
    look.flags = TextFlags(record->style);
    SyncLines(look);
    look.centerPicture = (record->style & SS_CENTERIMAGE) != 0;
    look.picture = Picture();
    view_->SetLook(std::move(look));
    // As the static's hit test says: without SS_NOTIFY the mouse goes to what lies beneath.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents, (record->style & SS_NOTIFY) == 0);
    display_.RefreshLater(*this);
}

void StaticPeer::SyncContent()
{
    StaticView::Look look = view_->GetLook();
    look.picture = Picture();
    view_->SetLook(std::move(look));
}

void StaticPeer::SyncEnabled()
{
    Peer::SyncEnabled();
    display_.RefreshLater(*this);
}

void StaticPeer::Invalidated()
{
    Peer::Invalidated();
    display_.RefreshLater(*this);
}

void StaticPeer::Refresh()
{
    Peer::Refresh();
    // A message box's icon is known only once the box has been set up, after its controls; so
    // is the control after a label.
    SyncContent();
    AskColors();
    SyncBuddy();
}

QImage StaticPeer::Picture() const
{
    const user::Window* record = Record();
    if (record == nullptr || !ShowsPicture(record->style))
        return {};
    const HANDLE image = user::GetStaticImage(Window());
    // A bitmap static stops here; the message box fallback below is for icon statics with no icon
    // of their own.
    if ((record->style & SS_TYPEMASK) == SS_BITMAP)
        return ImageOfBitmap(static_cast<HBITMAP>(image));
    if (image != nullptr)
        return ImageOfIcon(static_cast<HICON>(image));
    // A message box's icon is the box's type, not an icon handle.
    user::MessageBoxInfo info;
    if (record->id == user::kMessageBoxIconId && user::GetMessageBoxInfo(record->parent, info))
        return MessageBoxIcon(info.type);
    return {};
}

void StaticPeer::AskColors()
{
    const user::Window* record = Record();
    if (record == nullptr || record->parent == nullptr)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(record->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Window())));
    // The parent sets the text colour on the DC while it handles the message, so it is read before
    // the DC is deleted.
    const COLORREF text = GetTextColor(dc);
    DeleteDC(dc);
    // The parent's handler runs arbitrary code and may have destroyed this window, so the record
    // is looked up again.
    if (Record() == nullptr)
        return;

    StaticView::Look look = view_->GetLook();
    look.textColor.reset();
    look.background.reset();
    // A parent that answers with no brush leaves the static to its defaults.
    gdi::BrushPaint paint;
    if (brush != nullptr && gdi::ResolveBrush(brush, paint)) {
        look.textColor = ColorOf(text);
        // A brush that paints nothing still counts as an answer: the parent's text colour is used,
        // but no background is filled.
        if (paint.paints)
            look.background = ColorOf(paint.color);
    }
    view_->SetLook(std::move(look));
}

} // namespace tarnwick::qt
