/*
 * Checks the life of a font handle, from creation through reading back to deletion, and the text
 * measurements used without a display. Counts are compared with the value at the start of the
 * test, since objects alive before it are not its concern.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"

#include <gtest/gtest.h>

using tarnwick::gdi::LiveObjectCount;

TEST(Font, DescriptionRoundTripsAndObjectsAreCounted)
{
    const int before = LiveObjectCount();
    LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("MS Shell Dlg", 8);
    logFont.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectA(&logFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(LiveObjectCount(), before + 1);

    LOGFONTA read{};
    EXPECT_EQ(GetObjectA(font, sizeof read, &read), int(sizeof read));
    // Fits 8 points at 96 dots per inch: 8 * 96 / 72 is 10.67, rounded to 11. Negative means
    // character height, not cell height.
    EXPECT_EQ(read.lfHeight, -11);
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_STREQ(read.lfFaceName, "MS Shell Dlg");

    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(LiveObjectCount(), before);
    EXPECT_FALSE(DeleteObject(font)) << "a deleted handle is stale";
    EXPECT_EQ(GetObjectA(font, sizeof read, &read), 0);
}

TEST(Font, StockFontsAreNeitherCountedNorDeleted)
{
    const int before = LiveObjectCount();
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), stock);
    // Deleting a stock object reports success but leaves it usable, as the read below shows.
    EXPECT_TRUE(DeleteObject(stock));
    LOGFONTA read{};
    EXPECT_GT(GetObjectA(stock, sizeof read, &read), 0);
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(Font, HeadlessMetricsGiveTheDocumentedDialogBaseUnits)
{
    LOGFONTA logFont = tarnwick::gdi::LogFontForPoints("MS Shell Dlg", 8);
    HFONT font = CreateFontIndirectA(&logFont);
    const SIZE extent = tarnwick::gdi::MeasureText(font, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The 52 letters average 7 pixels: 364 / 52. With the height of 13, that gives base units of 7
    // by 13.
    EXPECT_EQ(extent.cx, 364);
    EXPECT_EQ(extent.cy, 13);
    DeleteObject(font);
}
