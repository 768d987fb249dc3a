#pragma once

// A small dialog holding a results list (control 1014, style 0x50810209, with Tarnwick's three
// columns), a field and a default button, and a parent procedure that records the list's
// notifications and answers them as a test asks.

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/listview.h"
#include "platform/user/msgbox.h"
#include "tests/support/WindowTest.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::test {

inline constexpr int kList = 1014;
inline constexpr int kField = 1003;
inline constexpr int kGo = 1009;
inline constexpr DWORD kListStyle = 0x50810209;

// One notification as the parent saw it.
struct SeenNotification {
    UINT code = 0;
    int item = -1;
    int subItem = -1;
    std::optional<std::string> text; // pszText; none for a null pointer
    std::string labelThen;           // the row's label while the parent decided
};

struct ParentScript {
    LRESULT beginAnswer = FALSE;
    LRESULT endAnswer = TRUE;
    int beginLimit = 0;        // nonzero: the begin handler limits the editor to this many bytes
    bool boxOnEnd = false;     // the end handler shows a message box
    bool postOnEnd = false;    // the end handler posts WM_APP for an accepted text
    std::vector<SeenNotification> seen;
    std::vector<int> commands; // WM_COMMAND ids
    std::vector<bool> appRanWithoutEditor;
};

inline ParentScript* g_script = nullptr;

inline std::string ListText(HWND list, int row, int subItem)
{
    char buffer[1024];
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

inline INT_PTR OnListNotify(HWND dialog, const NMHDR* header)
{
    ParentScript& script = *g_script;
    LRESULT answer = 0;
    switch (header->code) {
    case LVN_BEGINLABELEDITA:
    case LVN_ENDLABELEDITA: {
        const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
        const LVITEMA& item = info->item;
        script.seen.push_back({header->code, item.iItem, item.iSubItem,
                               item.pszText != nullptr ? std::optional<std::string>(item.pszText) : std::nullopt,
                               ListText(header->hwndFrom, item.iItem, 0)});
        if (header->code == LVN_BEGINLABELEDITA) {
            if (script.beginLimit > 0)
                SendMessageA(reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0)), EM_LIMITTEXT,
                             WPARAM(script.beginLimit), 0);
            answer = script.beginAnswer;
            break;
        }
        if (script.boxOnEnd)
            MessageBoxA(dialog, "Unable to rename file", "tarnwick", MB_OK | MB_ICONEXCLAMATION);
        if (script.postOnEnd && item.pszText != nullptr)
            PostMessageA(dialog, WM_APP, 0, 0);
        answer = script.endAnswer;
        break;
    }
    case LVN_COLUMNCLICK: {
        const auto* info = reinterpret_cast<const NMLISTVIEW*>(header);
        script.seen.push_back({header->code, info->iItem, info->iSubItem, std::nullopt, {}});
        break;
    }
    default:
        return FALSE;
    }
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, answer);
    return TRUE;
}

// WM_APP does what Tarnwick does after a good rename: edit the row after the focused one.
inline void OnEditNext(HWND dialog)
{
    const HWND list = GetDlgItem(dialog, kList);
    g_script->appRanWithoutEditor.push_back(user::GetListEditor(list) == nullptr && GetWindow(list, GW_CHILD) == nullptr);
    const auto focus = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    if (focus >= 0 && focus + 1 < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)))
        SendMessageA(list, LVM_EDITLABELA, WPARAM(focus + 1), 0);
}

inline INT_PTR ListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_NOTIFY:
        return OnListNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
    case WM_APP:
        OnEditNext(dialog);
        return TRUE;
    case WM_COMMAND:
        g_script->commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

