#pragma once

// Resource numbers of Tarnwick.

inline constexpr unsigned IDD_TARNWICK_DIALOG = 102;
inline constexpr unsigned IDD_RENAME_PLAN = 103;
inline constexpr unsigned IDS_TITLE = 102;
inline constexpr unsigned IDS_VERSION = 103;
inline constexpr unsigned IDS_HELP = 104;
inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDB_BANNER = 132;

inline constexpr int IDC_FOLDER = 1003;
inline constexpr int IDC_BROWSE = 1004;
inline constexpr int IDC_GO = 1009;
inline constexpr int IDC_BANNER = 1010;
inline constexpr int IDC_HEADING = 1011;
inline constexpr int IDC_INSTRUCTIONS = 1012;
inline constexpr int IDC_LIMIT = 1013;
inline constexpr int IDC_RESULTS = 1014;
inline constexpr int IDC_FOUND_FILES = 1015;
inline constexpr int IDC_LIMIT_UNIT = 1016;
inline constexpr int IDC_CHECK_FOR = 1017;
inline constexpr int IDC_INTO_LABEL = 1018;
inline constexpr int IDC_INTO = 1019;

// The rename plan's controls.
inline constexpr int IDC_PLAN_LIST = 1020;
inline constexpr int IDC_PLAN_STATUS = 1021;
inline constexpr int IDC_PLAN_LEAVE_OUT = 1022;
inline constexpr int IDC_PLAN_HELP = 1023;

// The commands of a row's context menu.
inline constexpr UINT ID_ROW_RENAME = 32771;
inline constexpr UINT ID_ROW_SHORTEN = 32772;
inline constexpr UINT ID_ROW_COPYPATH = 32773;
inline constexpr UINT ID_ROW_OPENFOLDER = 32774;
inline constexpr UINT ID_LIST_EXPORT = 32775;
inline constexpr UINT ID_ROW_SHORTEN_SELECTED = 32776;
inline constexpr UINT ID_LIST_SHORTEN_ALL = 32777;
inline constexpr UINT ID_LIST_UNDO = 32778;
inline constexpr UINT ID_LIST_COPYUNREAD = 32779;
inline constexpr UINT ID_LIST_FIX_ALL = 32780;

namespace tarnwick::resources {

// Puts the program's dialog, string, icon and bitmap into its module's resources. Once is
// enough; later calls do nothing.
void RegisterProgramResources();

} // namespace tarnwick::resources
