/*
 * Supplies the sample dialog that the tests open and the rows for its list. The template is plain
 * data: it places the controls but gives the list no columns or rows. FillDemoList adds those by
 * sending list-view messages, so it needs the handle of a list that has already been created.
 * Columns go in first, then the rows, each with its label, length and folder.
 */
#include "tests/platform/qt/demo_dialog.h"

#include "platform/user/controls.h"
#include "platform/user/listview.h"

#include <string>

namespace tarnwick::test {
namespace {

struct DemoRow {
    const char* name;
    const char* folder;
};

// The array is sized by kDemoRowCount, which FillDemoList also loops to. With fewer initialisers
// than that the array would still compile, but the remaining names would be null, and std::string
// cannot be built from a null pointer.
constexpr DemoRow kRows[kDemoRowCount] = {
    {"Quarterly report for the northern region, final version approved by the board.docx", "/srv/share/reports"},
    {"Photographs from the summer excursion to the lighthouse and the old harbour (2).zip", "/srv/share/pictures"},
    {"Minutes of the meeting about the new heating system in the east wing.odt", "/srv/share/minutes"},
    {"Draft contract between the cooperative and the regional water authority.pdf", "/srv/share/contracts"},
    {"Recording of the choir rehearsal before the winter concert, second half.ogg", "/srv/share/music"},
    {"Spreadsheet of every book lent by the village library since it opened.ods", "/srv/share/library"},
};

void InsertColumn(HWND list, int index, const char* header, int width, int format)
{
    // The mask names the fields the list is to read, so a field that is set without its flag would
    // be ignored.
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<LPSTR>(header);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

void SetCell(HWND list, int row, int subItem, const std::string& text)
{
    // LVM_SETITEMTEXTA takes the row from wParam and needs no mask, so just the subitem and the
    // text are filled in.
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

DialogTemplate DemoDialogTemplate()
{
    DialogTemplate dialog;
    // DS_CENTER places the dialog, so no position is set. There is no WS_MAXIMIZEBOX here; a test
    // that maximises the dialog adds it.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE | DS_SETFONT | DS_CENTER;
    dialog.cx = 280;
    dialog.cy = 150;
    dialog.caption = "Tarnwick";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    // Positions and sizes are in dialog units. The order is also the tab order, which makes the
    // edit the first control to take the focus.
    dialog.items = {
        {kDemoLabelId, "Static", "&Folder:", 7, 9, 30, 8, SS_LEFT | WS_VISIBLE, 0},
        {kDemoEditId, "Edit", "/srv/share", 40, 7, 176, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
        {IDOK, "Button", "&Search", 223, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
        {kDemoListId, "SysListView32", "", 7, 26, 266, 98,
         LVS_REPORT | LVS_EDITLABELS | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, WS_EX_CLIENTEDGE},
        {kDemoNoteId, "Static", "Names longer than 64 characters. Press F2 to rename one.", 7, 131, 210, 8,
         SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
        {IDCANCEL, "Button", "Close", 223, 129, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    };
    return dialog;
}

void FillDemoList(HWND list)
{
    InsertColumn(list, 0, "Name", 300, LVCFMT_LEFT);
    InsertColumn(list, 1, "Length", 56, LVCFMT_RIGHT);
    InsertColumn(list, 2, "Folder", 130, LVCFMT_LEFT);
    for (int row = 0; row < kDemoRowCount; ++row) {
        // The row has to exist before its other cells can be set, as inserting an item supplies
        // the text of column 0 alone.
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>(kRows[row].name);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // size() counts bytes, which equals the number of characters here because the names are
        // plain ASCII.
        SetCell(list, row, 1, std::to_string(std::string(kRows[row].name).size()));
        SetCell(list, row, 2, kRows[row].folder);
    }
}

} // namespace tarnwick::test
