#include "platform/user/listview_data.h"

#include "platform/user/control_procs.h"
#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"

#include <algorithm>
#include <string>

namespace tarnwick::user::listview {
namespace {

LRESULT EditorWindowProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);

// While the list or a window above it is being destroyed, an edit ends without a word to the
// parent, which may be halfway through its own destruction.
bool BeingDestroyed(HWND window)
{
    for (const Window* record = Find(window); record != nullptr; record = Find(record->parent))
        if (record->destroying)
            return true;
    return false;
}

// Over the row's label, and wide enough for the text with its margins, but never over the
// vertical scroll bar or past the list's edge: a longer name scrolls inside the editor.
RECT EditorRect(HWND list, int row, std::string_view text)
{
    RECT rect{LVIR_LABEL, 0, 0, 0};
    GetItemRect(list, row, &rect);
    rect.right = std::max<LONG>(rect.right, rect.left + MeasureWidth(list, text) + 2 * kTextMargin);
    const View view = ViewOf(list, *DataOf(list));
    rect.right = std::max(rect.left, std::min(rect.right, view.rows.right));
    return rect;
}

HWND CreateEditor(HWND list, int row, const std::string& label)
{
    const RECT rect = EditorRect(list, row, label);
    const HWND editor = CreateWindowExA(0, "Edit", label.c_str(), WS_CHILD | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, rect.left,
                                        rect.top, rect.right - rect.left, rect.bottom - rect.top, list,
                                        reinterpret_cast<HMENU>(std::intptr_t(kEditorId)),
                                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(list, GWLP_HINSTANCE)), nullptr);
    if (editor == nullptr)
        return nullptr;
    SendMessageA(editor, WM_SETFONT, WPARAM(SendMessageA(list, WM_GETFONT, 0, 0)), FALSE);
    return editor;
}

// Asks the parent; a nonzero answer keeps the row from being edited.
bool BeginAllowed(HWND list, int row, const std::string& label)
{
    std::string text = label;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT | LVIF_STATE;
    info.item.iItem = row;
    info.item.state = GetItemState(list, row, ~0u);
    info.item.stateMask = ~0u;
    info.item.pszText = text.data();
    info.item.cchTextMax = int(text.size()) + 1;
    return SendNotify(list, info.hdr, LVN_BEGINLABELEDITA) == 0;
}

// The edit is over: the focus goes back to the list if the editor had it, or if the end
// notification's handler left it nowhere (a message box it showed has gone), unless the
// list cannot take it.
void CloseEditor(HWND list, HWND editor)
{
    const HWND focus = GetFocus();
    if ((focus == editor || focus == nullptr) && IsWindowVisible(list) && IsWindowEnabled(list))
        SetFocus(list);
    DestroyWindow(editor);
    if (ListViewData* data = DataOf(list)) {
        data->edit = {};
        Changed(list);
    }
}

LRESULT EditorWindowProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND list = GetAncestor(editor, GA_PARENT);
    ListViewData* data = DataOf(list);
    const bool current = data != nullptr && data->edit.editor == editor;
    const WNDPROC base = current && data->edit.editProcedure != nullptr ? data->edit.editProcedure : EditProcedure();
    switch (message) {
    case WM_GETDLGCODE:
        // RETURN and ESC belong to the editor, not to the dialog's default button and cancel.
        return CallWindowProcA(base, editor, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (current && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            EndEdit(list, wParam == VK_RETURN ? EditEnd::Accept : EditEnd::Cancel);
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = CallWindowProcA(base, editor, message, wParam, lParam);
        if (current)
            EndEdit(list, EditEnd::Accept);
        return result;
    }
    case WM_NCDESTROY:
        // An editor destroyed by anyone but the list simply ends the edit.
        if (current)
            data->edit = {};
        break;
    default:
        break;
    }
    return CallWindowProcA(base, editor, message, wParam, lParam);
}

} // namespace

