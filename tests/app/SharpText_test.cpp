#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "platform/base/module.h"
#include "platform/gdi/surface.h"
#include "resources/resource.h"
#include "tests/app/BannerPixels.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempTree.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

using tarnwick::test::BannerPixels;
using tarnwick::test::QtTest;
using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TempTree;

namespace {

// Two device pixels to each of the program's pixels, set before the fixture makes the Qt
// application that reads it.
const bool g_scaled = qputenv("QT_SCALE_FACTOR", "2");

// How text in a region of a picture with more device pixels than the program's pixels was
// drawn. Text drawn at the program's pixels and scaled up shows every pixel as a uniform block
// of device pixels; text drawn at the screen's resolution has edges inside the blocks.
struct Sharpness {
    int inked = 0;    // blocks holding anything but the background
    int detailed = 0; // of those, blocks whose device pixels differ
    int edge = 0;     // device pixels between the background and the ink (smoothed edges)
    int ink = 0;      // device pixels of the ink itself
    double Detail() const { return inked > 0 ? double(detailed) / inked : 0.0; }
    double EdgeShare() const { return ink + edge > 0 ? double(edge) / (ink + edge) : 0.0; }
};

Sharpness SharpnessIn(const QImage& picture, RECT region)
{
    const int ratio = int(picture.devicePixelRatio());
    std::map<QRgb, int> counts;
    for (int y = region.top * ratio; y < region.bottom * ratio; ++y)
        for (int x = region.left * ratio; x < region.right * ratio; ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [pixel, count] : counts)
        if (count > most) {
            most = count;
            background = pixel;
        }
    // The ink is the pixel farthest from the background in grey level.
    int farthest = 0;
    for (const auto& [pixel, count] : counts)
        farthest = std::max(farthest, std::abs(qGray(pixel) - qGray(background)));

    Sharpness found;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            bool anything = false;
            bool differ = false;
            const QRgb first = picture.pixel(x * ratio, y * ratio);
            for (int dy = 0; dy < ratio; ++dy) {
                for (int dx = 0; dx < ratio; ++dx) {
                    const QRgb pixel = picture.pixel(x * ratio + dx, y * ratio + dy);
                    anything = anything || pixel != background;
                    differ = differ || pixel != first;
                    const int distance = std::abs(qGray(pixel) - qGray(background));
                    if (distance >= farthest * 9 / 10)
                        ++found.ink;
                    else if (distance > farthest / 10)
                        ++found.edge;
                }
            }
            found.inked += anything ? 1 : 0;
            found.detailed += differ ? 1 : 0;
        }
    }
    return found;
}

RECT RegionOf(HWND window, HWND top)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, top, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

HWND StaticWithText(HWND dialog, const char* text)
{
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char shown[128] = {};
        GetWindowTextA(child, shown, sizeof shown);
        if (std::strcmp(shown, text) == 0)
            return child;
    }
    return nullptr;
}

// The program's own dialog on a screen at twice its pixels, with settings of the test's own.
class ScaledProgramTest : public QtTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_scaled);
        ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0) << "the offscreen screen is not scaled";
        tarnwick::resources::RegisterProgramResources();
        app_.emplace();
    }

    const TempTree settings_;
    const ScopedEnvironment configHome_{"XDG_CONFIG_HOME", settings_.path().c_str()};
    std::optional<CTarnwickApp> app_;
};

} // namespace

TEST_F(ScaledProgramTest, TheBannerAtScaleTwoIsDrawnFinerThanItsPixelsAndStillLooksLikeThem)
{
    const tarnwick::gdi::Surface pixels = BannerPixels();
    WhenWaiting([&] {
        const HWND dialog = GetActiveWindow();
        const QImage picture = display_.State().RenderWindow(dialog);
        ASSERT_EQ(picture.devicePixelRatio(), 2.0);
        const RECT banner = RegionOf(GetDlgItem(dialog, IDC_BANNER), dialog);
        ASSERT_EQ(banner.right - banner.left, 101);
        ASSERT_EQ(banner.bottom - banner.top, 23);
        int detailed = 0;
        int unlike = 0;
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 101; ++x) {
                const int left = (banner.left + x) * 2;
                const int top = (banner.top + y) * 2;
                const QRgb first = picture.pixel(left, top);
                bool differ = false;
                int sum[3] = {};
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb device = picture.pixel(left + dx, top + dy);
                        differ = differ || device != first;
                        sum[0] += qRed(device);
                        sum[1] += qGreen(device);
                        sum[2] += qBlue(device);
                    }
                }
                detailed += differ ? 1 : 0;
                // Seen from afar, each block is the pixel it stands for.
                const DWORD pixel = pixels.Pixel(x, y);
                const int wanted[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
                for (int channel = 0; channel < 3; ++channel)
                    if (std::abs(sum[channel] / 4 - wanted[channel]) > 6) {
                        ++unlike;
                        break;
                    }
            }
        }
        std::printf("banner at scale 2: %d of %d pixels show detail, %d look unlike the pixel\n", detailed, 101 * 23, unlike);
        // Copied up from its pixels, every pixel would be a uniform block.
        EXPECT_GT(detailed, 101 * 23 / 10);
        EXPECT_EQ(unlike, 0);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ScaledProgramTest, TextTheProgramDrawsItselfIsAsSharpAsQtsOwnAtScaleTwo)
{
    WhenWaiting([&] {
        const HWND dialog = GetActiveWindow();
        const QImage picture = display_.State().RenderWindow(dialog);
        EXPECT_EQ(picture.devicePixelRatio(), 2.0);
        const HWND qtText = StaticWithText(dialog, "List files whose names are longer than");
        ASSERT_NE(qtText, nullptr);
        struct Case {
            const char* name;
            HWND window;
        };
        const Case cases[] = {
            {"a label Qt draws", qtText},
            {"the instructions", GetDlgItem(dialog, IDC_INSTRUCTIONS)},
            {"the heading", GetDlgItem(dialog, IDC_HEADING)},
        };
        const Sharpness reference = SharpnessIn(picture, RegionOf(qtText, dialog));
        for (const Case& c : cases) {
            const Sharpness seen = SharpnessIn(picture, RegionOf(c.window, dialog));
            std::printf("%s: %d of %d inked pixels show detail (%.0f%%); %.0f%% of the text's device pixels are smoothed edges\n",
                        c.name, seen.detailed, seen.inked, seen.Detail() * 100, seen.EdgeShare() * 100);
            EXPECT_GT(seen.inked, 0) << c.name;
            // Scaled-up text shows no detail at all; text drawn at the screen's resolution about
            // as much as Qt's own.
            EXPECT_GE(seen.Detail(), reference.Detail() * 0.75) << c.name;
            // Scaling up also widens every smoothed edge into a block of grey.
            EXPECT_LE(seen.EdgeShare(), reference.EdgeShare() + 0.1) << c.name;
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTarnwickDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
