/*
 * Checks the contrast arithmetic and the choice of a readable text colour against fixed colour
 * pairs. ContrastRatio is first held to known values, and the later tests then use it to measure
 * what ReadableTextColor returns. Those tests follow the choice in order: a wanted colour that
 * reads is kept, an optional third colour comes next, and a colour that does not read is mixed
 * toward white or black. The tests share no state and need no window.
 */
#include "app/ReadableColor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ReadableColor, ContrastRatioOfKnownPairs)
{
    struct Case {
        const char* name;
        COLORREF one;
        COLORREF other;
        double ratio;
    };
    // Black on white is the largest ratio, (1.0 + 0.05) / (0.0 + 0.05) = 21, and equal colours
    // give the smallest, 1.
    const Case cases[] = {
        {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
        {"the same colour", RGB(90, 120, 40), RGB(90, 120, 40), 1.0},
        {"order does not matter", RGB(255, 255, 255), RGB(0, 0, 0), 21.0},
        {"dark blue on the classic face", RGB(0, 0, 128), RGB(192, 192, 192), 8.80},
        {"over-limit red on white", RGB(204, 0, 0), RGB(255, 255, 255), 5.89},
        {"dark blue on a dark face", RGB(0, 0, 128), RGB(53, 53, 53), 1.31},
        {"over-limit red on a dark base", RGB(204, 0, 0), RGB(42, 42, 42), 2.44},
    };
    // The expected ratios are rounded to two decimals, hence the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.one, c.other), c.ratio, 0.01) << c.name;
}

TEST(ReadableColor, TheWantedColourStaysWhereItReads)
{
    struct Case {
        const char* name;
        COLORREF wanted;
        COLORREF back;
    };
    const Case cases[] = {
        {"dark blue on the classic face", RGB(0, 0, 128), RGB(192, 192, 192)},
        {"dark blue on a light desktop face", RGB(0, 0, 128), RGB(239, 239, 239)},
        {"over-limit red on a white list", RGB(204, 0, 0), RGB(255, 255, 255)},
        {"white on black", RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadableTextColor(c.wanted, c.back), c.wanted) << c.name;
        // The near-black third colour would itself read on the light backgrounds, so getting the
        // wanted colour back shows that the third is consulted only when the wanted one fails.
        EXPECT_EQ(ReadableTextColor(c.wanted, c.back, RGB(1, 2, 3)), c.wanted) << c.name;
    }
}

TEST(ReadableColor, AnUnreadableColourIsMixedJustEnough)
{
    struct Case {
        const char* name;
        COLORREF wanted;
        COLORREF back;
        bool lighter; // moved toward white rather than black
    };
    // The direction depends on the background, not on the wanted colour: the same red goes lighter
    // on black and darker on mid grey. On grey 118 the two ends nearly tie, black at about 4.62
    // against white at 4.54, so black wins.
    const Case cases[] = {
        {"dark blue on a dark face", RGB(0, 0, 128), RGB(53, 53, 53), true},
        {"over-limit red on a dark base", RGB(204, 0, 0), RGB(42, 42, 42), true},
        {"over-limit red on black", RGB(204, 0, 0), RGB(0, 0, 0), true},
        {"over-limit red on a mid grey", RGB(204, 0, 0), RGB(128, 128, 128), false},
        {"pale yellow on white", RGB(255, 255, 160), RGB(255, 255, 255), false},
        {"grey on the same grey", RGB(118, 118, 118), RGB(118, 118, 118), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COLORREF chosen = ReadableTextColor(c.wanted, c.back);
        // On a mid grey neither white nor black reaches the aim; the stronger still reads.
        const double reachable = std::max(ContrastRatio(RGB(255, 255, 255), c.back), ContrastRatio(RGB(0, 0, 0), c.back));
        EXPECT_GE(ContrastRatio(chosen, c.back), std::min(g_dTextContrastAim, reachable));
        // Holds even where the line above has lowered its bound to what the background allows.
        EXPECT_GE(ContrastRatio(chosen, c.back), g_dMinTextContrast);
        EXPECT_EQ(ColorLuminance(chosen) > ColorLuminance(c.wanted), c.lighter);
        // Just enough: a quarter of the way back toward the wanted colour falls short of the aim.
        const COLORREF backAQuarter = RGB((GetRValue(chosen) * 3 + GetRValue(c.wanted)) / 4,
                                     (GetGValue(chosen) * 3 + GetGValue(c.wanted)) / 4,
                                     (GetBValue(chosen) * 3 + GetBValue(c.wanted)) / 4);
        // For a channel chosen as 200 and wanted as 100 the step back gives (600 + 100) / 4 = 175.
        // A mix that overshot the aim by much would still meet it here and fail.
        EXPECT_LT(ContrastRatio(backAQuarter, c.back), g_dTextContrastAim);
    }
}

TEST(ReadableColor, TheDesktopsColourOfTheSameMeaningComesFirst)
{
    // Dark blue has a ratio of only 1.31 on this face, as in the first table, so both calls below
    // must turn to the third colour.
    const COLORREF darkFace = RGB(53, 53, 53);
    // A readable link blue is taken as it is.
    EXPECT_EQ(ReadableTextColor(RGB(0, 0, 128), darkFace, RGB(120, 180, 255)), RGB(120, 180, 255));
    // One that does not read either is lightened in its own hue, not the wanted colour's.
    const COLORREF lightened = ReadableTextColor(RGB(0, 0, 128), darkFace, RGB(42, 130, 218));
    EXPECT_GE(ContrastRatio(lightened, darkFace), g_dTextContrastAim);
    // Green above its starting 130 shows that the link colour was lightened; blue still above red
    // shows that it did not end as plain white or grey.
    EXPECT_GT(GetGValue(lightened), 130);
    EXPECT_GT(GetBValue(lightened), GetRValue(lightened));
}

} // namespace
