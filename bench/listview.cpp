// Fills a headless results list the way a search of a very large tree would: one million rows
// of a name of about 100 bytes, its length and its folder, appended one by one, then sizes the
// three columns as Tarnwick does after a search and after a resize. Prints the times and the
// peak memory per row.
//
//     tarnwick_listview_bench [ROWS]

#include "bench/measure.h"
#include "platform/user/dialog.h"
#include "platform/user/listview.h"


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using tarnwick::bench::Clock;
using tarnwick::bench::PeakKilobytes;
using tarnwick::bench::Seconds;

// TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE leaves every other
// message to its default handling.
INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

DialogTemplate ResultsDialog()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    dialog.cx = 344;
    dialog.cy = 196;
    dialog.caption = "Tarnwick";
    dialog.font = {"ms shell dlg", 8, 0, 0, 1};
    // The id 1014 is what main passes to GetDlgItem to find the list, so the two have to change
    // together.
    dialog.items = {{1014, "SysListView32", "List1", 14, 134, 315, 51, 0x50810209, 0}};
    return dialog;
}

void InsertColumn(HWND list, int index, const char* header, int format)
{
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(header);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

// A name of 90 to 110 bytes and one of a thousand folders, both varying with the row.
void MakeRow(unsigned row, std::string& name, std::string& folder)
{
    // The unsigned product wraps at 32 bits, which scatters neighbouring rows while giving the
    // same texts on every run. Row 1 gives 2654435761: its remainder by 21 is 19, so the name is
    // padded to 109 bytes and has 113 with its extension, and its remainder by 1000 picks folder
    // 761.
    const unsigned mixed = row * 2654435761u;
    name = "Quarterly report for the regional office, final revision with comments, number ";
    name += std::to_string(row);
    // This only ever pads: the fixed text is 79 bytes and a 32-bit row number at most 10 digits,
    // 89 in all, so the number that makes each name unique is not cut off.
    name.resize(90 + mixed % 21, '_');
    name += ".txt";
    folder = "C:\\Data\\Projects\\Archive ";
    folder += std::to_string(mixed % 1000);
    folder += "\\Documents\\";
}

void AutosizeColumns(HWND list)
{
    // With the header option a column is also kept wide enough for its title, not just for its
    // cells.
    for (int column = 0; column < 3; ++column)
        SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(column), LVSCW_AUTOSIZE_USEHEADER);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned rows = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    const DialogTemplate dialogTemplate = ResultsDialog();
    const HWND dialog = CreateDialogIndirectParamA(nullptr, &dialogTemplate, nullptr, QuietDialogProc, 0);
    const HWND list = GetDlgItem(dialog, 1014);
    if (list == nullptr) {
        std::fputs("the list was not created\n", stderr);
        return 1;
    }
    InsertColumn(list, 0, "Name", LVCFMT_LEFT);
    InsertColumn(list, 1, "Length", LVCFMT_RIGHT);
    InsertColumn(list, 2, "In Folder", LVCFMT_LEFT);
    // Taken once the dialog and its columns exist, so that the growth measured later leaves out
    // their cost.
    const long baseline = PeakKilobytes();

    std::string name;
    std::string folder;
    std::string length;
    unsigned long long textBytes = 0;
    unsigned widest = 0;
    std::size_t widestLength = 0;
    // The time covers making each row's texts as well as the messages that store them.
    const auto filling = Clock::now();
    for (unsigned row = 0; row < rows; ++row) {
        MakeRow(row, name, folder);
        length = std::to_string(name.size());
        // Remembers the first of the longest names, by bytes rather than by drawn width; that row
        // is the one shortened after the first sizing.
        if (name.size() > widestLength) {
            widestLength = name.size();
            widest = row;
        }
        // Counts characters alone, without terminators, as the bare text the memory per row is
        // compared with.
        textBytes += name.size() + length.size() + folder.size();
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The index equals the number of rows already in the list, so each insertion appends.
        item.iItem = int(row);
        item.pszText = name.data();
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The same item serves the other two columns: the row travels in the message's WPARAM and
        // iSubItem picks the cell.
        item.iSubItem = 1;
        item.pszText = length.data();
        SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 2;
        item.pszText = folder.data();
        SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    }
    const double fillSeconds = Seconds(filling);

    const auto sizing = Clock::now();
    AutosizeColumns(list);
    const double sizeSeconds = Seconds(sizing);

    // A rename that shortens a widest name makes the next sizing look for the widest again.
    LVITEMA shorter{};
    // The zeroed iSubItem stands for column 0, so it is the name that gets replaced.
    shorter.pszText = const_cast<LPSTR>("short.txt");
    SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(widest), reinterpret_cast<LPARAM>(&shorter));
    const auto resizing = Clock::now();
    AutosizeColumns(list);
    const double rescanSeconds = Seconds(resizing);

    // Read after both sizings, so any memory they needed at their height counts towards the rows
    // too.
    const long peak = PeakKilobytes();
    // The peaks are in KiB: a growth of 250000 KiB over 1000000 rows comes to 256 bytes per row,
    // texts included.
    const double perRow = double(peak - baseline) * 1024.0 / rows;
    const double textPerRow = double(textBytes) / rows;
    std::printf("rows:                      %u\n", rows);
    std::printf("text per row:              %.1f bytes (name, length and folder)\n", textPerRow);
    // Seconds times 1e9 over the rows gives nanoseconds each: 2 s for a million rows prints as
    // 2000.
    std::printf("append rows:               %.3f s (%.0f ns per row)\n", fillSeconds, fillSeconds * 1e9 / rows);
    std::printf("autosize 3 columns:        %.6f s\n", sizeSeconds);
    std::printf("autosize after a rename:   %.6f s (the widest name shortened)\n", rescanSeconds);
    std::printf("column widths:             %ld %ld %ld\n", long(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0)),
                long(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0)), long(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0)));
    std::printf("peak memory:               %ld KiB (%ld KiB before the rows)\n", peak, baseline);
    std::printf("peak memory per row:       %.1f bytes, %.2f times the text\n", perRow, perRow / textPerRow);
    DestroyWindow(dialog);
    return 0;
}
