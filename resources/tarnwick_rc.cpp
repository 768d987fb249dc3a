/*
 * Builds the program's two dialog layouts in code and registers them with its strings, icon and
 * banner under the numbers in resource.h. The layouts are made by local functions that return a
 * template by value, and one public function passes these and the artwork and help text to the
 * platform's resource tables. It has to run before anything looks a resource up by number.
 */
#include "resources/artwork.h"
#include "resources/help.h"
#include "resources/resource.h"

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace tarnwick::resources {
namespace {

DialogTemplate MainDialog()
{
    DialogTemplate dialog;
    dialog.style = 0x90CF0040; // popup, visible, caption, system menu, resizable, minimise and maximise boxes, font
    dialog.exStyle = 0x00040000; // a taskbar button
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 344;
    dialog.cy = 228;
    dialog.caption = "Tarnwick";
    // Goes with the 0x40 font bit in the style. Positions and sizes are in dialog units, which
    // scale with this font, so another face or size resizes the whole layout.
    dialog.font = {"ms shell dlg", 8, 0, 0, 1};
    // The order matters: TAB follows it, and a label's mnemonic moves to the next control that
    // takes the focus, so each label stays just before its field. "#132" is IDB_BANNER written as
    // text and must change with it. The combo box's height of 120 includes its dropped list. In
    // the list's style, 0x0200 allows the in-place editing that renaming needs.
    dialog.items = {
        // id, class, text, x, y, cx, cy, style
        {IDC_BANNER, "Static", "#132", 7, 7, 67, 20, 0x5000080E, 0},
        {-1, "Static", "www.tarnwick.example", 7, 23, 74, 8, 0x50020000, 0},
        {IDC_HEADING, "Static", "T a r n w i c k", 85, 7, 252, 22, 0x50020201, 0},
        {IDC_INSTRUCTIONS, "Static",
         "Specify the starting folder and filename length limit, then click GO!\n"
         "The filenames longer than the limit are listed.  To rename the file, click twice, or press F2 or RETURN.\n"
         "When the name is correct, press RETURN to accept or ESC to abort.",
         7, 43, 330, 26, 0x50020000, 0},
        {-1, "Button", " Find parameters ", 7, 74, 330, 77, 0x50000007, 0},
        {-1, "Static", "Where to look", 15, 89, 46, 8, 0x50020000, 0},
        {IDC_FOLDER, "Edit", "", 63, 86, 116, 12, 0x50810080, 0},
        {IDC_BROWSE, "Button", "&Browse ...", 183, 86, 44, 12, 0x50010000, 0},
        {-1, "Static", "List files whose names are longer than", 15, 105, 120, 8, 0x50020000, 0},
        {IDC_LIMIT, "Edit", "", 139, 102, 40, 12, 0x50810080, 0},
        {IDC_LIMIT_UNIT, "Static", "characters", 183, 105, 70, 8, 0x50020000, 0},
        {IDC_GO, "Button", "&GO!", 258, 84, 72, 29, 0x50012301, 0},
        {IDC_FOUND_FILES, "Button", " Found files ", 7, 155, 330, 67, 0x50000007, 0},
        {IDC_RESULTS, "SysListView32", "List1", 14, 166, 315, 51, 0x50810209, 0},
        // No tab stops: TAB goes round the folder, Browse, the limit, GO! and the list as it
        // always has; the labels' mnemonics (Alt+F, Alt+D) and the mouse reach these.
        {-1, "Static", "Check &for", 15, 121, 46, 8, 0x50020000, 0},
        {IDC_CHECK_FOR, "ComboBox", "", 63, 118, 190, 120, 0x50200003, 0},
        {IDC_INTO_LABEL, "Static", "&Destination", 15, 137, 46, 8, 0x50020000, 0},
        {IDC_INTO, "Edit", "", 63, 134, 267, 12, 0x50800080, 0},
    };
    return dialog;
}

DialogTemplate RenamePlanDialog()
{
    DialogTemplate dialog;
    dialog.style = 0x90CC0840; // popup, visible, caption, system menu, resizable, centred, font
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 360;
    dialog.cy = 200;
    dialog.caption = "Rename Plan";
    dialog.font = {"ms shell dlg", 8, 0, 0, 1};
    // The buttons are 50 wide with gaps of 6: 191 to 241, 247 to 297, 303 to 353, which leaves a
    // margin of 7 in the width of 360. IDCANCEL is also what the dialog manager sends for ESC.
    dialog.items = {
        // id, class, text, x, y, cx, cy, style
        {IDC_PLAN_HELP, "Static",
         "Each file gets the new name shown when you click Apply.  To change a new name, press F2 or RETURN; "
         "to leave a file as it is, press DELETE.  Ctrl+S saves the plan to a CSV file.",
         7, 7, 346, 24, 0x50020000, 0},
        {IDC_PLAN_LIST, "SysListView32", "List1", 7, 34, 346, 136, 0x50810209, 0},
        {IDC_PLAN_STATUS, "Static", "", 7, 181, 180, 8, 0x50020000, 0},
        {IDC_PLAN_LEAVE_OUT, "Button", "&Leave Out", 191, 177, 50, 14, 0x50010000, 0},
        {IDOK, "Button", "&Apply", 247, 177, 50, 14, 0x50010001, 0},
        {IDCANCEL, "Button", "Cancel", 303, 177, 50, 14, 0x50010000, 0},
    };
    return dialog;
}

} // namespace

void RegisterProgramResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    user::RegisterDialogTemplate(IDD_TARNWICK_DIALOG, MainDialog());
    user::RegisterDialogTemplate(IDD_RENAME_PLAN, RenamePlanDialog());
    // Each kind of resource has its own numbering, so 102 can be both the main dialog and the
    // title, and 103 both the rename plan and the version.
    user::RegisterString(IDS_TITLE, "Tarnwick");
    user::RegisterString(IDS_VERSION, TARNWICK_VERSION);
    user::RegisterString(IDS_HELP, HelpText());
    gdi::RegisterIconResource(IDR_MAINFRAME, ProgramIcon());
    gdi::RegisterBitmapResource(IDB_BANNER, BannerBitmap());
}

} // namespace tarnwick::resources
