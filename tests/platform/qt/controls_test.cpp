/*
 * Opens dialogs on the Qt driver and compares what the model holds for a control with what its Qt
 * widget shows: geometry, drawn pixels, text, selection, focus and clicks. A test drives one side,
 * through Win32 calls or through input sent to the widget, and reads the other. Pump runs in
 * between where messages have to be handled first, and is left out where the other side has to
 * follow at once. Drawing is read from an image grabbed from the widget. Received() is shared, so
 * tests clear it just before the step whose messages they count.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/base/codepage.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/stock.h"
#include "platform/qt/controls_p.h"
#include "platform/user/controls.h"
#include "platform/user/painting.h"
#include "platform/user/window_record.h"
#include "tests/platform/qt/demo_dialog.h"
#include "tests/support/ScopedEnvironment.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <clocale>
#include <cstring>

using tarnwick::qt::ButtonPeer;
using tarnwick::qt::EditPeer;
using tarnwick::qt::StaticPeer;
using tarnwick::test::kDemoEditId;
using tarnwick::test::kDemoLabelId;
using tarnwick::test::kDemoListId;
using tarnwick::test::kDemoNoteId;
using tarnwick::test::QtTest;
using tarnwick::test::SolidIcon;

namespace {

// Geometry.

TEST_F(QtTest, PeersSitAtTheModelsRectanglesAfterADeferredBatch)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    const HWND list = Item(kDemoListId);
    const HWND search = Item(IDOK);
    HDWP batch = BeginDeferWindowPos(3);
    // DeferWindowPos may return a different handle from the one it was given, so each result has
    // to replace batch before the next call.
    batch = DeferWindowPos(batch, edit, nullptr, 60, 10, 150, 24, SWP_NOZORDER);
    batch = DeferWindowPos(batch, list, nullptr, 10, 50, 300, 120, SWP_NOZORDER);
    batch = DeferWindowPos(batch, search, nullptr, 220, 10, 80, 24, SWP_NOZORDER);
    ASSERT_TRUE(EndDeferWindowPos(batch));

    EXPECT_EQ(WidgetOf(edit).geometry(), QRect(60, 10, 150, 24));
    EXPECT_EQ(WidgetOf(list).geometry(), QRect(10, 50, 300, 120));
    EXPECT_EQ(WidgetOf(search).geometry(), QRect(220, 10, 80, 24));
    // The controls left out of the batch are compared with the model's own rectangles, which shows
    // that moving their neighbours did not shift them.
    for (HWND control : {Item(kDemoLabelId), Item(kDemoNoteId), Item(IDCANCEL)})
        EXPECT_EQ(WidgetOf(control).geometry(), ModelRect(control));
}

TEST_F(QtTest, TheMovesOfABatchShowAtItsEndAllAtOnce)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    const HWND search = Item(IDOK);
    const QRect editBefore = WidgetOf(edit).geometry();
    const QRect searchBefore = WidgetOf(search).geometry();

    // The batch is opened on the driver itself, which leaves room to look at the widgets between
    // the moves and the end. Both have to keep their old geometry until EndBatch, so a half-moved
    // dialog is never on show.
    display_.BeginBatch();
    SetWindowPos(edit, nullptr, 20, 30, 100, 20, SWP_NOZORDER);
    SetWindowPos(search, nullptr, 130, 30, 60, 20, SWP_NOZORDER);
    EXPECT_EQ(WidgetOf(edit).geometry(), editBefore);
    EXPECT_EQ(WidgetOf(search).geometry(), searchBefore);
    display_.EndBatch();

    EXPECT_EQ(WidgetOf(edit).geometry(), QRect(20, 30, 100, 20));
    EXPECT_EQ(WidgetOf(search).geometry(), QRect(130, 30, 60, 20));
}

// Statics.

// The box around the dark pixels of a picture; a null rectangle when there are none.
QRect Ink(const QImage& image)
{
    // Uniting a null rectangle with a pixel's gives just that pixel, so the first dark pixel needs
    // no special case. Pixels with a grey value of 128 or more, such as the pale edges of smoothed
    // letters, do not count.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where the ink is expected across the static. It is kept apart from the style, since several
// styles lead to the same place.
enum class Horizontal { Left, Center, Right };
enum class Vertical { Top, Middle };

// One static to lay out: the style and text that go in, and the place and number of lines expected
// of the ink. The name also becomes the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct StaticCase {
    const char* name;
    DWORD style;
    const char* text;
    Horizontal horizontal;
    Vertical vertical;
    bool severalLines;
};

// Names the case in test listings.
void PrintTo(const StaticCase& each, std::ostream* out)
{
    *out << each.name;
}

// Runs the same body for each StaticCase, so another style needs only another entry in the suite
// below.
class StaticLayout : public QtTest, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(StaticLayout, TextStandsWhereTheStylesPutIt)
{
    const StaticCase& each = GetParam();
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 60;
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    dialog.items = {{kDemoLabelId, "Static", each.text, 10, 10, 120, 36, each.style | WS_VISIBLE, 0}};
    Open(dialog);

    QWidget& label = WidgetOf(Item(kDemoLabelId));
    const QImage image = label.grab().toImage();
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isNull()) << "no text drawn";
    const int lineHeight = QFontMetrics(label.font()).height();
    // The ink may miss the edge by a few pixels, since letters have blank space at their sides.
    // Left allows columns 0 to 2. Right asks for one of the last three: in an image 180 wide,
    // ink.right() has to be at least 177.
    switch (each.horizontal) {
    case Horizontal::Left: EXPECT_LT(ink.left(), 3); break;
    case Horizontal::Center: EXPECT_NEAR(ink.center().x(), image.width() / 2, 3); break;
    case Horizontal::Right: EXPECT_GT(ink.right(), image.width() - 4); break;
    }
    // At the top, the ink has to begin within the upper half of the first line; the blank space
    // above the letters makes an exact row depend on the face.
    if (each.vertical == Vertical::Top)
        EXPECT_LT(ink.top(), lineHeight / 2);
    else
        EXPECT_NEAR(ink.center().y(), image.height() / 2, 3);
    // One line of ink is no higher than the font's line, and two lines come to more than one and a
    // half. With a line height of 14 the limit is 21 pixels.
    EXPECT_EQ(ink.height() > lineHeight * 3 / 2, each.severalLines);
}

// The wrapping and the non-wrapping style both get this text, so only the style can explain a
// difference in the number of lines.
constexpr const char* kLong = "a label long enough to need more than one line in its static";

INSTANTIATE_TEST_SUITE_P(Styles, StaticLayout,
    ::testing::Values(StaticCase{"Left", SS_LEFT, "Name", Horizontal::Left, Vertical::Top, false},
                      StaticCase{"Center", SS_CENTER, "Name", Horizontal::Center, Vertical::Top, false},
                      StaticCase{"Right", SS_RIGHT, "Name", Horizontal::Right, Vertical::Top, false},
                      StaticCase{"CenterImageCentresVertically", SS_LEFT | SS_CENTERIMAGE, "Name", Horizontal::Left,
                                 Vertical::Middle, false},
                      StaticCase{"LeftWraps", SS_LEFT, kLong, Horizontal::Left, Vertical::Top, true},
                      StaticCase{"LeftNoWordWrapKeepsOneLine", SS_LEFTNOWORDWRAP, kLong, Horizontal::Left, Vertical::Top,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of a wrapped static are as far apart as the model measured them, so that a descender of
// one line never meets a capital of the next, whatever the face's own leading; an explicit line
// break and a mnemonic are shown as before.
TEST_F(QtTest, TheLinesOfAWrappedStaticStandApart)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // The letters g, p, q and y all reach below the baseline and the capitals fill the full height
    // above it, so lines set too close would leave no blank row between them.
    const Case cases[] = {
        {"wrapped", "gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy DELETE HIDE BEEF"},
        {"broken", "gpqy\nDELETE"},
        {"with a mnemonic", "&gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy gpqy DELETE HIDE BEEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        dialog.cx = 200;
        dialog.cy = 60;
        dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
        dialog.items = {{kDemoLabelId, "Static", c.text, 10, 10, 120, 36, SS_LEFT | WS_VISIBLE, 0}};
        Open(dialog);
        const HWND label = Item(kDemoLabelId);
        const QImage image = WidgetOf(label).grab().toImage();
        // The rows with ink, in the static's pixels.
        std::vector<bool> inked(std::size_t(image.height()), false);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked[std::size_t(y)] = inked[std::size_t(y)] || qGray(image.pixel(x, y)) < 128;
        // first is the top row of the first line's ink, gap the first blank row after it and
        // second the next row with ink. If the lines touch, gap runs on past both and second ends
        // at inked.end().
        const auto first = std::find(inked.begin(), inked.end(), true);
        ASSERT_NE(first, inked.end()) << "no text drawn";
        const auto gap = std::find(first, inked.end(), false);
        const auto second = std::find(gap, inked.end(), true);
        EXPECT_TRUE(second != inked.end()) << "no blank row of pixels between the two lines";
        // The height is asked of the driver for the font the model holds, not of the widget,
        // because the model's measure is the one the spacing has to follow.
        const int lineHeight = tarnwick::display::Driver().MeasureFont(tarnwick::gdi::SpecOf(tarnwick::user::Find(label)->font)).height;
        // The distance runs from ink to ink. Capitals rise higher than small letters, so a second
        // line that begins with them shows its ink a little early; two pixels are allowed for
        // that.
        EXPECT_GE(second - first, lineHeight - 2) << "the second line starts a model's line below the first";
        // Each case opens a dialog of its own, so this one is closed before the next turn of the
        // loop.
        DestroyWindow(dialog_);
    }
}

// A dialog procedure is a plain function with nothing to hold the brush, so the test hands it over
// here. It has to be set before the dialog opens and stay valid until the dialog is gone.
HBRUSH g_blueBrush = nullptr;

// Answers for the note alone: lParam is the static that asks and wParam the DC it will draw with.
// The text colour is set on that DC, and the brush returned is used for the background. All else
// goes on to the fixture's procedure, so messages are still recorded.
INT_PTR ColouringProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kDemoNoteId) {
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
        return reinterpret_cast<INT_PTR>(g_blueBrush);
    }
    return QtTest::RecordingProcedure(dialog, message, wParam, lParam);
}

TEST_F(QtTest, AStaticTakesTheColoursItsParentGivesIt)
{
    g_blueBrush = CreateSolidBrush(RGB(0, 0, 255));
    Open(tarnwick::test::DemoDialogTemplate(), ColouringProcedure);

    const QImage note = WidgetOf(Item(kDemoNoteId)).grab().toImage();
    // The last pixel of the last row is looked at because the text, which starts at the top left,
    // is unlikely to reach it.
    EXPECT_EQ(note.pixel(note.width() - 1, note.height() - 1), qRgb(0, 0, 255)) << "the brush fills the background";
    int redPixels = 0;
    // Smoothed letters mix red with the blue behind them, so only pixels that are mostly red
    // count. A half-covered one, about (128, 0, 128), is left out.
    for (int y = 0; y < note.height(); ++y)
        for (int x = 0; x < note.width(); ++x)
            redPixels += qRed(note.pixel(x, y)) > 160 && qBlue(note.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(redPixels, 20) << "the text is in the parent's colour";

    const QImage label = WidgetOf(Item(kDemoLabelId)).grab().toImage();
    EXPECT_NE(label.pixel(label.width() - 1, label.height() - 1), qRgb(0, 0, 255)) << "another static keeps its look";

    // The window goes first, since its procedure hands out the brush for as long as the note can
    // be painted.
    DestroyWindow(dialog_);
    DeleteObject(g_blueBrush);
}

// A bitmap of one colour.
HBITMAP SolidBitmap(int width, int height, COLORREF color)
{
    // The bitmap is made to match the screen's DC, not the memory DC. A new memory DC holds a
    // monochrome bitmap, and one made to match it would lose the colour.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one DC at a time, so it is taken out before the DC is
    // deleted. The caller then owns it and has to delete it.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return bitmap;
}

TEST_F(QtTest, APictureStaticShowsItsImage)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 80;
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    // The first static is given 20 by 20 dialog units and has to end up 32 by 32 pixels, the
    // icon's size. The second is much larger than its 8 by 6 bitmap, so a stretched picture would
    // show at pixel (1, 1) and a centred one does not.
    dialog.items = {
        {kDemoLabelId, "Static", "", 10, 10, 20, 20, SS_ICON | WS_VISIBLE, 0},
        {kDemoNoteId, "Static", "", 60, 10, 60, 40, SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZECONTROL | WS_VISIBLE, 0},
    };
    Open(dialog);
    const HICON icon = SolidIcon(32, 0x0000C000);
    const HBITMAP bitmap = SolidBitmap(8, 6, RGB(200, 0, 0));
    // STM_SETICON takes the icon in wParam, whereas STM_SETIMAGE takes the kind of picture there
    // and the handle in lParam.
    SendMessageA(Item(kDemoLabelId), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    SendMessageA(Item(kDemoNoteId), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    Pump();

    QWidget& iconStatic = WidgetOf(Item(kDemoLabelId));
    EXPECT_EQ(iconStatic.size(), QSize(32, 32)) << "a picture static takes its picture's size";
    const QImage iconShown = iconStatic.grab().toImage();
    EXPECT_EQ(iconShown.pixel(16, 16), qRgb(0, 0xC0, 0));

    const QImage bitmapShown = WidgetOf(Item(kDemoNoteId)).grab().toImage();
    const QPoint middle(bitmapShown.width() / 2, bitmapShown.height() / 2);
    EXPECT_EQ(bitmapShown.pixel(middle), qRgb(200, 0, 0)) << "centred in the static";
    EXPECT_NE(bitmapShown.pixel(1, 1), qRgb(200, 0, 0));

    // The test made the pictures and has to free them, after the statics that show them are gone.
    DestroyWindow(dialog_);
    DestroyIcon(icon);
    DeleteObject(bitmap);
}

// Edits.

TEST_F(QtTest, KeysTypedOnTheEditPeerAreTypedByTheModelsEdit)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    // The demo dialog gives the edit a text of its own; emptying it makes the expected positions
    // count from zero.
    SetWindowTextA(edit, "");
    SetFocus(edit);
    QLineEdit& line = PeerAs<EditPeer>(edit).LineEdit();

    SendKey(line, Qt::Key_A, Qt::NoModifier, "a");
    SendKey(line, Qt::Key_B, Qt::ShiftModifier, "B");
    SendKey(line, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
    Pump();
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    // The model holds the accented letter as the single byte E9 in the code page in force here,
    // while Qt holds it as one QChar. Both sides therefore count three characters.
    EXPECT_EQ(std::string(text), "aB\xE9");
    EXPECT_EQ(line.text(), QString("aB") + QChar(0xE9)) << "typed once, by the model";
    EXPECT_EQ(line.cursorPosition(), 3);

    SendKey(line, Qt::Key_Left, Qt::ShiftModifier);
    Pump();
    // Shift+Left keeps the anchor at 3 and moves the caret to 2, which selects the accented
    // letter. Qt has to show the same direction, with its cursor at the caret's end.
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).anchor, 3);
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).caret, 2);
    EXPECT_EQ(line.selectedText(), QString(QChar(0xE9)));
    EXPECT_EQ(line.cursorPosition(), 2);

    // With a selection, Backspace removes just the selected text: "aB" is left, not "a".
    SendKey(line, Qt::Key_Backspace, Qt::NoModifier, "\b");
    Pump();
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_EQ(std::string(text), "aB");
    EXPECT_EQ(line.text(), "aB");
}

// Under LANG=C the names are still UTF-8: they once showed as Latin-1 mojibake, and what Qt
// could not put in Latin-1 was typed as '?'.
TEST_F(QtTest, UnderTheCLocaleAnEditShowsAndTypesUtf8)
{
    struct Case {
        const char* what;
        const char* shown;
        const char* typed;
    };
    const Case cases[] = {
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"},
        {"an emoji outside the basic plane", "caf\xC3\xA9 ", "\xF0\x9F\x98\x80"},
        {"a combining accent", "Cafe", "\xCC\x81"},
    };
    const tarnwick::test::ScopedEnvironment lcAll("LC_ALL", "C");
    const tarnwick::ScopedCodePage page(tarnwick::ActiveCodePage());
    // This has to come after LC_ALL is set, as it chooses the code page from the environment, and
    // before the dialog opens, so that its texts are handled in that page.
    tarnwick::InitCodePageFromEnvironment();
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    SetFocus(edit);
    QLineEdit& line = PeerAs<EditPeer>(edit).LineEdit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowTextA(edit, c.shown);
        // Equal start and end make a bare caret at the end of the text, so what is typed is
        // appended. The position is the length in bytes: 6 for the two Japanese characters.
        SendMessageA(edit, EM_SETSEL, WPARAM(std::strlen(c.shown)), LPARAM(std::strlen(c.shown)));
        Pump();
        EXPECT_EQ(line.text(), QString::fromUtf8(c.shown));
        // No key code stands for these characters, so the event's text alone carries them. The
        // emoji arrives as two UTF-16 units and has to come out as one sequence of four bytes.
        SendKey(line, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(c.typed));
        Pump();
        const std::string expected = std::string(c.shown) + c.typed;
        char text[64];
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_EQ(std::string(text), expected);
        EXPECT_EQ(line.text(), QString::fromUtf8(expected.c_str()));
    }
    // The locale belongs to the whole process, so it is put at "C" for the tests that run after
    // this one.
    std::setlocale(LC_CTYPE, "C");
}

TEST_F(QtTest, ASelectionMadeInTheEditPeerReachesTheModel)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    SetWindowTextA(edit, "hello world");
    Pump();
    QLineEdit& line = PeerAs<EditPeer>(edit).LineEdit();
    // Setting the text may have sent notifications, and the last check wants none from the
    // selections.
    Received().clear();

    // What a drag of the mouse over "world" does.
    line.setSelection(6, 5);
    // setSelection(6, 5) has its anchor at 6 and its caret at 6 + 5 = 11. There is no Pump before
    // this check: the model has to know the selection by the time the call returns.
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).anchor, 6);
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).caret, 11);
    // And backwards, from its end to its start.
    line.setSelection(11, -5);
    // A negative length puts the caret before the anchor: 11 - 5 = 6. The order of the two
    // matters, since Shift with an arrow key moves only the caret.
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).anchor, 11);
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).caret, 6);
    EXPECT_TRUE(Received().empty()) << "a selection changes no text";
}

TEST_F(QtTest, ClicksInAFocusedEditAreLeftToQtWhichTellsTheModel)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    SetWindowTextA(edit, "hello world");
    Pump();
    QLineEdit& line = PeerAs<EditPeer>(edit).LineEdit();
    // The test rests on both conditions: an edit without the focus would have to gain it from the
    // click, and a caret already at the end would hide a click that did nothing.
    ASSERT_EQ(GetFocus(), edit);
    ASSERT_EQ(line.cursorPosition(), 0);

    // Past the end of the text.
    Click(line, QPoint(line.width() - 4, line.height() / 2));
    EXPECT_TRUE(TakeInput().empty()) << "the edit has the focus already";
    // "hello world" has 11 characters, so a click beyond the text puts the caret after the last
    // one, with nothing selected.
    EXPECT_EQ(line.cursorPosition(), 11);
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).caret, 11);
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).anchor, 11);
}

TEST_F(QtTest, AnEditShowsItsSelectionOnlyWhileItHasTheFocus)
{
    OpenDemo();
    const HWND edit = Item(kDemoEditId);
    QLineEdit& line = PeerAs<EditPeer>(edit).LineEdit();
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 4);
    EXPECT_EQ(line.selectedText(), "/srv");

    // Losing the focus clears the selection in Qt's widget only. That must not be taken for a
    // change by the user, or the model would lose the range 0 to 4 that the widget shows again
    // later.
    SetFocus(Item(kDemoListId));
    EXPECT_FALSE(line.hasSelectedText());
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).caret, 4) << "the model keeps the selection";
    EXPECT_EQ(tarnwick::user::GetEditSelection(edit).anchor, 0);

    SetFocus(edit);
    EXPECT_EQ(line.selectedText(), "/srv");
}

// Buttons.

int Commands(int id)
{
    // The whole wParam is compared, with the id in the low word and BN_CLICKED in the high word,
    // so other notifications from the same button are not counted as clicks.
    const auto& received = QtTest::Received();
    return int(std::count_if(received.begin(), received.end(), [id](const auto& seen) {
        return seen.message == WM_COMMAND && seen.wParam == MAKEWPARAM(WORD(id), BN_CLICKED);
    }));
}

TEST_F(QtTest, ButtonsShowTheirTextAndDefaultAndClickThroughTheModel)
{
    OpenDemo();
    QPushButton& search = PeerAs<ButtonPeer>(Item(IDOK)).Button();
    QPushButton& close = PeerAs<ButtonPeer>(Item(IDCANCEL)).Button();
    EXPECT_EQ(search.text(), "&Search");
    EXPECT_TRUE(search.shortcut().isEmpty()) << "the mnemonic goes through the dialog manager";
    EXPECT_TRUE(search.isDefault());
    EXPECT_FALSE(close.isDefault());

    // The mnemonic is underlined: the same button without it looks different.
    const QImage withMnemonic = search.grab().toImage();
    SetWindowTextA(Item(IDOK), "Search");
    EXPECT_NE(search.grab().toImage(), withMnemonic);
    SetWindowTextA(Item(IDOK), "&Search");
    // Going back to the first picture shows that the underline made the difference, and not some
    // lasting change in the button's look.
    EXPECT_EQ(search.grab().toImage(), withMnemonic);

    Received().clear();
    Click(close, QPoint(5, 5));
    Pump();
    EXPECT_EQ(Commands(IDCANCEL), 1);
    EXPECT_EQ(GetFocus(), Item(IDCANCEL));

    Received().clear();
    // The key goes to the dialog's widget and not to the button, so the click can come only from
    // the mnemonic being looked up among the controls.
    SendKey(WidgetOf(dialog_), Qt::Key_S, Qt::AltModifier, "s");
    Pump();
    EXPECT_EQ(Commands(IDOK), 1) << "Alt and the mnemonic press the button";
}

// Windows that paint themselves.

WNDPROC g_staticProcedure = nullptr;

// Replaces the static's painting and hands each other message to the procedure it took over from,
// which has to be in g_staticProcedure by then. BeginPaint also marks the window as painted;
// without it WM_PAINT would keep coming.
LRESULT PaintsRed(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return CallWindowProcA(g_staticProcedure, window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &client, red);
    DeleteObject(red);
    EndPaint(window, &paint);
    return 0;
}

TEST_F(QtTest, AWindowThatPaintsItselfIsShownFromItsSurface)
{
    OpenDemo();
    const HWND note = Item(kDemoNoteId);
    const QImage before = WidgetOf(note).grab().toImage();
    ASSERT_NE(before.pixel(before.width() / 2, before.height() / 2), qRgb(255, 0, 0));

    // SetWindowLongPtrA returns the procedure it replaces. It is stored before Pump lets messages
    // through, because PaintsRed forwards to it.
    g_staticProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(note, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintsRed)));
    InvalidateRect(note, nullptr, TRUE);
    Pump();
    const QImage painted = WidgetOf(note).grab().toImage();
    EXPECT_EQ(painted.pixel(painted.width() / 2, painted.height() / 2), qRgb(255, 0, 0));
    // The corner is checked as well as the middle, to show that the surface covers the widget from
    // its edge.
    EXPECT_EQ(painted.pixel(0, 0), qRgb(255, 0, 0));

    // Once it paints no more, its peer shows the static again.
    SetWindowLongPtrA(note, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_staticProcedure));
    // Changing the procedure repaints nothing by itself, so the window has to be invalidated for
    // the old look to return.
    InvalidateRect(note, nullptr, TRUE);
    Pump();
    const QImage after = WidgetOf(note).grab().toImage();
    EXPECT_NE(after.pixel(after.width() / 2, after.height() / 2), qRgb(255, 0, 0));
}

} // namespace
