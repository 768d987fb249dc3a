/*
 * Checks how a font asked for by a Windows face name, pixel height, weight and slant is turned
 * into a Qt font, and how text is measured and drawn with it. The first tests call the mapping
 * functions directly; the later ones go through the driver in display_, measuring strings or
 * drawing into a white surface and counting the pixels that changed. Sizes are compared with each
 * other or with limits, because the family in use depends on the fonts installed.
 */
#include "tests/platform/qt/qt_fixture.h"

#include "platform/gdi/surface.h"
#include "platform/qt/fonts_p.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

using tarnwick::display::FontSpec;
using tarnwick::test::QtTest;

namespace {

QString DefaultFamily()
{
    // Asked of Qt at run time, since the desktop's general font differs between machines.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The family a face should lead to. The last two can be the same: a dialog face falls back to the
// desktop's family where no dialog family is found.
enum class Shown { AsItself, AsTheDesktopsSansSerif, AsTheDialogFace };

struct FaceCase {
    const char* name;
    const char* face;
    Shown shown;
};

// Names the case in test listings.
void PrintTo(const FaceCase& each, std::ostream* out)
{
    *out << each.name;
}

// Runs the same check for each FaceCase in the list below.
class Faces : public QtTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(Faces, ADialogFaceIsShownInATahomaAndAMissingFaceInTheDesktopsSansSerif)
{
    const FaceCase& each = GetParam();
    // Without the font the mapping would rightly give the fallback, so the case has nothing to
    // check.
    if (each.shown == Shown::AsItself && !QFontDatabase::hasFamily(each.face))
        GTEST_SKIP() << each.face << " is not installed";
    // Starts from the fallback and replaces it only where something better is expected. A dialog
    // face with an empty DialogFamily() keeps the desktop's family.
    QString expected = DefaultFamily();
    if (each.shown == Shown::AsItself)
        expected = each.face;
    else if (each.shown == Shown::AsTheDialogFace && !tarnwick::qt::DialogFamily().isEmpty())
        expected = tarnwick::qt::DialogFamily();
    EXPECT_EQ(tarnwick::qt::FamilyFor(each.face), expected);
}

TEST_F(QtTest, TheDialogFaceIsATahomaWhereverFontsWineIsInstalled)
{
    // The file shows that the font is there to be found; without it another result is allowed, and
    // the test is skipped.
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed";
    EXPECT_EQ(tarnwick::qt::DialogFamily(), QStringLiteral("Tahoma"));
}

INSTANTIATE_TEST_SUITE_P(Families, Faces,
    ::testing::Values(FaceCase{"DialogFace", "MS Shell Dlg", Shown::AsTheDialogFace},
                      FaceCase{"DialogFaceTwo", "MS Shell Dlg 2", Shown::AsTheDialogFace},
                      FaceCase{"SansSerif", "MS Sans Serif", Shown::AsTheDesktopsSansSerif},
                      FaceCase{"Empty", "", Shown::AsTheDesktopsSansSerif},
                      FaceCase{"Unknown", "No Such Face At All", Shown::AsTheDesktopsSansSerif},
                      FaceCase{"Installed", "DejaVu Serif", Shown::AsItself}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtTest, AFontKeepsItsPointSizeWeightAndSlant)
{
    const QFont font = tarnwick::qt::MakeFont(FontSpec{"MS Shell Dlg", 11, 700, true});
    // A point is 1/72 inch, so 11 pixels at 96 dpi are 11 * 72 / 96 = 8.25 points. Rounding to
    // whole points would give 8, which is less than 11 pixels.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25) << "11 pixels at 96 dpi";
    const QFontInfo shown(font);
    EXPECT_EQ(shown.pixelSize(), 11) << "the offscreen screen has 96 dpi";
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
}

TEST_F(QtTest, TextIsMeasuredInTheRealProportionalFont)
{
    const FontSpec wanted{"MS Shell Dlg", 11, 400, false};
    const SIZE narrow = display_.MeasureText(wanted, "iiiiiiii");
    const SIZE wide = display_.MeasureText(wanted, "WWWWWWWW");
    // Both strings have eight letters, so a fixed-width font would make them equally wide.
    EXPECT_LT(narrow.cx * 2, wide.cx);
    EXPECT_EQ(narrow.cy, display_.MeasureFont(wanted).height);
    EXPECT_GE(display_.MeasureFont(wanted).height, 11);
    EXPECT_EQ(display_.MeasureText(wanted, "").cx, 0);
}

// A control made as wide as its measured text shows it on one line: the extent is never less
// than what Qt lays the text out in, whose advances are not whole pixels.
TEST_F(QtTest, AMeasuredTextFitsTheWidthQtLaysItOutIn)
{
    const FontSpec wanted{"MS Shell Dlg", 11, 400, false};
    const QFont font = tarnwick::qt::MakeFont(wanted);
    const std::string minutes = "The minutes of the annual general meeting held in the spring.txt";
    for (const std::string& text : {std::string("Rename \"") + minutes + "\" back to \"" + minutes + "\"?", minutes,
                                    std::string("The name is taken."), std::string("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii")}) {
        SCOPED_TRACE(text);
        const int measured = int(display_.MeasureText(wanted, text).cx);
        // The text is laid out in exactly the measured width, with wrapping on and ample height.
        // If the measure were a pixel short, the last word would drop to a second line and the
        // height would double.
        const QRect laidOut = QFontMetrics(font).boundingRect(QRect(0, 0, measured, 1000), Qt::TextWordWrap,
                                                              QString::fromStdString(text));
        EXPECT_EQ(laidOut.height(), QFontMetrics(font).height()) << "one line, at width " << measured;
    }
}

// Counts the pixels of a surface region that are not white.
int Inked(const tarnwick::gdi::Surface& surface, const RECT& area)
{
    // The right and bottom edges are left out, as usual for a RECT, so two areas that meet at x =
    // 30 share no pixel.
    int inked = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            inked += surface.Pixel(x, y) != 0xFFFFFF ? 1 : 0;
    return inked;
}

TEST_F(QtTest, DrawnTextKeepsToItsClipAndItsColour)
{
    const FontSpec wanted{"MS Shell Dlg", 11, 400, false};
    tarnwick::gdi::Surface surface(120, 30, 0xFFFFFF);
    // The clip takes the first 30 of 120 columns, and the text starts at x = 2 and is meant to run
    // past it. The final -1 in the call stands for no mnemonic.
    const RECT clip{0, 0, 30, 30};
    display_.DrawTextLine(surface, wanted, POINT{2, 4}, "Hello there", RGB(255, 0, 0), clip, -1);

    EXPECT_GT(Inked(surface, clip), 20);
    EXPECT_EQ(Inked(surface, RECT{30, 0, 120, 30}), 0) << "nothing outside the clip";
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const DWORD pixel = surface.Pixel(x, y);
            ASSERT_EQ(pixel & 0xFF000000u, 0u) << "surface pixels are 0x00RRGGBB";
            // Red over white: full red, and as much green as blue.
            ASSERT_EQ((pixel >> 16) & 0xFF, 0xFFu);
            // A half-covered pixel is about 0xFF8080. Green and blue may differ a little, as
            // smoothing can treat the channels separately.
            ASSERT_NEAR(int((pixel >> 8) & 0xFF), int(pixel & 0xFF), 24);
        }
    }
}

TEST_F(QtTest, AMnemonicIsUnderlined)
{
    const FontSpec wanted{"MS Shell Dlg", 11, 400, false};
    // The text's top is at y = 2, so its baseline is at 2 + ascent; the area examined below starts
    // one row further down.
    const int ascent = display_.MeasureFont(wanted).ascent;
    const RECT all{0, 0, 80, 30};
    tarnwick::gdi::Surface plain(80, 30, 0xFFFFFF);
    tarnwick::gdi::Surface underlined(80, 30, 0xFFFFFF);
    display_.DrawTextLine(plain, wanted, POINT{2, 2}, "Name", RGB(0, 0, 0), all, -1);
    // The last argument is the index of the character to underline, here the N.
    display_.DrawTextLine(underlined, wanted, POINT{2, 2}, "Name", RGB(0, 0, 0), all, 0);

    // Below the baseline: "Name" has no descenders, so only the underline is there.
    const RECT below{0, 2 + ascent + 1, 80, 30};
    EXPECT_EQ(Inked(plain, below), 0);
    EXPECT_GT(Inked(underlined, below), 3);
    // The N covers the columns from 2 to about 2 + nWidth. One more column is allowed before the
    // rest of the row has to be blank.
    const int nWidth = display_.MeasureText(wanted, "N").cx;
    EXPECT_EQ(Inked(underlined, RECT{2 + nWidth + 1, below.top, 80, 30}), 0) << "only the mnemonic is underlined";
}

} // namespace
