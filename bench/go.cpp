// Tarnwick's real main dialog searching a tree: GO! clicked, timed until the rows are in and the
// columns sized (on a screen: until the window has been drawn with them), then a page scroll
// timed with all the rows and with the first thousand, the memory the rows took beyond their
// texts (also counting a text repeated from the row above once), and the column widths checked against measuring every cell. One line of results.
// The most threads and open descriptors the process held from the click to the rows shown are
// in it too (threads_max, fds_max).
//
//     tarnwick_go_bench [--screen] [--for INDEX] TREE LIMIT
//
// --for chooses the "Check for" destination of that index (1 is Windows) before GO!, with the
// destination's own limit instead of LIMIT.
//
// --screen shows the dialog through the Qt driver (with QT_QPA_PLATFORM=offscreen, no display
// is needed); without it the dialog runs headless.

#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "bench/measure.h"
#include "bench/scratchsettings.h"
#include "platform/display/driver.h"
#include "platform/gdi/font.h"
#include "platform/qt/qt_display.h"
#include "platform/user/input.h"
#include "platform/user/listview.h"
#include "resources/resource.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tarnwick::bench::Clock;
using tarnwick::bench::PeakKilobytes;
using tarnwick::bench::ResourcePeaks;
using tarnwick::bench::ResourceSampler;

double Milliseconds(Clock::time_point since)
{
    return tarnwick::bench::Seconds(since) * 1000.0;
}

// A display that carries out the bench's steps each time the dialog waits for input, then
// lets the driver underneath wait as usual.
template <class Base>
class SteppedDisplay : public Base {
public:
    using Base::Base;
    std::deque<std::function<void()>> steps;

    void WaitForInput() override
    {
        if (steps.empty()) {
            Base::WaitForInput();
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
    }
};

struct Results {
    double goMs = 0;
    int rows = 0;
    double scrollMs = 0;
    double scrollThousandMs = 0;
    double bytesPerRow = 0;         // beyond every cell's text
    double bytesPerRowDistinct = 0; // beyond the texts, one equal to the cell above counted once
    bool widthsIdentical = true;
    ResourcePeaks peaks; // from the click to the rows shown
};

HWND Item(int id)
{
    return GetDlgItem(GetActiveWindow(), id);
}

// The median of a page scroll down from the top, shown by `show`.
double PageScrollMs(HWND list, const std::function<void()>& show)
{
    const int page = int(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)) * tarnwick::user::GetListMetrics(list).rowHeight;
    std::vector<double> times;
    for (int round = 0; round < 21; ++round) {
        SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
        show();
        const Clock::time_point start = Clock::now();
        SendMessageA(list, LVM_SCROLL, 0, page);
        show();
        times.push_back(Milliseconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Each column sized to its widest cell is exactly as wide as measuring every cell makes it.
bool WidthsIdentical(HWND list)
{
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    const int rows = tarnwick::user::GetListRowCount(list);
    const std::vector<int> kept = {int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0)), int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0)),
                                   int(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0))};
    bool identical = true;
    for (int column = 0; column < 3; ++column) {
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            const std::string_view text = tarnwick::user::GetListCellText(list, row, column);
            if (!text.empty())
                widest = std::max(widest, int(tarnwick::gdi::MeasureText(font, text).cx));
        }
        SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(column), LVSCW_AUTOSIZE);
        const int sized = int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0));
        if (sized != widest + 12) {
            std::fprintf(stderr, "column %d: sized to %d, every cell measured gives %d\n", column, sized, widest + 12);
            identical = false;
        }
        SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(column), kept[std::size_t(column)]);
    }
    return identical;
}

