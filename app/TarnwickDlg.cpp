/*
 * Sets up the main dialog, lays it out as it is resized and keeps its size and place between runs.
 * OnInitDialog fills the controls, measures the window for its smallest size and only then
 * restores the saved place, which is checked against that size and the screen's work area;
 * OnDestroy saves it again. m_strFolder feeds the folder field, the title and the current
 * directory, which are brought into step at the start and after a browse. Size messages can arrive
 * before set-up is done, so their handlers check for that.
 */
#include "app/TarnwickDlg.h"

#include "app/AppMessages.h"
#include "app/FolderBrowser.h"
#include "app/ReadableColor.h"
#include "app/TarnwickDlgLayout.h"
#include "app/WindowPlacement.h"
#include "layout/Layout.h"
#include "resources/resource.h"

namespace {

// The profile section that keeps the window's size and place between runs.
constexpr char szPlacement[] = "Window";

} // namespace

CTarnwickDlg::CTarnwickDlg(CWnd* pParent)
    : CDialog(IDD_TARNWICK_DIALOG, pParent)
    , m_nLimit(0)
    , m_hIcon(static_cast<HICON>(LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 16, 16,
                                            LR_DEFAULTCOLOR)))
    , m_sizeMinTrack{0, 0}
{
}

CTarnwickDlg::~CTarnwickDlg()
{
    // LoadImageA without LR_SHARED gives an icon that the caller owns and must destroy.
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

// UpdateData(FALSE) writes the folder and limit to their fields through here, and UpdateData(TRUE)
// reads them back. The first run also attaches the control members, which have no window before
// it.
void CTarnwickDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESULTS, m_list);
    DDX_Control(pDX, IDC_INSTRUCTIONS, m_instructions);
    DDX_Control(pDX, IDC_HEADING, m_heading);
    DDX_Control(pDX, IDC_CHECK_FOR, m_checkFor);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_LIMIT, m_nLimit);
}

const MessageMap* CTarnwickDlg::GetThisMessageMap()
{
    // Built once, on first use; a message not listed goes on to CDialog's map. A handler listed
    // here calls Default() itself where the standard handling is still needed.
    static const MessageMap map{CDialog::GetThisMessageMap(), {
        MapMessage(WM_PAINT, &CTarnwickDlg::OnPaint),
        MapMessage(WM_QUERYDRAGICON, &CTarnwickDlg::OnQueryDragIcon),
        MapCommand(IDC_BROWSE, &CTarnwickDlg::OnBrowse),
        MapCommand(IDC_GO, &CTarnwickDlg::OnGo),
        MapControl(CBN_SELCHANGE, IDC_CHECK_FOR, &CTarnwickDlg::OnCheckForChange),
        MapNotify(LVN_BEGINLABELEDITA, IDC_RESULTS, &CTarnwickDlg::OnBeginLabelEdit),
        MapNotify(LVN_ENDLABELEDITA, IDC_RESULTS, &CTarnwickDlg::OnEndLabelEdit),
        MapMessage(WM_SIZE, &CTarnwickDlg::OnSize),
        MapMessage(WM_GETMINMAXINFO, &CTarnwickDlg::OnGetMinMaxInfo),
        MapMessage(WM_DESTROY, &CTarnwickDlg::OnDestroy),
        MapMessage(WM_APP, &CTarnwickDlg::OnEditNextRow),
        MapMessage(WM_EDITAGAIN, &CTarnwickDlg::OnEditAgain),
        MapMessage(WM_LABELCHANGED, &CTarnwickDlg::OnLabelChanged),
        MapNotify(NM_CUSTOMDRAW, IDC_RESULTS, &CTarnwickDlg::OnCustomDrawResults),
        MapNotify(LVN_GETINFOTIPA, IDC_RESULTS, &CTarnwickDlg::OnGetInfoTipResults),
        MapMessage(WM_CONTEXTMENU, &CTarnwickDlg::OnContextMenu),
        MapMessage(WM_TIMER, &CTarnwickDlg::OnTimer),
    }};
    return &map;
}

const MessageMap* CTarnwickDlg::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CTarnwickDlg::OnInitDialog()
{
    // Comes first because it attaches the controls used below.
    CDialog::OnInitDialog();

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    LOGFONT lf{};
    m_heading.QueryLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_heading.ApplyLogFont(&lf, TRUE);
    // Dark blue on the light face the dialog was drawn for; on a dark face, the desktop's own blue
    // for links, or a lighter blue, so that the instructions stay readable.
    m_instructions.ApplyTextColor(ReadableTextColor(RGB(0, 0, 128), m_instructions.GetBkColor(), GetSysColor(COLOR_HOTLIGHT)),
                                  TRUE);

    m_banner.LoadFromResource(AfxGetResourceHandle(), IDB_BANNER, TRUE);
    m_banner.SubclassDlgItem(IDC_BANNER, this);

    m_list.InsertColumn(rcName, "Name", LVCFMT_LEFT, -1, rcName);
    m_list.InsertColumn(rcLength, "Length", LVCFMT_RIGHT, -1, rcLength);
    m_list.InsertColumn(rcFolder, "In Folder", LVCFMT_LEFT, -1, rcFolder);
    AutoSizeColumns();

    GetCurrentDirectoryA(MAX_PATH, m_strFolder.GetBuffer(MAX_PATH));
    m_strFolder.ReleaseBuffer(-1);
    UpdateTitleAndDirectory(m_strFolder);
    InitCheckFor();
    UpdateData(FALSE);

    // Measured before the saved place is restored: otherwise a window saved larger would make that
    // size its smallest.
    RECT rcWindow;
    GetWindowRect(&rcWindow);
    m_sizeMinTrack = {rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top};
    RestoreWindowPlacement();

    return TRUE;
}

