// Tarnwick's real main dialog, headless, fixing a whole destination and undoing it: GO! with
// "Check for" a destination, then "Fix all for this destination..." timed until the Rename Plan
// shows all its rows, Apply timed until each row shows how it ended, Close timed until the main
// list has followed, then Ctrl+Z timed until the undo's plan shows and its Apply until done. One
// line of results, in seconds.
//
//     tarnwick_planspeed_bench [--for INDEX] TREE ROWS
//
// INDEX is the "Check for" destination (1, Windows, unless given); ROWS the plan's rows expected,
// checked at each step, as is the count renamed. The journal is $XDG_STATE_HOME's, as the
// program's is.

#include "app/TarnwickApp.h"
#include "app/TarnwickDlg.h"
#include "bench/measure.h"
#include "bench/scratchsettings.h"
#include "platform/display/driver.h"
#include "platform/user/input.h"
#include "platform/user/listview.h"
#include "resources/resource.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tarnwick::bench::Clock;

// A step waits until what it looks for is on the screen, then acts.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// A headless display that runs the bench's steps when the dialog waits for input, each once it
// is ready; its clock runs, as a screen's does, so that progress is shown as often as there.
class SteppedDisplay : public tarnwick::display::HeadlessDisplay {
public:
    std::deque<Step> steps;
    bool failed = false;

    void WaitForInput() override
    {
        if (steps.empty()) {
            std::fputs("tarnwick_planspeed_bench: the dialog waits with no step left\n", stderr);
            std::abort();
        }
        if (!steps.front().ready()) {
            // The work runs on its workers; the loop looks again in a moment.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return;
        }
        const Step step = std::move(steps.front());
        steps.pop_front();
        step.act();
    }
    void WaitForInputUntil(DWORD) override { WaitForInput(); }
    DWORD TickCount() override
    {
        return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
};

std::string Text(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

int Rows(HWND dialog, int id)
{
    const HWND list = GetDlgItem(dialog, id);
    return list != nullptr ? tarnwick::user::GetListRowCount(list) : -1;
}

// The count as the dialog writes it: 100,000.
std::string Shown(int count)
{
    const std::string digits = std::to_string(count);
    std::string shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            shown += ',';
        shown += digits[i];
    }
    return shown;
}

struct Times {
    double goS = 0, planS = 0, applyS = 0, followS = 0, undoPlanS = 0, undoS = 0, undoFollowS = 0;
};

// The plan's dialog shown with all its rows, Apply, and its end: `planS` from `start` until
// shown, `applyS` from the click until each row shows how it ended, `followS` from Close until
// the main window waits again.
void QueuePlan(SteppedDisplay& display, HWND& main, int rows, Clock::time_point& start, double& planS, double& applyS,
               double& followS, const std::string& done)
{
    display.steps.push_back({[&main, rows] {
                                 const HWND active = GetActiveWindow();
                                 return active != main && Rows(active, IDC_PLAN_LIST) == rows && IsWindowEnabled(GetDlgItem(active, IDOK));
                             },
                             [&] {
                                 planS = tarnwick::bench::Seconds(start);
                                 start = Clock::now();
                                 tarnwick::input::ClickCenter(GetDlgItem(GetActiveWindow(), IDOK));
                             }});
    display.steps.push_back({[] { return Text(GetDlgItem(GetActiveWindow(), IDCANCEL)) == "Close"; },
                             [&, done] {
                                 applyS = tarnwick::bench::Seconds(start);
                                 const std::string status = Text(GetDlgItem(GetActiveWindow(), IDC_PLAN_STATUS));
                                 if (status != done) {
                                     std::fprintf(stderr, "tarnwick_planspeed_bench: the plan says \"%s\", not \"%s\"\n", status.c_str(), done.c_str());
                                     display.failed = true;
                                 }
                                 start = Clock::now();
                                 tarnwick::input::PressKey(VK_ESCAPE);
                             }});
    display.steps.push_back({[&main] { return GetActiveWindow() == main; }, [&] { followS = tarnwick::bench::Seconds(start); }});
}

void Queue(SteppedDisplay& display, const std::string& tree, int destination, int rows, Times& times)
{
    // Shared by the steps, which run one after another on this thread.
    static HWND main = nullptr;
    static Clock::time_point start;
    const std::string done = "Renamed " + Shown(rows) + " of " + Shown(rows);
    display.steps.push_back({[] { return true; }, [=] {
                                 main = GetActiveWindow();
                                 SetDlgItemTextA(main, IDC_FOLDER, tree.c_str());
                                 const HWND combo = GetDlgItem(main, IDC_CHECK_FOR);
                                 SendMessageA(combo, CB_SETCURSEL, WPARAM(destination), 0);
                                 SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_CHECK_FOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
                                 start = Clock::now();
                                 tarnwick::input::ClickCenter(GetDlgItem(main, IDC_GO));
                             }});
    // The search has ended once GO! can be clicked again.
    const std::string go = "&GO!";
    display.steps.push_back({[=] { return GetActiveWindow() == main && Text(GetDlgItem(main, IDC_GO)) == go && Rows(main, IDC_RESULTS) > 0; },
                             [&display, &times, rows] {
                                 times.goS = tarnwick::bench::Seconds(start);
                                 if (Rows(main, IDC_RESULTS) != rows) {
                                     std::fprintf(stderr, "tarnwick_planspeed_bench: GO! found %d rows, not %d\n", Rows(main, IDC_RESULTS), rows);
                                     display.failed = true;
                                 }
                                 SetFocus(GetDlgItem(main, IDC_RESULTS));
                                 start = Clock::now();
                                 tarnwick::input::PressKey(VK_APPS);
                             }});
    // The row menu waits for its key: Fix all for this destination.
    display.steps.push_back({[] { return true; },
                             [] { tarnwick::input::TypeText("f"); }});
    QueuePlan(display, main, rows, start, times.planS, times.applyS, times.followS, done);
    display.steps.push_back({[] { return true; }, [] {
                                 SetFocus(GetDlgItem(main, IDC_RESULTS));
                                 start = Clock::now();
                                 tarnwick::input::PressKey('Z', tarnwick::input::kControl);
                             }});
    QueuePlan(display, main, rows, start, times.undoPlanS, times.undoS, times.undoFollowS, done);
    display.steps.push_back({[] { return true; }, [] { tarnwick::input::PressKey(VK_ESCAPE); }});
}

} // namespace

int main(int argc, char** argv)
{
    int destination = 1;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--for" && i + 1 < argc)
            destination = std::atoi(argv[++i]);
        else
            arguments.push_back(argument);
    }
    if (arguments.size() != 2) {
        std::fputs("usage: tarnwick_planspeed_bench [--for INDEX] TREE ROWS\n", stderr);
        return 2;
    }
    const tarnwick::bench::ScratchSettings settings;
    if (!settings.IsMade())
        return 1;
    tarnwick::resources::RegisterProgramResources();
    CTarnwickApp app;
    Times times;
    SteppedDisplay display;
    {
        tarnwick::display::ScopedDriver scope(display);
        Queue(display, arguments[0], destination, std::atoi(arguments[1].c_str()), times);
        CTarnwickDlg dialog;
        dialog.DoModal();
    }
    std::printf("go_s=%.3f plan_s=%.3f apply_s=%.3f follow_s=%.3f undo_plan_s=%.3f undo_s=%.3f undo_follow_s=%.3f\n", times.goS,
                times.planS, times.applyS, times.followS, times.undoPlanS, times.undoS, times.undoFollowS);
    return display.failed || !display.steps.empty() ? 1 : 0;
}