HWND EditLabel(HWND list, int row)
{
    ListViewData* data = DataOf(list);
    if (row == -1) {
        EndEdit(list, EditEnd::Cancel);
        return nullptr;
    }
    if (row < 0 || row >= int(data->rows.size()) || data->edit.ending)
        return nullptr;
    if (data->edit.editor != nullptr) {
        EndEdit(list, EditEnd::Accept);
        data = DataOf(list);
        if (data == nullptr || row >= int(data->rows.size()) || data->edit.editor != nullptr)
            return nullptr;
    }

    SelectOnly(*data, row);
    data->focus = row;
    data->anchor = row;
    data->clickEditRow = -1;
    EnsureVisible(list, row);
    ShowLabelColumn(list);
    Changed(list);

    // The editor exists, hidden, before the parent hears of the edit, so that the begin handler
    // can reach it through LVM_GETEDITCONTROL.
    const std::string label(data->rows.Text(std::size_t(row), 0));
    const HWND editor = CreateEditor(list, row, label);
    if (editor == nullptr)
        return nullptr;
    const auto editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorWindowProc)));
    data->edit = {editor, row, editProcedure, false};

    const bool allowed = BeginAllowed(list, row, label);
    data = DataOf(list);
    if (data == nullptr)
        return nullptr;
    if (!allowed || data->edit.editor != editor) {
        if (data->edit.editor == editor)
            data->edit = {};
        DestroyWindow(editor);
        return nullptr;
    }

    ShowWindow(editor, SW_SHOW);
    SendMessageA(editor, EM_SETSEL, 0, -1);
    SetFocus(editor);
    Changed(list);
    return IsWindow(editor) ? editor : nullptr;
}

void EndEdit(HWND list, EditEnd how)
{
    ListViewData* data = DataOf(list);
    if (data == nullptr || data->edit.editor == nullptr || data->edit.ending)
        return;
    // Whatever happens from here on (a message box that takes the focus, the editor's own
    // destruction), this edit has ended once and says so once.
    data->edit.ending = true;
    const HWND editor = data->edit.editor;
    if (BeingDestroyed(list))
        return;

    const Window* record = Find(editor);
    std::string text = record != nullptr ? record->text : std::string();
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = data->edit.row;
    info.item.pszText = how == EditEnd::Accept ? text.data() : nullptr;
    info.item.cchTextMax = how == EditEnd::Accept ? int(text.size()) + 1 : 0;
    // The row still holds its old label while the parent decides.
    const LRESULT answer = SendNotify(list, info.hdr, LVN_ENDLABELEDITA);

    data = DataOf(list);
    if (data == nullptr)
        return;
    if (how == EditEnd::Accept && answer != 0 && data->edit.row >= 0) {
        // The parent may have changed the text in place.
        StoreCell(list, *data, data->edit.row, 0, text.c_str());
    }
    CloseEditor(list, editor);
}

void OnEditorCommand(HWND list, HWND editor, WORD code)
{
    const ListViewData* data = DataOf(list);
    if (code != EN_UPDATE || editor == nullptr || editor != data->edit.editor || data->edit.row < 0)
        return;
    const Window* record = Find(editor);
    RECT now{};
    GetWindowRect(editor, &now);
    const RECT wanted = EditorRect(list, data->edit.row, record->text);
    if (wanted.right - wanted.left > now.right - now.left)
        SetWindowPos(editor, nullptr, 0, 0, wanted.right - wanted.left, wanted.bottom - wanted.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FollowEditedRow(HWND list)
{
    const ListViewData* data = DataOf(list);
    const HWND editor = data != nullptr ? data->edit.editor : nullptr;
    if (editor == nullptr || data->edit.row < 0)
        return;
    // Scrolled sideways, it may show more or less of its width before the scroll bar.
    const RECT wanted = EditorRect(list, data->edit.row, Find(editor)->text);
    SetWindowPos(editor, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// FIXME: the editor stays where it was when rows are inserted or deleted above it during an
// edit; the row it edits is followed all the same.
void EditRowInserted(ListViewData& data, int row)
{
    if (data.edit.row >= row)
        ++data.edit.row;
}

void EditRowDeleted(ListViewData& data, int row)
{
    if (data.edit.row == row)
        data.edit.row = -1;
    else if (data.edit.row > row)
        --data.edit.row;
}

} // namespace tarnwick::user::listview
