/*
 * Runs popup menus: it keeps their items, shows one in a window of its own, and reports the
 * command chosen. A menu is filled through its handle, and TrackPopupMenu then measures it, opens
 * the window and reads messages in its own loop until something ends it. The loop and the window
 * procedure share one Tracking record, a local of TrackPopupMenu that the window's user data
 * points to, so painting, keys and clicks all work from the same layout and highlight. Input
 * handlers only change that record; the window is taken down after the loop. The remaining
 * functions let other code look at a menu while it is open.
 */
#include "platform/user/menu.h"

#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/syscolors.h"
#include "platform/gdi/text.h"
#include "platform/user/keyboard.h"
#include "platform/user/painting.h"
#include "platform/user/queue.h"
#include "platform/user/window_record.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>

namespace {

struct MenuItem {
    // Kept as the caller gave it, with the '&' marks and the tab still inside; both are resolved
    // anew whenever the item is measured, drawn or matched.
    std::string text;
    UINT_PTR id = 0;
    UINT flags = 0;

    bool IsLine() const { return (flags & MF_SEPARATOR) != 0; }
    // A separator counts as not enabled, so the keyboard steps over it and a click cannot choose
    // it.
    bool IsEnabled() const { return !IsLine() && (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    // The text before the tab, and the key after it.
    std::string Label() const { return text.substr(0, text.find('\t')); }
    std::string Key() const
    {
        const std::size_t tab = text.find('\t');
        // Without this test npos + 1 would wrap to 0, and a text without a tab would be returned
        // whole as its own key.
        return tab == std::string::npos ? std::string() : text.substr(tab + 1);
    }
};

// Its address is the handle. CreatePopupMenu hands ownership to the caller, and DestroyMenu ends
// it.
struct Menu {
    std::vector<MenuItem> items;
    HWND shownIn = nullptr; // the window of the menu while it is open
};

// Live menus, so that a stale handle is refused instead of followed.
std::unordered_set<const Menu*>& LiveMenus()
{
    static std::unordered_set<const Menu*> menus;
    return menus;
}

// Only compares the address with the live ones and does not read through it, so any handle value
// may be passed; null comes back for one that is not in the set.
Menu* MenuOf(HMENU handle)
{
    auto* menu = reinterpret_cast<Menu*>(handle);
    return LiveMenus().count(menu) != 0 ? menu : nullptr;
}

// Pixel sizes around the texts.
constexpr int kBorder = 1;
constexpr int kPadY = 3;     // above the first item and below the last
constexpr int kTextLeft = 22;
constexpr int kKeyGap = 28;
constexpr int kTextRight = 18;
constexpr int kItemPadY = 6; // added to the font's line height
constexpr int kLineHeight = 7;

// One open menu: its items, where each lies, which is highlighted, and how it ended.
struct Tracking {
    // Borrowed: the record does not keep the menu alive.
    const Menu* menu = nullptr;
    HFONT font = nullptr;
    int itemHeight = 0;
    // The widest label without its marks. Keys are drawn in a column that starts after it.
    int textWidth = 0;
    int keyWidth = 0;
    // Index of the highlighted item, -1 for none. A mouse press can put it on a disabled item or a
    // separator, so choosing checks again.
    int hot = -1;
    bool ended = false;
    // Stays 0 when the menu is dismissed, which makes an item with id 0 look the same as no
    // choice.
    UINT_PTR chosen = 0;

    int HeightOf(const MenuItem& item) const { return item.IsLine() ? kLineHeight : itemHeight; }

    // Also takes the item count as index, giving the bottom of the last item. With items of 20
    // pixels in the order text, separator, text, the tops are 4, 24 and 31, and TopOf(3) is 51.
    int TopOf(int index) const
    {
        int top = kBorder + kPadY;
        for (int i = 0; i < index; ++i)
            top += HeightOf(menu->items[std::size_t(i)]);
        return top;
    }

    // The key column takes room only if some item has a key: labels of 60 and keys of 40 pixels
    // give 2 + 22 + 60 + 28 + 40 + 18 = 170, and without keys 102.
    SIZE Size() const
    {
        const int keys = keyWidth > 0 ? kKeyGap + keyWidth : 0;
        return {2 * kBorder + kTextLeft + textWidth + keys + kTextRight,
                TopOf(int(menu->items.size())) + kPadY + kBorder};
    }

    // Takes client coordinates. The border and the padding above and below the items give -1, but
    // a separator or disabled item is returned like any other.
    int ItemAt(POINT point) const
    {
        const SIZE size = Size();
        if (point.x < kBorder || point.x >= size.cx - kBorder)
            return -1;
        for (int i = 0; i < int(menu->items.size()); ++i) {
            const int top = TopOf(i);
            if (point.y >= top && point.y < top + HeightOf(menu->items[std::size_t(i)]))
                return i;
        }
        return -1;
    }

    // Only records the outcome; the loop in TrackPopupMenu sees it before reading another message
    // and closes the window.
    void End(UINT_PTR id)
    {
        ended = true;
        chosen = id;
    }
};

// Null until TrackPopupMenu has stored the record and again once it has cleared it. Meaningful
// only for windows of the menu class.
Tracking* TrackingOf(HWND window)
{
    return reinterpret_cast<Tracking*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The label without its '&' marks ("&&" is one '&'), and the byte index of the mnemonic, or -1.
std::string PlainLabel(const std::string& label, int& mnemonic)
{
    std::string plain;
    mnemonic = -1;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // "&Save && E&xit" becomes "Save & Exit" with mnemonic 0: only the first mark counts,
        // though later ones are removed too. An '&' that ends the label has nothing to mark and
        // stays as text.
        if (label[i] == '&' && i + 1 < label.size()) {
            ++i;
            if (label[i] != '&' && mnemonic < 0)
                mnemonic = int(plain.size());
        }
        plain += label[i];
    }
    return plain;
}

void PaintMenu(HWND window, const Tracking& tracking)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The whole area is filled first and the inside over it, which leaves a frame kBorder wide.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT inside{client.left + kBorder, client.top + kBorder, client.right - kBorder, client.bottom - kBorder};
    FillRect(dc, &inside, GetSysColorBrush(COLOR_MENU));
    const HGDIOBJ oldFont = SelectObject(dc, tracking.font);
    SetBkMode(dc, TRANSPARENT);
    const int lineHeight = tarnwick::gdi::MeasureText(tracking.font, "M").cy;
    for (int i = 0; i < int(tracking.menu->items.size()); ++i) {
        const MenuItem& item = tracking.menu->items[std::size_t(i)];
        const int top = tracking.TopOf(i);
        if (item.IsLine()) {
            // 7 / 2 is 3, so the one-pixel line has three pixels free on either side.
            const RECT line{inside.left + 1, top + kLineHeight / 2, inside.right - 1, top + kLineHeight / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            continue;
        }
        const RECT row{inside.left, top, inside.right, top + tracking.itemHeight};
        const bool hot = i == tracking.hot;
        if (hot)
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Disabled wins over highlighted, so a grayed item that was pressed still reads as gray.
        SetTextColor(dc, GetSysColor(!item.IsEnabled() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        const int y = top + (tracking.itemHeight - lineHeight) / 2;
        int mnemonic = -1;
        const std::string label = PlainLabel(item.Label(), mnemonic);
        TextOutA(dc, kBorder + kTextLeft, y, label.c_str(), int(label.size()));
        if (mnemonic >= 0) {
            // The mnemonic's underline, under its character.
            const int left = tarnwick::gdi::MeasureText(tracking.font, std::string_view(label).substr(0, std::size_t(mnemonic))).cx;
            const int width = tarnwick::gdi::MeasureText(tracking.font, std::string_view(label).substr(std::size_t(mnemonic), 1)).cx;
            const RECT underline{kBorder + kTextLeft + left, y + lineHeight - 1, kBorder + kTextLeft + left + width, y + lineHeight};
            // Made from the current text colour, so the underline matches a gray or highlighted
            // label.
            const HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
            FillRect(dc, &underline, brush);
            DeleteObject(brush);
        }
        const std::string key = item.Key();
        if (!key.empty()) {
            const int keyX = kBorder + kTextLeft + tracking.textWidth + kKeyGap;
            TextOutA(dc, keyX, y, key.c_str(), int(key.size()));
        }
    }
    // The font goes back before EndPaint, while the device context is still ours.
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        if (const Tracking* tracking = TrackingOf(window)) {
            PaintMenu(window, *tracking);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterMenuClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSA menuClass{};
    menuClass.lpfnWndProc = MenuWindowProc;
    menuClass.lpszClassName = kMenuClassName;
    RegisterClassA(&menuClass);
}

void SetHot(HWND window, Tracking& tracking, int hot)
{
    // Nothing to repaint when the highlight stays where it is.
    if (hot == tracking.hot)
        return;
    tracking.hot = hot;
    // No erase is needed, as PaintMenu fills the whole client area itself.
    InvalidateRect(window, nullptr, FALSE);
}

// The next enabled item from `from` going `step` (1 or -1), round past either end; -1 when
// none is enabled.
int NextEnabled(const Tracking& tracking, int from, int step)
{
    const int count = int(tracking.menu->items.size());
    int index = from;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the left side of % from going negative: of 4 items, up from 0 is (0 -
        // 1 + 4) % 4 = 3 and down from 3 is 8 % 4 = 0. From -1 the search starts at the end the
        // step leads away from. After count tries every item has been seen once.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (tracking.menu->items[std::size_t(index)].IsEnabled())
            return index;
    }
    return -1;
}

// An index of -1 or an item that is not enabled does nothing, and the menu stays open.
void ChooseIfEnabled(Tracking& tracking, int index)
{
    if (index >= 0 && tracking.menu->items[std::size_t(index)].IsEnabled())
        tracking.End(tracking.menu->items[std::size_t(index)].id);
}

void OnMenuKey(HWND window, Tracking& tracking, UINT key)
{
    switch (key) {
    case VK_DOWN: SetHot(window, tracking, NextEnabled(tracking, tracking.hot, 1)); return;
    case VK_UP: SetHot(window, tracking, NextEnabled(tracking, tracking.hot, -1)); return;
    // Starting from no highlight finds the first enabled item, and for VK_END the last.
    case VK_HOME: SetHot(window, tracking, NextEnabled(tracking, -1, 1)); return;
    case VK_END: SetHot(window, tracking, NextEnabled(tracking, -1, -1)); return;
    case VK_RETURN:
        if (tracking.hot >= 0)
            ChooseIfEnabled(tracking, tracking.hot);
        else
            tracking.End(0);
        return;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
    case VK_APPS:
        tracking.End(0);
        return;
    default:
        return;
    }
}

// A typed character chooses the command whose mnemonic it is, or else whose label starts with it.
void OnMenuChar(Tracking& tracking, char typed)
{
    // The cast matters: std::tolower is undefined for the negative values a plain char may hold.
    const auto folded = [](char ch) { return char(std::tolower(static_cast<unsigned char>(ch))); };
    int byFirst = -1;
    for (int i = 0; i < int(tracking.menu->items.size()); ++i) {
        const MenuItem& item = tracking.menu->items[std::size_t(i)];
        if (item.IsLine())
            continue;
        int mnemonic = -1;
        const std::string label = PlainLabel(item.Label(), mnemonic);
        // A matching mnemonic ends the search even on a disabled item; the first-letter match is
        // then not used.
        if (mnemonic >= 0 && folded(label[std::size_t(mnemonic)]) == folded(typed)) {
            ChooseIfEnabled(tracking, i);
            return;
        }
        // Only remembered, as a later mnemonic takes precedence: with "Open" before "Cl&ose",
        // typing o chooses the second.
        if (byFirst < 0 && mnemonic < 0 && !label.empty() && folded(label[0]) == folded(typed))
            byFirst = i;
    }
    ChooseIfEnabled(tracking, byFirst);
}

// Takes a message the menu loop read; false for one that goes on to its window as usual.
bool TakeForMenu(HWND menuWindow, Tracking& tracking, UINT flags, const MSG& message)
{
    const bool onMenu = message.hwnd == menuWindow;
    // The signed macros are needed because a point left of or above the window has negative
    // coordinates. Used for mouse messages only.
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    switch (message.message) {
    // Keys are taken whichever window they are addressed to, since the menu is shown without being
    // activated.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Any key pressed with Alt arrives as WM_SYSKEYDOWN and is treated as Alt itself, which
        // closes the menu.
        OnMenuKey(menuWindow, tracking, message.message == WM_SYSKEYDOWN ? VK_MENU : UINT(message.wParam));
        return true;
    case WM_CHAR:
        OnMenuChar(tracking, char(message.wParam));
        return true;
    // Swallowed, so that no window gets the release of a key whose press the menu took.
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    {
        // The menu has the mouse while it is open, so a click elsewhere may come to it too.
        RECT client{};
        GetClientRect(menuWindow, &client);
        if (!onMenu || point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom)
            tracking.End(0);
        else
            SetHot(menuWindow, tracking, tracking.ItemAt(point));
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The item under the pointer at release counts, not the one pressed. Releasing on padding,
        // a separator or a disabled item leaves the menu open.
        if (onMenu && (message.message == WM_LBUTTONUP || (flags & TPM_RIGHTBUTTON) != 0))
            ChooseIfEnabled(tracking, tracking.ItemAt(point));
        return true;
    case WM_SYSCOMMAND:
        // The display closed the menu: a click on another window, or one of another program.
        if (onMenu) {
            tracking.End(0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

HMENU CreatePopupMenu()
{
    auto menu = std::make_unique<Menu>();
    // Inserted while the unique_ptr still owns the menu, so a failed insertion frees it.
    LiveMenus().insert(menu.get());
    return reinterpret_cast<HMENU>(menu.release());
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text)
{
    Menu* menu = MenuOf(handle);
    if (menu == nullptr || ((flags & MF_SEPARATOR) == 0 && text == nullptr))
        return FALSE;
    // A separator's text is ignored and may be null; any other text is copied, so the caller's
    // buffer need not outlive the call.
    menu->items.push_back({(flags & MF_SEPARATOR) != 0 ? std::string() : std::string(text), id, flags});
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    const Menu* menu = MenuOf(handle);
    // -1 tells a handle that is not live from an empty menu, which gives 0.
    return menu != nullptr ? int(menu->items.size()) : -1;
}

BOOL DestroyMenu(HMENU handle)
{
    Menu* menu = MenuOf(handle);
    if (menu == nullptr)
        return FALSE;
    LiveMenus().erase(menu);
    delete menu;
    return TRUE;
}

// Returns only when the menu has closed. With TPM_RETURNCMD the result is the chosen id, otherwise
// TRUE if a command was chosen; 0 covers both a dismissed menu and one that could not open.
BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    const Menu* menu = MenuOf(handle);
    if (menu == nullptr || menu->items.empty() || !IsWindow(owner))
        return FALSE;
    RegisterMenuClass();

    Tracking tracking;
    tracking.menu = menu;
    tracking.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    tracking.itemHeight = tarnwick::gdi::MeasureText(tracking.font, "M").cy + kItemPadY;
    for (const MenuItem& item : menu->items) {
        int mnemonic = -1;
        // Measured without the '&' marks, as it is drawn.
        tracking.textWidth = std::max<int>(tracking.textWidth, tarnwick::gdi::MeasureText(tracking.font, PlainLabel(item.Label(), mnemonic)).cx);
        tracking.keyWidth = std::max<int>(tracking.keyWidth, tarnwick::gdi::MeasureText(tracking.font, item.Key()).cx);
    }

    // Opened at the point, or to its left and above it where the work area ends.
    const SIZE size = tracking.Size();
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area from 0 to 1000, a menu 170 wide asked for at 900 opens at 730. The max
    // keeps it from starting before the area's left edge, and likewise at the top.
    if (x + size.cx > work.right)
        x = std::max<int>(work.left, x - size.cx);
    if (y + size.cy > work.bottom)
        y = std::max<int>(work.top, y - size.cy);

    const HWND ownerRoot = GetAncestor(owner, GA_ROOT);
    const HWND window = CreateWindowExA(WS_EX_TOPMOST, kMenuClassName, "", WS_POPUP, x, y, size.cx, size.cy, ownerRoot,
                                        nullptr, nullptr, nullptr);
    if (window == nullptr)
        return FALSE;
    // Stored before the window is shown, so that its first WM_PAINT finds the record.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&tracking));
    const_cast<Menu*>(menu)->shownIn = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message{};
    // Ends on a choice or dismissal, and also when the menu's window or the owner's top-level
    // window has been destroyed.
    while (!tracking.ended && IsWindow(window) && IsWindow(ownerRoot)) {
        if (!GetMessageA(&message, nullptr, 0, 0)) {
            // A quit ends the menu and every loop around it.
            PostQuitMessage(int(message.wParam));
            break;
        }
        // What the menu does not take is dispatched normally, which is how its own WM_PAINT and
        // other windows' messages are handled meanwhile.
        if (!TakeForMenu(window, tracking, flags, message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // Looked up again, since a handler dispatched by the loop may have destroyed the menu.
    if (MenuOf(handle) != nullptr)
        MenuOf(handle)->shownIn = nullptr;
    if (IsWindow(window)) {
        // Cleared first, so messages sent during destruction do not reach the record.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if ((flags & TPM_RETURNCMD) != 0)
        return BOOL(tracking.chosen);
    // Posted rather than sent, so the owner handles the command after this call has returned. The
    // zero high word marks it as coming from a menu.
    if (tracking.chosen != 0 && (flags & TPM_NONOTIFY) == 0 && IsWindow(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(WORD(tracking.chosen), 0), 0);
    return tracking.chosen != 0 ? TRUE : FALSE;
}

// Succeeds only while the menu is open. The rectangle is in screen coordinates and spans the
// item's row between the side borders.
BOOL GetMenuItemRect(HWND, HMENU handle, UINT item, LPRECT rect)
{
    const Menu* menu = MenuOf(handle);
    const Tracking* tracking = menu != nullptr && menu->shownIn != nullptr ? TrackingOf(menu->shownIn) : nullptr;
    if (tracking == nullptr || rect == nullptr || item >= menu->items.size())
        return FALSE;
    RECT client{};
    GetClientRect(menu->shownIn, &client);
    const int top = tracking->TopOf(int(item));
    *rect = {kBorder, top, client.right - kBorder, top + tracking->HeightOf(menu->items[item])};
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    MapWindowPoints(menu->shownIn, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return TRUE;
}

namespace tarnwick::user {

bool GetMenuView(HWND window, MenuView& view)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // The class is checked first because another window's user data is not a Tracking pointer.
    const Tracking* tracking = std::string_view(className) == kMenuClassName ? TrackingOf(window) : nullptr;
    if (tracking == nullptr)
        return false;
    // Emptied before filling, so a view can be used for several calls; when the function returns
    // false it is left as it was.
    view.texts.clear();
    view.enabled.clear();
    for (const MenuItem& item : tracking->menu->items) {
        view.texts.push_back(item.text);
        view.enabled.push_back(item.IsEnabled());
    }
    view.hot = tracking->hot;
    view.menu = reinterpret_cast<HMENU>(const_cast<Menu*>(tracking->menu));
    return true;
}

HWND GetOpenMenuWindow()
{
    // Only needed for the call; the window is the result.
    MenuView view;
    for (HWND window : TopLevelWindows())
        if (GetMenuView(window, view))
            return window;
    return nullptr;
}

} // namespace tarnwick::user
