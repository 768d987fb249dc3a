/*
 * Runs the real dialog several times over and checks that the place and size it had at closing
 * come back at the next start, unless the saved numbers are refused. Runs within a test are linked
 * through the profile file under the fixture's temporary config folder: closing one run writes it,
 * opening the next reads it. Tests either let a run save its own place or write the file by hand
 * first. The rectangle at opening is then compared with the saved one or with the place used when
 * nothing is saved.
 */
#include "tests/app/TarnwickFixture.h"

#include <fstream>

using tarnwick::test::ScopedEnvironment;
using tarnwick::test::TarnwickTest;
using tarnwick::test::TempTree;

namespace {

// Gives the four edges in RECT's order, so the last two numbers are right and bottom, not width
// and height.
std::string Show(const RECT& rect)
{
    return "{" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) + ", "
        + std::to_string(rect.bottom) + "}";
}

// Exact to the pixel, with no tolerance: a window one pixel off counts as misplaced.
bool Same(const RECT& left, const RECT& right)
{
    return left.left == right.left && left.top == right.top && left.right == right.right && left.bottom == right.bottom;
}

class WindowPlacementTest : public TarnwickTest {
protected:
    // Runs the dialog, does `during` to it, and returns where it was when it opened.
    RECT RunAndRead(const std::function<void()>& during = {})
    {
        RECT opened{};
        // Queued ahead of the ESC that Run() adds, so the rectangle is read before `during`
        // changes anything. What `during` does shows only in the profile saved at closing, and so
        // in the next run.
        driver_.Then("read the window's rectangle", [&] {
            GetWindowRect(Dialog(), &opened);
            if (during)
                during();
        });
        Run();
        return opened;
    }

    std::string Profile() const { return config_.path("test_app/test_app.ini"); }

    void WriteProfile(const std::string& text) const
    {
        std::filesystem::create_directories(config_.path("test_app"));
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a dialog can read it. Opening it this way also replaces whatever an
        // earlier run saved.
        std::ofstream(Profile()) << text;
    }
};

} // namespace

TEST_F(WindowPlacementTest, SizeAndPlaceAreReadBackAfterARestart)
{
    const RECT first = RunAndRead([] {
        RECT frame{};
        GetWindowRect(Dialog(), &frame);
        SetWindowPos(Dialog(), nullptr, 100, 80, frame.right - frame.left + 120, frame.bottom - frame.top + 90,
                     SWP_NOZORDER);
    });
    // A first start: the template's size, centred on the work area.
    const RECT work{0, 0, 1280, 984};
    // With an odd spare width the left gap is the larger by one pixel: a window 601 wide leaves
    // 679, so 340 on the left and 339 on the right.
    EXPECT_EQ(first.left - work.left, work.right - first.right + ((work.right - work.left - (first.right - first.left)) % 2));
    ASSERT_TRUE(std::filesystem::exists(Profile()));

    const RECT second = RunAndRead();
    // Worked out from the first run's size: a 600 by 400 window, moved to 100, 80 and grown by 120
    // and 90, ends at right 820 and bottom 570.
    const RECT expected{100, 80, 100 + first.right - first.left + 120, 80 + first.bottom - first.top + 90};
    EXPECT_TRUE(Same(second, expected)) << Show(second) << " instead of " << Show(expected);

    // Closed while maximised (also when minimised from there), the window opens maximised and
    // keeps the size it goes back to; restored and closed, it opens in that size.
    for (const bool minimisedAfter : {false, true}) {
        SCOPED_TRACE(minimisedAfter ? "maximised, then minimised" : "maximised");
        RunAndRead([minimisedAfter] {
            ShowWindow(Dialog(), SW_SHOWMAXIMIZED);
            if (minimisedAfter)
                ShowWindow(Dialog(), SW_MINIMIZE);
        });
        bool zoomed = false;
        RECT normal{};
        RECT restored{};
        const RECT third = RunAndRead([&] {
            zoomed = IsZoomed(Dialog()) != FALSE;
            WINDOWPLACEMENT placement{};
            // GetWindowPlacement requires the structure's length to be filled in before the call.
            placement.length = sizeof placement;
            GetWindowPlacement(Dialog(), &placement);
            // Normal positions are in work area coordinates; they compare directly with screen
            // rectangles here because the work area starts at 0, 0.
            normal = placement.rcNormalPosition;
            // Restoring before the ESC makes this run save an ordinary window, which the fourth
            // run and the next pass of the loop start from.
            ShowWindow(Dialog(), SW_RESTORE);
            GetWindowRect(Dialog(), &restored);
        });
        EXPECT_TRUE(zoomed);
        EXPECT_TRUE(Same(third, work)) << Show(third) << " instead of the work area";
        EXPECT_TRUE(Same(normal, expected)) << Show(normal) << " instead of " << Show(expected);
        EXPECT_TRUE(Same(restored, expected)) << Show(restored) << " instead of " << Show(expected);
        const RECT fourth = RunAndRead([&] { zoomed = IsZoomed(Dialog()) != FALSE; });
        EXPECT_FALSE(zoomed);
        EXPECT_TRUE(Same(fourth, expected)) << Show(fourth) << " instead of " << Show(expected);
    }
}

