/*
 * Loads a two-image icon resource through LoadImageA and draws the handles on a blue surface,
 * where a pixel that is still blue shows what lies under the icon. The 16-pixel image is red and
 * the 32-pixel one green, so one colour tells which image the loader took. The last test goes
 * round the loader and builds two-pixel icons with MakeIcon to compare the drawing flags.
 */
#include "tests/platform/gdi/gdi_fixture.h"

#include "platform/base/module.h"

#include <string>
#include <vector>

using tarnwick::ProgramModule;
using tarnwick::gdi::IconImage;
using tarnwick::gdi::IconResource;
using tarnwick::test::GdiTest;
using tarnwick::test::kMissingId;
using tarnwick::test::kTestIconId;
using tarnwick::test::Picture;
using tarnwick::test::SurfaceDC;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

IconImage Solid(int size, DWORD pixel)
{
    IconImage image;
    image.width = size;
    image.height = size;
    image.pixels.assign(std::size_t(size * size), pixel);
    return image;
}

// A red 16 by 16 image whose left half is transparent (and black, as an icon is under its
// mask), and a green 32 by 32 one.
IconResource TwoSizes()
{
    // Image pixels carry red in bits 16 to 23, while a COLORREF carries it in the lowest byte: the
    // same red is 0x00FF0000 here and 0x000000FF in kRed.
    IconImage small = Solid(16, 0x00FF0000);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            small.mask.push_back(x < 8 ? 1 : 0);
            if (x < 8)
                small.pixels[std::size_t(y * 16 + x)] = 0;
        }
    }
    return {{small, Solid(32, 0x0000FF00)}};
}

HICON Load(int width, int height, UINT flags)
{
    return static_cast<HICON>(
        LoadImageA(ProgramModule(), MAKEINTRESOURCEA(kTestIconId), IMAGE_ICON, width, height, flags));
}

} // namespace

class Icons : public GdiTest {};

TEST_F(Icons, LoadingPicksTheImageOfTheSizeAskedFor)
{
    AddIcon(kTestIconId, TwoSizes());
    struct Case {
        const char* name;
        int width, height;
        UINT flags;
        LONG size;
        COLORREF opaque; // the colour of its right half
    };
    // 24 lies 8 away from both 16 and 32, and 18 lies 2 from 16 but 14 from 32. With both sizes 0
    // the flag decides: LR_DEFAULTSIZE asks for the system's icon size, and without it the image
    // keeps its own.
    const Case cases[] = {
        {"small", 16, 16, LR_DEFAULTCOLOR, 16, kRed},
        {"large", 32, 32, LR_DEFAULTCOLOR, 32, kGreen},
        {"between, the larger wins a tie", 24, 24, LR_DEFAULTCOLOR, 24, kGreen},
        {"nearer the small one", 18, 18, LR_DEFAULTCOLOR, 18, kRed},
        {"own size", 0, 0, LR_DEFAULTCOLOR, 16, kRed},
        {"standard size", 0, 0, LR_DEFAULTSIZE, 32, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HICON icon = Load(c.width, c.height, c.flags);
        ASSERT_NE(icon, nullptr);
        SIZE size{};
        ASSERT_TRUE(tarnwick::gdi::GetIconSize(icon, size));
        EXPECT_EQ(size.cx, c.size);
        EXPECT_EQ(size.cy, c.size);
        // 40 is more than the largest icon, so column c.size still lies on the canvas and can
        // prove that drawing stopped.
        SurfaceDC canvas(40, 40, kBlue);
        EXPECT_TRUE(DrawIconEx(canvas.hdc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(canvas.At(c.size - 1, c.size - 1), c.opaque);
        EXPECT_EQ(canvas.At(c.size, 0), kBlue) << "nothing beyond the icon";
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_FALSE(DestroyIcon(icon)) << "the handle is stale";
    }
    EXPECT_EQ(LoadImageA(ProgramModule(), MAKEINTRESOURCEA(kMissingId), IMAGE_ICON, 16, 16, 0), nullptr);
}

TEST_F(Icons, DrawIconStretchesToTheStandardSizeAndLetsTheMaskShowThrough)
{
    AddIcon(kTestIconId, TwoSizes());
    HICON icon = Load(16, 16, LR_DEFAULTCOLOR);
    // Drawn at x 1 and stretched from 16 to 32, the masked source columns 0 to 7 cover canvas
    // columns 1 to 16 and the red ones 17 to 32. That leaves column 33 and row 32 untouched.
    SurfaceDC canvas(34, 33, kBlue);
    EXPECT_TRUE(DrawIcon(canvas.hdc, 1, 0, icon));
    EXPECT_EQ(canvas.At(1, 0), kBlue) << "masked";
    EXPECT_EQ(canvas.At(16, 31), kBlue) << "still the masked half, stretched";
    EXPECT_EQ(canvas.At(17, 0), kRed);
    EXPECT_EQ(canvas.At(32, 31), kRed) << "the last pixel of 32";
    EXPECT_EQ(canvas.At(33, 0), kBlue);
    EXPECT_EQ(canvas.At(1, 32), kBlue);
    DestroyIcon(icon);
}

TEST_F(Icons, TheDrawingFlagsChooseImageMaskOrBoth)
{
    // A white pixel under the mask, which inverts what is there, and an opaque red one.
    IconImage masked;
    masked.width = 2;
    masked.height = 1;
    masked.pixels = {0x00FFFFFF, 0x00FF0000};
    masked.mask = {1, 0};
    IconImage blended;
    blended.width = 2;
    blended.height = 1;
    blended.alpha = true;
    blended.pixels = {0x80FF0000, 0x00FF0000};

    const std::map<COLORREF, char> legend{{kBlue, 'B'},         {kRed, 'R'},         {RGB(255, 255, 0), 'Y'},
                                          {RGB(0, 0, 0), 'k'},  {RGB(255, 255, 255), 'w'},
                                          {RGB(128, 0, 127), 'M'}};
    struct Case {
        const char* name;
        const IconImage& image;
        UINT flags;
        std::string expected;
    };
    // A mask value of 1 keeps the destination and 0 blacks it out, then the image is combined by
    // exclusive or: blue 0x0000FF with white gives 0xFFFF00, yellow, and black with red gives red.
    // DI_IMAGE copies the image alone, DI_MASK paints 1 white and 0 black. In the alpha case 0x80
    // is 128 of 255, so red over blue gives 128 red and 127 blue, while alpha 0 leaves the blue.
    const Case cases[] = {
        {"normal", masked, DI_NORMAL, "YR"},
        {"image", masked, DI_IMAGE, "wR"},
        {"mask", masked, DI_MASK, "wk"},
        {"alpha", blended, DI_NORMAL, "MB"},
    };
    for (const Case& c : cases) {
        HICON icon = tarnwick::gdi::MakeIcon(c.image, 2, 1);
        SurfaceDC canvas(2, 1, kBlue);
        EXPECT_TRUE(DrawIconEx(canvas.hdc, 0, 0, icon, 0, 0, 0, nullptr, c.flags)) << c.name;
        EXPECT_EQ(Picture(canvas.surface, legend)[0], c.expected) << c.name;
        DestroyIcon(icon);
    }
}
