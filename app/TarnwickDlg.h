#pragma once

#include "banner/BitmapWnd.h"
#include "platform/mfc/afxwin.h"
#include "platform/ox/oxstatic.h"

// Tarnwick's main dialog: the starting folder and limit, GO!, the results list and its
// in-place rename.
class CTarnwickDlg : public CDialog {
public:
    explicit CTarnwickDlg(CWnd* pParent = nullptr);
    ~CTarnwickDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Shows the folder in the title and makes it the current directory.
    void UpdateTitleAndDirectory(CString strFolder);
    void AutoSizeColumns();

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HICON OnQueryDragIcon();
    void OnBrowse();
    void OnGo();
    void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSize(UINT nType, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void OnDestroy();
    LRESULT OnEditNextRow(WPARAM wParam, LPARAM lParam);

    // The window's size and place from the last run, unless they no longer fit the screen.
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    void RunSearch();
    void SearchFolder(LPCTSTR lpszFolder);

    CListCtrl m_list;
    COXStatic m_instructions;
    COXStatic m_heading;
    CString m_strFolder;
    CBitmapWnd m_banner;
    UINT m_nLimit;
    HICON m_hIcon;

private:
    // The absolute form of the starting folder, taken when GO! is pressed: the walk lists it
    // even though the folder has since become the current directory.
    CString m_strSearchRoot;
    // The template's size, frame included: the dialog never gets smaller.
    SIZE m_sizeMinTrack;
};