TEST_F(WindowPlacementTest, APlaceOffTheScreenOrASizeThatDoesNotFitIsRefused)
{
    // Without a profile the dialog opens at its default place, which each refused case must fall
    // back to.
    const RECT standard = RunAndRead();
    std::filesystem::remove(Profile());
    const int width = standard.right - standard.left;
    const int height = standard.bottom - standard.top;
    auto profile = [](int left, int top, int w, int h) {
        return "[Window]\nLeft=" + std::to_string(left) + "\nTop=" + std::to_string(top) + "\nWidth=" + std::to_string(w)
            + "\nHeight=" + std::to_string(h) + "\n";
    };
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The edges are chosen against a 1280 by 984 work area. A left of -width puts the right edge
    // at exactly 0, so no pixel shows, while a top of -2 is still accepted.
    const Case cases[] = {
        {"on the screen", profile(10, 10, width + 20, height + 20), true},
        {"the frame's edge a little above the screen", profile(10, -2, width, height), true},
        {"off to the right", profile(5000, 10, width, height), false},
        {"off to the left", profile(-width, 10, width, height), false},
        {"half below the screen", profile(10, 984 - height / 2, width, height), false},
        {"larger than the screen", profile(0, 0, 3000, 2000), false},
        {"smaller than the controls need", profile(10, 10, width / 2, height / 2), false},
        {"a key missing", "[Window]\nLeft=10\nTop=10\nWidth=" + std::to_string(width) + "\n", false},
        {"not a number", "[Window]\nLeft=ten\nTop=10\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height)
                             + "\n", false},
        {"another section", "[Other]\nLeft=10\nTop=10\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height)
                                + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(c.text);
        const RECT opened = RunAndRead();
        // An accepted place need only differ from the default here; the next test compares it to
        // the pixel.
        if (c.accepted)
            EXPECT_FALSE(Same(opened, standard)) << Show(opened);
        else
            EXPECT_TRUE(Same(opened, standard)) << Show(opened) << " instead of " << Show(standard);
    }
}

// Where the numbers would overflow an int when added, the place is refused as off the screen;
// a place on the screen is taken as it was saved, to the pixel.
TEST_F(WindowPlacementTest, ASavedPlaceIsRestoredExactlyWhenOnTheScreenAndRefusedOtherwise)
{
    const RECT standard = RunAndRead();
    std::filesystem::remove(Profile());
    const int width = standard.right - standard.left;
    const int height = standard.bottom - standard.top;
    const RECT work{0, 0, 1280, 984};
    struct Case {
        const char* name;
        // Wider than int, so that the test's own sums stay exact: 2147483647 plus any positive
        // width no longer fits an int.
        long long left, top, width, height;
        bool restored;
    };
    // Edges that touch the work area's border count as on the screen, as in the corner and exact
    // fill cases. In the last case the right edge comes to 600, which looks visible, yet the left
    // edge is far outside.
    const Case cases[] = {
        {"700 by 500 at 100, 100", 100, 100, 700, 500, true},
        {"700 by 500 at 110, 110", 110, 110, 700, 500, true},
        {"700 by 500 at the top left", 0, 0, 700, 500, true},
        {"the template's size at the top left", 0, 0, width, height, true},
        {"filling the work area exactly", 0, 0, work.right, work.bottom, true},
        {"in the bottom right corner", work.right - width, work.bottom - height, width, height, true},
        {"a left edge so far right that the sum overflows", 2147483000, 10, width, height, false},
        {"a top edge so far down that the sum overflows", 10, 2147483000, width, height, false},
        {"the largest left edge", 2147483647, 10, width, height, false},
        {"a width that overflows the sum", 10, 10, 2147483000, height, false},
        {"a height that overflows the sum", 10, 10, width, 2147483000, false},
        {"the most negative left edge but one", -2147483647, 10, width, height, false},
        {"far left with a width reaching back onto the screen", -2147483000, 10, 2147483600, height, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile("[Window]\nLeft=" + std::to_string(c.left) + "\nTop=" + std::to_string(c.top) + "\nWidth="
                     + std::to_string(c.width) + "\nHeight=" + std::to_string(c.height) + "\n");
        const RECT opened = RunAndRead();
        // Narrowing to LONG loses nothing for the restored cases, whose edges lie within the work
        // area; for refused ones this rectangle is not used.
        const RECT saved{LONG(c.left), LONG(c.top), LONG(c.left + c.width), LONG(c.top + c.height)};
        const RECT& expected = c.restored ? saved : standard;
        EXPECT_TRUE(Same(opened, expected)) << Show(opened) << " instead of " << Show(expected);
    }
}

TEST_F(WindowPlacementTest, TheDialogCannotBeMadeSmallerThanItsTemplate)
{
    RECT shrunk{};
    const RECT opened = RunAndRead([&] {
        // SWP_NOMOVE makes the 0, 0 ignored, so only the size is asked for and the whole rectangle
        // can be compared with the one at opening.
        SetWindowPos(Dialog(), nullptr, 0, 0, 50, 40, SWP_NOZORDER | SWP_NOMOVE);
        GetWindowRect(Dialog(), &shrunk);
    });
    EXPECT_TRUE(Same(shrunk, opened)) << Show(shrunk) << " instead of " << Show(opened);
}

TEST_F(WindowPlacementTest, WithoutXdgConfigHomeThePlaceIsKeptUnderDotConfig)
{
    TempTree home;
    {
        // HOME points at a temporary folder, so the fallback writes there and not in the home of
        // whoever runs the test.
        const ScopedEnvironment homeFolder("HOME", home.path().c_str());
        const ScopedEnvironment noConfigHome("XDG_CONFIG_HOME", nullptr);
        RunAndRead();
    }
    EXPECT_TRUE(home.Exists(".config/test_app/test_app.ini"));
    // Profile() is built from the fixture's folder, not from the environment, so this shows that
    // nothing was written to the usual place as well.
    EXPECT_FALSE(std::filesystem::exists(Profile()));
}