inline DialogTemplate ListDialogTemplate(DWORD listStyle)
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
    dialog.cx = 220;
    dialog.cy = 115;
    dialog.caption = "Tarnwick";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    // The list comes first, so it is the first tab stop and has the focus when the dialog opens.
    dialog.items = {
        {kList, "SysListView32", "List1", 7, 7, 200, 80, listStyle, 0},
        {kField, "Edit", "", 7, 92, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
        {kGo, "Button", "&GO!", 120, 92, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    };
    return dialog;
}

class ListViewTest : public WindowTest {
protected:
    ListViewTest() { g_script = &script_; }
    // The windows go while the script they report to still exists.
    ~ListViewTest() override
    {
        user::ResetWindowSystem();
        g_script = nullptr;
    }

    // Opens the dialog without a modal loop; tests feed it input and call Drain.
    void Open(const std::vector<std::string>& names = {}, DWORD listStyle = kListStyle)
    {
        const DialogTemplate dialog = ListDialogTemplate(listStyle);
        dialog_ = CreateDialogIndirectParamA(nullptr, &dialog, nullptr, ListDialogProc, 0);
        ASSERT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, kList);
        Fill(names);
    }

    // The columns as Tarnwick makes them (here with widths, so that rows can be clicked) and one
    // row per name.
    void Fill(const std::vector<std::string>& names)
    {
        const struct {
            const char* header;
            int format;
            int width;
        } columns[] = {{"Name", LVCFMT_LEFT, 120}, {"Length", LVCFMT_RIGHT, 50}, {"In Folder", LVCFMT_LEFT, 150}};
        for (int index = 0; index < 3; ++index) {
            LVCOLUMNA column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            column.fmt = columns[index].format;
            column.cx = columns[index].width;
            column.pszText = const_cast<LPSTR>(columns[index].header);
            column.iSubItem = index;
            SendMessageA(list_, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
        }
        for (const std::string& name : names) {
            const int row = Insert(Count(), name);
            SetText(row, 1, std::to_string(name.size()));
            SetText(row, 2, "C:\\Data\\");
        }
    }

    int Insert(int row, const std::string& label)
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>(label.c_str());
        return int(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }

    BOOL SetText(int row, int subItem, const std::string& text)
    {
        LVITEMA item{};
        item.iSubItem = subItem;
        item.pszText = const_cast<LPSTR>(text.c_str());
        return BOOL(SendMessageA(list_, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
    }

    std::string Text(int row, int subItem = 0) const { return ListText(list_, row, subItem); }
    int Count() const { return int(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int row = 0; row < Count(); ++row)
            labels.push_back(Text(row));
        return labels;
    }

    int NextItem(int start, UINT flags) const
    {
        return int(SendMessageA(list_, LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags)));
    }
    int Focused() const { return NextItem(-1, LVNI_FOCUSED); }

    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int row = NextItem(-1, LVNI_SELECTED); row >= 0; row = NextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        return rows;
    }

    int ColumnWidth(int column) const { return int(SendMessageA(list_, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)); }

    HWND EditLabel(int row) const
    {
        return reinterpret_cast<HWND>(SendMessageA(list_, LVM_EDITLABELA, WPARAM(row), 0));
    }

    // The middle of a cell, in the list's client coordinates.
    POINT CellPoint(int row, int column) const
    {
        RECT rect{LVIR_LABEL, column, 0, 0};
        SendMessageA(list_, LVM_GETSUBITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Scrolls the row into view first, as a person would before clicking it.
    void ClickCell(int row, int column = 0, unsigned modifiers = input::kNoModifiers, bool doubleClick = false)
    {
        SendMessageA(list_, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        input::Click(list_, CellPoint(row, column), modifiers, doubleClick);
        Drain();
    }

    void ClickAt(POINT point)
    {
        input::Click(list_, point);
        Drain();
    }

    void Press(UINT key, unsigned modifiers = input::kNoModifiers)
    {
        input::PressKey(key, modifiers);
        Drain();
    }

    void Type(const std::string& text)
    {
        input::TypeText(text);
        Drain();
    }

    // Runs what is queued the way the dialog's own loop would.
    void Drain()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog_, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const auto& seen : script_.seen)
            codes.push_back(seen.code);
        return codes;
    }

    ParentScript script_;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

} // namespace tarnwick::test