// Keeps the first `count` rows only, refilled as the dialog fills them.
void KeepFirstRows(HWND list, int count)
{
    std::vector<std::string> cells;
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < 3; ++column)
            cells.emplace_back(tarnwick::user::GetListCellText(list, row, column));
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int row = 0; row < count; ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = cells[std::size_t(row) * 3].data();
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < 3; ++column) {
            item.iSubItem = column;
            item.pszText = cells[std::size_t(row) * 3 + std::size_t(column)].data();
            SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

template <class Display>
void Queue(Display& display, const std::string& tree, const std::string& limit, int destination, const std::function<void()>& show,
           bool checkWidths, Results& results)
{
    auto baseline = std::make_shared<long>(0);
    auto start = std::make_shared<Clock::time_point>();
    auto sampler = std::make_shared<std::optional<ResourceSampler>>();
    display.steps.push_back([=] {
        SetDlgItemTextA(GetActiveWindow(), IDC_FOLDER, tree.c_str());
        if (destination > 0) {
            const HWND combo = Item(IDC_CHECK_FOR);
            SendMessageA(combo, CB_SETCURSEL, WPARAM(destination), 0);
            SendMessageA(GetActiveWindow(), WM_COMMAND, MAKEWPARAM(IDC_CHECK_FOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        } else {
            SetDlgItemTextA(GetActiveWindow(), IDC_LIMIT, limit.c_str());
        }
        show();
        sampler->emplace();
        *baseline = PeakKilobytes();
        *start = Clock::now();
        tarnwick::input::ClickCenter(Item(IDC_GO));
    });
    display.steps.push_back([=, &results] {
        show();
        results.goMs = Milliseconds(*start);
        results.peaks = (*sampler)->Stop();
        const HWND list = Item(IDC_RESULTS);
        results.rows = tarnwick::user::GetListRowCount(list);
        // Every cell's text, and the same counting a text equal to the cell above it once, as
        // a list can keep a folder repeated row after row.
        double textBytes = 0;
        double distinctTextBytes = 0;
        for (int row = 0; row < results.rows; ++row)
            for (int column = 0; column < 3; ++column) {
                const std::string_view text = tarnwick::user::GetListCellText(list, row, column);
                textBytes += double(text.size());
                if (row == 0 || text != tarnwick::user::GetListCellText(list, row - 1, column))
                    distinctTextBytes += double(text.size());
            }
        const double grown = double(PeakKilobytes() - *baseline) * 1024.0;
        results.bytesPerRow = results.rows > 0 ? (grown - textBytes) / results.rows : 0;
        results.bytesPerRowDistinct = results.rows > 0 ? (grown - distinctTextBytes) / results.rows : 0;
        results.scrollMs = PageScrollMs(list, show);
        if (checkWidths)
            results.widthsIdentical = WidthsIdentical(list);
        KeepFirstRows(list, std::min(results.rows, 1000));
        results.scrollThousandMs = PageScrollMs(list, show);
        tarnwick::input::PressKey(VK_ESCAPE);
    });
}

int Usage()
{
    std::fputs("usage: tarnwick_go_bench [--screen] [--check-widths] [--for INDEX] TREE LIMIT\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool screen = false;
    bool checkWidths = false;
    int destination = 0;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--screen")
            screen = true;
        else if (argument == "--for" && i + 1 < argc)
            destination = std::atoi(argv[++i]);
        else if (argument == "--check-widths")
            checkWidths = true;
        else
            arguments.push_back(argument);
    }
    if (arguments.size() != 2)
        return Usage();

    const tarnwick::bench::ScratchSettings settings;
    if (!settings.IsMade())
        return 1;
    tarnwick::resources::RegisterProgramResources();
    CTarnwickApp app;
    Results results;

    if (screen) {
        int qtArgc = 1;
        SteppedDisplay<tarnwick::qt::QtDisplay> display(qtArgc, argv);
        tarnwick::display::ScopedDriver scope(display);
        // Shown means the window drawn with its rows, as the screen would show it.
        const auto show = [&display] {
            display.Refresh();
            display.RenderWindowImage(GetActiveWindow());
        };
        Queue(display, arguments[0], arguments[1], destination, show, checkWidths, results);
        CTarnwickDlg dialog;
        dialog.DoModal();
    } else {
        SteppedDisplay<tarnwick::display::HeadlessDisplay> display;
        tarnwick::display::ScopedDriver scope(display);
        Queue(display, arguments[0], arguments[1], destination, [] {}, checkWidths, results);
        CTarnwickDlg dialog;
        dialog.DoModal();
    }
    std::printf("rows=%d go_ms=%.1f scroll_ms=%.3f scroll1k_ms=%.3f bytes_per_row=%.1f bytes_per_row_distinct=%.1f widths=%s threads_max=%d fds_max=%d\n",
                results.rows, results.goMs, results.scrollMs, results.scrollThousandMs, results.bytesPerRow,
                results.bytesPerRowDistinct,
                checkWidths ? (results.widthsIdentical ? "identical" : "DIFFERENT") : "unchecked", results.peaks.threads,
                results.peaks.descriptors);
    return results.widthsIdentical ? 0 : 1;
}
