#include "platform/user/control_procs.h"

#include "platform/base/misuse.h"
#include "platform/gdi/font.h"
#include "platform/user/dialog.h"
#include "platform/user/itemview.h"
#include "platform/user/keyboard.h"
#include "platform/user/window_record.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

// The drop-down list combo box: a field that shows the selected string and a list that drops
// below it. The list is a state of the model, not a window of its own: a display shows it with
// its own widget and gives back what the person chose there.

namespace tarnwick::user {
namespace {

struct ComboItem {
    std::string text;
    LPARAM data = 0; // CB_SETITEMDATA's value
};

struct ComboData : WindowData {
    std::vector<ComboItem> items;
    int selection = -1;
    bool dropped = false;
    int top = 0;           // the first string the dropped list shows
    int droppedHeight = 0; // pixels: the height the window was made with, which the list may take
    itemview::TypeAhead typeAhead;
};

LRESULT ComboWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

ComboData* DataOf(HWND combo)
{
    return itemview::DataOf<ComboData>(combo, ComboWindowProc);
}

int Count(const ComboData& data)
{
    return int(data.items.size());
}

bool InRange(const ComboData& data, WPARAM index)
{
    return int(index) >= 0 && int(index) < Count(data);
}

// Pixels from one string of the dropped list to the next, and the height of the field.
int ItemHeight(HWND combo)
{
    return std::max(1, int(gdi::MeasureText(Find(combo)->font, "Ay").cy) + 2);
}

int FieldHeight(HWND combo)
{
    return ItemHeight(combo) + 6;
}

int PerPage(HWND combo, const ComboData& data)
{
    return itemview::RowsPerPage(data.droppedHeight - FieldHeight(combo), ItemHeight(combo));
}

void Changed(HWND combo)
{
    Notify(combo, display::WindowChange::Content);
    InvalidateRect(combo, nullptr, FALSE);
}

// The window's text is the selected string, as WM_GETTEXT reads it.
void ShowSelection(HWND combo, ComboData& data)
{
    Window* window = Find(combo);
    std::string text = data.selection >= 0 ? data.items[std::size_t(data.selection)].text : std::string();
    if (window->text != text) {
        window->text = std::move(text);
        Notify(combo, display::WindowChange::Text);
    }
    if (data.selection >= 0)
        data.top = itemview::TopToShow(data.top, data.selection, PerPage(combo, data));
    data.top = itemview::ClampTop(data.top, Count(data), PerPage(combo, data));
    Changed(combo);
}

// Selects without telling the parent, as CB_SETCURSEL does; -1 clears the selection.
void Select(HWND combo, ComboData& data, int index)
{
    if (data.selection == index)
        return;
    data.selection = index;
    ShowSelection(combo, data);
}

// The person's choice: the parent hears of it only when the selection changed.
void Choose(HWND combo, ComboData& data, int index)
{
    if (index < 0 || index == data.selection)
        return;
    Select(combo, data, index);
    NotifyParent(combo, CBN_SELCHANGE);
}

void Drop(HWND combo, ComboData& data)
{
    if (data.dropped)
        return;
    // The parent fills or changes the list before it shows.
    NotifyParent(combo, CBN_DROPDOWN);
    if (!IsWindow(combo))
        return;
    data.dropped = true;
    Changed(combo);
}

enum class Closing { Quietly, Accept, Cancel };

void CloseUp(HWND combo, ComboData& data, Closing how)
{
    if (!data.dropped)
        return;
    data.dropped = false;
    Changed(combo);
    if (how == Closing::Accept)
        NotifyParent(combo, CBN_SELENDOK);
    else if (how == Closing::Cancel)
        NotifyParent(combo, CBN_SELENDCANCEL);
    if (IsWindow(combo))
        NotifyParent(combo, CBN_CLOSEUP);
}

void ToggleDropped(HWND combo, ComboData& data)
{
    if (data.dropped)
        CloseUp(combo, data, Closing::Accept);
    else
        Drop(combo, data);
}

// Where a CBS_SORT combo puts a new string: after those that sort before it or equal it.
int SortedPlace(const ComboData& data, const char* text)
{
    const auto place = std::upper_bound(data.items.begin(), data.items.end(), text, [](const char* wanted, const ComboItem& item) {
        return strcasecmp(wanted, item.text.c_str()) < 0;
    });
    return int(place - data.items.begin());
}

LRESULT InsertString(HWND combo, ComboData& data, int index, LPARAM lParam, const char* call)
{
    if (lParam == 0) {
        ReportMisuse(call, "the string is null");
        return CB_ERR;
    }
    if (index < -1 || index > Count(data))
        return CB_ERR;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (index == -1)
        index = Count(data);
    data.items.insert(data.items.begin() + index, ComboItem{text, 0});
    // The selected string stays selected when strings come before it.
    if (data.selection >= index)
        ++data.selection;
    ShowSelection(combo, data);
    return index;
}

LRESULT AddString(HWND combo, ComboData& data, LPARAM lParam)
{
    const Window* window = Find(combo);
    int index = -1;
    if ((window->style & CBS_SORT) != 0 && lParam != 0)
        index = SortedPlace(data, reinterpret_cast<const char*>(lParam));
    return InsertString(combo, data, index, lParam, "CB_ADDSTRING");
}

LRESULT DeleteString(HWND combo, ComboData& data, WPARAM index)
{
    if (!InRange(data, index))
        return CB_ERR;
    const int at = int(index);
    data.items.erase(data.items.begin() + at);
    if (data.selection == at)
        data.selection = -1;
    else if (data.selection > at)
        --data.selection;
    ShowSelection(combo, data);
    return Count(data);
}

LRESULT ResetContent(HWND combo, ComboData& data)
{
    data.items.clear();
    data.selection = -1;
    data.top = 0;
    ShowSelection(combo, data);
    return CB_OKAY;
}

LRESULT SetCurSel(HWND combo, ComboData& data, WPARAM index)
{
    // An index out of range, -1 included, clears the selection and answers CB_ERR.
    if (!InRange(data, index)) {
        Select(combo, data, -1);
        return CB_ERR;
    }
    Select(combo, data, int(index));
    return data.selection;
}

LRESULT GetText(const ComboData& data, WPARAM index, LPARAM buffer)
{
    if (!InRange(data, index))
        return CB_ERR;
    if (buffer == 0) {
        ReportMisuse("CB_GETLBTEXT", "the buffer is null");
        return CB_ERR;
    }
    const std::string& text = data.items[index].text;
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return LRESULT(text.size());
}

LRESULT TextLength(const ComboData& data, WPARAM index)
{
    return InRange(data, index) ? LRESULT(data.items[index].text.size()) : CB_ERR;
}

// Looks for a string after `start` (-1: from the first), round past the end, letter case not
// counting: the whole string, or one it begins.
int FindString(const ComboData& data, WPARAM start, LPARAM lParam, bool exact)
{
    if (lParam == 0 || data.items.empty())
        return int(CB_ERR);
    const char* wanted = reinterpret_cast<const char*>(lParam);
    const std::size_t length = std::strlen(wanted);
    const int first = InRange(data, start) ? int(start) + 1 : 0;
    for (int step = 0; step < Count(data); ++step) {
        const int index = (first + step) % Count(data);
        const std::string& text = data.items[std::size_t(index)].text;
        const bool found = exact ? strcasecmp(text.c_str(), wanted) == 0 : strncasecmp(text.c_str(), wanted, length) == 0;
        if (found)
            return index;
    }
    return int(CB_ERR);
}

LRESULT SelectString(HWND combo, ComboData& data, WPARAM start, LPARAM lParam)
{
    const int found = FindString(data, start, lParam, false);
    if (found < 0)
        return CB_ERR;
    Select(combo, data, found);
    return found;
}

LRESULT SetItemData(ComboData& data, WPARAM index, LPARAM value)
{
    if (!InRange(data, index))
        return CB_ERR;
    data.items[index].data = value;
    return TRUE;
}

LRESULT GetItemData(const ComboData& data, WPARAM index)
{
    return InRange(data, index) ? data.items[index].data : CB_ERR;
}

LRESULT ShowDropDown(HWND combo, ComboData& data, bool show)
{
    if (show)
        Drop(combo, data);
    else
        CloseUp(combo, data, Closing::Quietly);
    return TRUE;
}

// A drop-down list's text is always one of its strings: setting it selects the string that
// matches it whole.
LRESULT SetText(HWND combo, ComboData& data, LPARAM lParam)
{
    const int found = FindString(data, WPARAM(-1), lParam, true);
    if (found < 0)
        return CB_ERR;
    Select(combo, data, found);
    return TRUE;
}

// The dialog manager keeps Tab, RETURN and ESC, except that RETURN and ESC close a dropped list
// first.
LRESULT DialogCode(const ComboData& data, LPARAM lParam)
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (data.dropped && message != nullptr && message->message == WM_KEYDOWN
        && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

void KeyDown(HWND combo, ComboData& data, UINT key)
{
    switch (key) {
    case VK_F4:
        ToggleDropped(combo, data);
        return;
    case VK_RETURN:
        CloseUp(combo, data, Closing::Accept);
        return;
    case VK_ESCAPE:
        CloseUp(combo, data, Closing::Cancel);
        return;
    case VK_LEFT:
        key = VK_UP;
        break;
    case VK_RIGHT:
        key = VK_DOWN;
        break;
    default:
        break;
    }
    const itemview::Page page{Count(data), data.selection, data.top, PerPage(combo, data)};
    Choose(combo, data, itemview::MoveTarget(page, key));
}

void SysKeyDown(HWND combo, ComboData& data, UINT key)
{
    if (key == VK_DOWN || key == VK_UP)
        ToggleDropped(combo, data);
}

void Typed(HWND combo, ComboData& data, char typed)
{
    const int found = data.typeAhead.Find(typed, GetTickCount(), data.selection, Count(data), [&](int index) {
        return std::string_view(data.items[std::size_t(index)].text);
    });
    Choose(combo, data, found);
}

void ButtonDown(HWND combo, ComboData& data)
{
    if (GetFocus() != combo) {
        SetFocus(combo);
        if (!IsWindow(combo) || GetFocus() != combo)
            return;
    }
    ToggleDropped(combo, data);
}

// The field is as high as its font asks; the height the window was given is the dropped list's.
void KeepFieldHeight(HWND combo, ComboData& data)
{
    RECT rect{};
    GetWindowRect(combo, &rect);
    const int height = rect.bottom - rect.top;
    const int field = FieldHeight(combo);
    if (height == field)
        return;
    data.droppedHeight = std::max(height, field);
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetFont(HWND combo, ComboData& data, WPARAM font, bool redraw)
{
    Find(combo)->font = reinterpret_cast<HFONT>(font);
    Notify(combo, display::WindowChange::Font);
    // The list keeps its height; the field follows the font.
    const int droppedHeight = data.droppedHeight;
    KeepFieldHeight(combo, data);
    data.droppedHeight = std::max(droppedHeight, FieldHeight(combo));
    if (redraw)
        InvalidateRect(combo, nullptr, TRUE);
    return 0;
}

LRESULT Unsupported(UINT message)
{
    const char* name = "a combo box message";
    switch (message) {
    case CB_GETEDITSEL: name = "CB_GETEDITSEL"; break;
    case CB_LIMITTEXT: name = "CB_LIMITTEXT"; break;
    case CB_SETEDITSEL: name = "CB_SETEDITSEL"; break;
    case CB_DIR: name = "CB_DIR"; break;
    case CB_GETDROPPEDCONTROLRECT: name = "CB_GETDROPPEDCONTROLRECT"; break;
    case CB_SETITEMHEIGHT: name = "CB_SETITEMHEIGHT"; break;
    case CB_GETITEMHEIGHT: name = "CB_GETITEMHEIGHT"; break;
    case CB_SETEXTENDEDUI: name = "CB_SETEXTENDEDUI"; break;
    case CB_GETEXTENDEDUI: name = "CB_GETEXTENDEDUI"; break;
    default: break;
    }
    ReportMisuse(name, "is not supported by the drop-down list combo box");
    return CB_ERR;
}

LRESULT Create(HWND combo, ComboData& data)
{
    const Window* window = Find(combo);
    if ((window->style & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        ReportMisuse("CreateWindowExA", "a combo box is a drop-down list only (CBS_DROPDOWNLIST)");
    data.droppedHeight = window->rect.bottom - window->rect.top;
    return 0;
}

LRESULT ComboWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboData* state = itemview::DataFor<ComboData>(handle, message, ComboWindowProc);
    if (state == nullptr)
        return DefWindowProcA(handle, message, wParam, lParam);
    ComboData& data = *state;
    switch (message) {
    case WM_CREATE: return Create(handle, data);
    case WM_SIZE: KeepFieldHeight(handle, data); return 0;
    case WM_GETDLGCODE: return DialogCode(data, lParam);
    case WM_SETFONT: return SetFont(handle, data, wParam, LOWORD(WPARAM(lParam)) != 0);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(Find(handle)->font);
    case WM_SETTEXT: return SetText(handle, data, lParam);
    case WM_SETFOCUS:
        InvalidateRect(handle, nullptr, FALSE);
        NotifyParent(handle, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        CloseUp(handle, data, Closing::Cancel);
        if (IsWindow(handle)) {
            InvalidateRect(handle, nullptr, FALSE);
            NotifyParent(handle, CBN_KILLFOCUS);
        }
        return 0;
    case WM_ENABLE:
        if (wParam == 0)
            CloseUp(handle, data, Closing::Cancel);
        return 0;
    case WM_KEYDOWN:
        KeyDown(handle, data, UINT(wParam));
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_SYSKEYDOWN:
        SysKeyDown(handle, data, UINT(wParam));
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_CHAR:
        Typed(handle, data, char(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(handle, data);
        return 0;
    case CB_ADDSTRING: return AddString(handle, data, lParam);
    case CB_INSERTSTRING: return InsertString(handle, data, int(wParam), lParam, "CB_INSERTSTRING");
    case CB_DELETESTRING: return DeleteString(handle, data, wParam);
    case CB_RESETCONTENT: return ResetContent(handle, data);
    case CB_GETCOUNT: return Count(data);
    case CB_GETCURSEL: return data.selection >= 0 ? data.selection : CB_ERR;
    case CB_SETCURSEL: return SetCurSel(handle, data, wParam);
    case CB_GETLBTEXT: return GetText(data, wParam, lParam);
    case CB_GETLBTEXTLEN: return TextLength(data, wParam);
    case CB_FINDSTRING: return FindString(data, wParam, lParam, false);
    case CB_FINDSTRINGEXACT: return FindString(data, wParam, lParam, true);
    case CB_SELECTSTRING: return SelectString(handle, data, wParam, lParam);
    case CB_SETITEMDATA: return SetItemData(data, wParam, lParam);
    case CB_GETITEMDATA: return GetItemData(data, wParam);
    case CB_SHOWDROPDOWN: return ShowDropDown(handle, data, wParam != 0);
    case CB_GETDROPPEDSTATE: return data.dropped ? TRUE : FALSE;
    case CB_GETEDITSEL:
    case CB_LIMITTEXT:
    case CB_SETEDITSEL:
    case CB_DIR:
    case CB_GETDROPPEDCONTROLRECT:
    case CB_SETITEMHEIGHT:
    case CB_GETITEMHEIGHT:
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
        return Unsupported(message);
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ComboBoxProcedure()
{
    return ComboWindowProc;
}

ComboView GetComboView(HWND combo)
{
    ComboView view;
    const ComboData* data = DataOf(combo);
    if (data == nullptr)
        return view;
    for (const ComboItem& item : data->items)
        view.strings.push_back(item.text);
    view.selection = data->selection;
    view.dropped = data->dropped;
    view.droppedHeight = data->droppedHeight;
    view.perPage = PerPage(combo, *data);
    return view;
}

void ChooseComboFromDisplay(HWND combo, int index)
{
    ComboData* data = DataOf(combo);
    if (data == nullptr || index < 0 || index >= Count(*data))
        return;
    Choose(combo, *data, index);
    if (IsWindow(combo))
        CloseUp(combo, *data, Closing::Accept);
}

void DropComboFromDisplay(HWND combo, bool dropped)
{
    ComboData* data = DataOf(combo);
    if (data == nullptr)
        return;
    if (dropped)
        Drop(combo, *data);
    else
        CloseUp(combo, *data, Closing::Cancel);
}

} // namespace tarnwick::user
