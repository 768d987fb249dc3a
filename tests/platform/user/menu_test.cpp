// Pop-up menus: what keys and clicks choose, and that the window with the focus hears none of
// them while the menu is open.

#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "tests/support/WindowTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The identifiers are not zero, because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing
// was chosen.
constexpr UINT_PTR kRename = 11;
constexpr UINT_PTR kShorten = 12;
constexpr UINT_PTR kCopy = 13;
constexpr UINT_PTR kOpen = 14;

// Holds a focused edit as the owner and a menu of five entries, counted from 0 with the line at 2.
// The edit's text serves as a detector: a key that slipped past the open menu would change it.
class MenuTest : public tarnwick::test::WindowTest {
protected:
    MenuTest()
    {
        owner_ = CreateWindowExA(0, "Edit", "typed here", WS_POPUP | WS_VISIBLE, 100, 100, 300, 20, nullptr, nullptr,
                                 nullptr, nullptr);
        SetFocus(owner_);
        menu_ = CreatePopupMenu();
        AppendMenuA(menu_, MF_STRING, kRename, "&Rename\tF2");
        AppendMenuA(menu_, MF_STRING | MF_GRAYED, kShorten, "&Shorten to the limit");
        AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu_, MF_STRING, kCopy, "&Copy full path");
        AppendMenuA(menu_, MF_STRING, kOpen, "Open containing folder");
    }
    // The menu belongs to no window, so no window's destruction would free it.
    ~MenuTest() override { DestroyMenu(menu_); }

    static HWND MenuWindow() { return tarnwick::user::GetOpenMenuWindow(); }

    // A click in the middle of an item.
    void ClickItem(UINT item) const
    {
        // The item is a position and not a command identifier. The rectangle comes in screen
        // coordinates, while the click is given in the menu window's own, hence the conversion.
        // The menu must be open at that moment, so this runs as a step of the driver.
        RECT rect{};
        ASSERT_TRUE(GetMenuItemRect(owner_, menu_, item, &rect));
        POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ScreenToClient(MenuWindow(), &middle);
        tarnwick::input::Click(MenuWindow(), middle);
    }

    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(MenuTest, KeysAndClicksChooseOnlyEnabledCommands)
{
    using Do = std::function<void()>;
    // These helpers just build steps. The actions have to wait until TrackPopupMenu is running its
    // loop, since no menu window exists before that.
    const auto key = [](UINT vk) -> Do { return [vk] { tarnwick::input::PressKey(vk); }; };
    const auto type = [](const char* text) -> Do { return [text] { tarnwick::input::TypeText(text); }; };
    const auto clickItem = [this](UINT item) -> Do { return [this, item] { ClickItem(item); }; };
    struct Case {
        const char* name;
        std::vector<Do> steps;
        UINT_PTR chosen;
    };
    // With two Downs the first lands on entry 0 and the second passes the greyed entry 1 and the
    // line at 2 to reach 3. Cases whose input is ignored end with ESC, because the menu would
    // otherwise stay open waiting for more.
    const Case cases[] = {
        {"Down and RETURN: the first command", {key(VK_DOWN), key(VK_RETURN)}, kRename},
        {"Down skips a greyed command and the line", {key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, kCopy},
        {"Up goes round to the last", {key(VK_UP), key(VK_RETURN)}, kOpen},
        {"End, then Down round to the first", {key(VK_END), key(VK_DOWN), key(VK_RETURN)}, kRename},
        {"a mnemonic chooses at once", {type("c")}, kCopy},
        {"a mnemonic in capitals too", {type("R")}, kRename},
        {"a first letter without a mnemonic", {type("o")}, kOpen},
        {"a greyed command's mnemonic does nothing", {type("s"), key(VK_ESCAPE)}, 0},
        {"a letter of no command does nothing", {type("x"), key(VK_ESCAPE)}, 0},
        {"RETURN with nothing highlighted dismisses", {key(VK_RETURN)}, 0},
        {"ESC dismisses", {key(VK_DOWN), key(VK_ESCAPE)}, 0},
        {"a click on a command", {clickItem(3)}, kCopy},
        {"a click on a greyed command does nothing", {clickItem(1), key(VK_ESCAPE)}, 0},
        {"a click outside the menu dismisses", {[] { tarnwick::input::Click(MenuWindow(), {-5, -5}); }}, 0},
        {"a click on another window dismisses", {[this] { tarnwick::input::Click(owner_, {5, 5}); }}, 0},
        {"the display closing it dismisses", {[] { tarnwick::input::Close(MenuWindow()); }}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All steps are queued beforehand, as TrackPopupMenu does not return until the menu has
        // closed.
        for (const Do& step : c.steps)
            driver_.Then("a step", step);
        const UINT_PTR chosen = UINT_PTR(TrackPopupMenu(menu_, TPM_RETURNCMD, 200, 200, 0, owner_, nullptr));
        EXPECT_EQ(chosen, c.chosen);
        // A step left over would mean that the menu closed earlier than the case expects, and it
        // would spill into the next case.
        EXPECT_TRUE(driver_.Finished());
        EXPECT_EQ(MenuWindow(), nullptr) << "the menu is gone";
        EXPECT_EQ(GetFocus(), owner_) << "the focus never left";
        char text[64] = {};
        GetWindowTextA(owner_, text, sizeof text);
        EXPECT_STREQ(text, "typed here") << "the focus window heard none of the keys";
    }
}

TEST_F(MenuTest, ShownWhereAskedOnTheWorkAreaAndCommandPostedWithoutReturnCmd)
{
    RECT shown{};
    tarnwick::user::MenuView view;
    // The menu window is gone once TrackPopupMenu returns, so its place and contents are saved
    // here and checked afterwards.
    driver_.Then("look at the menu", [&] {
        GetWindowRect(MenuWindow(), &shown);
        tarnwick::user::GetMenuView(MenuWindow(), view);
    });
    driver_.Key(VK_DOWN).Key(VK_RETURN);
    // At the bottom right of the screen: opened to the left of the point and above it.
    EXPECT_TRUE(TrackPopupMenu(menu_, TPM_LEFTALIGN, 1279, 983, 0, owner_, nullptr));
    // The right and bottom edges lie on the requested point itself, although TPM_LEFTALIGN asks
    // for the left edge there.
    EXPECT_EQ(shown.right, 1279);
    EXPECT_EQ(shown.bottom, 983);
    EXPECT_EQ(view.texts, (std::vector<std::string>{"&Rename\tF2", "&Shorten to the limit", "", "&Copy full path",
                                                     "Open containing folder"}));
    // The line takes part as an entry with an empty text that counts as not enabled, so the
    // positions in both lists match the menu's.
    EXPECT_EQ(view.enabled, (std::vector<bool>{true, false, false, true, true}));
    // The view was taken before the Down key, when nothing was highlighted yet.
    EXPECT_EQ(view.hot, -1);
    MSG message{};
    // Without TPM_RETURNCMD the choice is posted to the owner, so it is still in the queue after
    // the call. Filtering on WM_COMMAND passes over other messages.
    ASSERT_TRUE(PeekMessageA(&message, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.wParam), kRename);
}

} // namespace