void CTarnwickDlg::UpdateTitleAndDirectory(CString strFolder)
{
    ShowFolderInTitle(strFolder);
    SetCurrentDirectoryA(strFolder);
}

void CTarnwickDlg::OnPaint()
{
    // No CPaintDC is made on this path: it would mark the window as painted and leave Default()
    // nothing to draw.
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // Centred, with an odd pixel rounded up: a client area 35 wide and an icon 32 wide give (35 -
    // 32 + 1) / 2 = 2.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
}

HICON CTarnwickDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CTarnwickDlg::OnBrowse()
{
    CFolderBrowser browser(m_hWnd, "Select a folder:", m_strFolder);
    if (!browser.Browse())
        return;
    if (m_strFolder == browser.m_strFolderPath)
        return;
    m_strFolder = browser.m_strFolderPath;
    UpdateData(FALSE);
    UpdateTitleAndDirectory(m_strFolder);
}

void CTarnwickDlg::OnSize(UINT, int cx, int cy)
{
    Default();
    // A minimised window reports a size of 0 by 0 and keeps its layout. The controls move first,
    // as the column widths depend on the list's new width.
    if (GetSafeHwnd() != nullptr && cx > 0 && cy > 0) {
        ApplyLayout(m_hWnd, g_MainDlgLayout);
        AutoSizeColumns();
    }
}

// Works from left to right, because the header option stretches the last column over the width
// still left; the Problem column, when shown, therefore comes at the end.
void CTarnwickDlg::AutoSizeColumns()
{
    if (m_list.GetSafeHwnd() == nullptr)
        return;
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    m_list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    if (m_bProblemColumn)
        m_list.SetColumnWidth(rcProblem, LVSCW_AUTOSIZE_USEHEADER);
}

void CTarnwickDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    // Windows can ask for this before OnInitDialog has measured the window; until then the size is
    // zero and the default limits stand.
    if (m_sizeMinTrack.cx > 0) {
        lpMMI->ptMinTrackSize.x = m_sizeMinTrack.cx;
        lpMMI->ptMinTrackSize.y = m_sizeMinTrack.cy;
    }
}

void CTarnwickDlg::OnDestroy()
{
    // Saved before Default(), while the window and its controls still exist.
    SaveWindowPlacement();
    SaveChoice();
    Default();
}

// With nothing saved, the window stays where it was created. A saved place that MoveToSavedPlace
// turns down does not keep the window from being maximised.
void CTarnwickDlg::RestoreWindowPlacement()
{
    SAVEDPLACEMENT saved{};
    if (!ReadWindowPlacement(szPlacement, WPK_PLACE | WPK_MAXIMIZED, saved))
        return;
    // The normal size and place come first, so that the maximised window goes back to them.
    MoveToSavedPlace(saved.nLeft, saved.nTop, saved.nWidth, saved.nHeight);
    // A file written before the state was kept has none: the window opens in its normal size.
    if (saved.bMaximized)
        ShowWindow(SW_SHOWMAXIMIZED);
}

void CTarnwickDlg::MoveToSavedPlace(int nLeft, int nTop, int nWidth, int nHeight)
{
    // This also turns away zero and negative sizes, since the measured minimum is that of a real
    // window.
    if (nWidth < m_sizeMinTrack.cx || nHeight < m_sizeMinTrack.cy)
        return;

    // The client area must lie on the work area; the frame around it may reach past its edge.
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    RECT rcWindow;
    GetWindowRect(&rcWindow);
    RECT rcClient;
    GetClientRect(&rcClient);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    // The frame's thickness on each side, taken from the window as it is now. With a left frame of
    // 8 and a work area starting at 0, a saved left of -8 passes (-8 + 8 = 0), while -9 gives -1
    // and the window is not moved.
    const int nFrameLeft = rcClient.left - rcWindow.left;
    const int nFrameTop = rcClient.top - rcWindow.top;
    const int nFrameRight = rcWindow.right - rcClient.right;
    const int nFrameBottom = rcWindow.bottom - rcClient.bottom;
    // The saved numbers may be anything, so their sums are taken where they cannot overflow.
    using WIDE = long long;
    if (WIDE(nLeft) + nFrameLeft < rcWork.left || WIDE(nTop) + nFrameTop < rcWork.top
        || WIDE(nLeft) + nWidth - nFrameRight > rcWork.right || WIDE(nTop) + nHeight - nFrameBottom > rcWork.bottom)
        return;
    ::MoveWindow(m_hWnd, nLeft, nTop, nWidth, nHeight, TRUE);
}

void CTarnwickDlg::SaveWindowPlacement()
{
    // The section and flags must match those RestoreWindowPlacement reads, or the next start would
    // miss what was saved.
    WriteWindowPlacement(m_hWnd, szPlacement, WPK_PLACE | WPK_MAXIMIZED);
}
