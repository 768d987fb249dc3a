#pragma once

// CWnd: a framework object attached to a window of the model. Messages reach the object's
// message map first, then the window's own procedure.

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/cstring.h"
#include "platform/user/window.h"

class CDataExchange;

// The command that the help key sends.
inline constexpr UINT ID_HELP = 0xE146;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object attached to a window, or null.
    static CWnd* FromHandlePermanent(HWND window);

    BOOL Attach(HWND window);
    HWND Detach();
    // Attaches the object and routes the window's messages through it; the window's own
    // procedure handles whatever the object does not.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    virtual BOOL PreTranslateMessage(MSG* message);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own processing of the message being handled now.
    LRESULT Default();

    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    DWORD GetStyle() const;
    int GetDlgCtrlID() const;
    BOOL ShowWindow(int command);
    BOOL EnableWindow(BOOL enable = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void SetRedraw(BOOL redraw = TRUE);
    void CenterWindow();
    BOOL DestroyWindow();

    // The window procedure of every attached window.
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    virtual void PreSubclassWindow() {}
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void DoDataExchange(CDataExchange*) {}
    // After the window is gone; the object stays.
    virtual void PostNcDestroy() {}

    LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);

    WNDPROC m_pfnSuper = nullptr; // the window's procedure before it was attached

private:
    MSG currentMessage_{};
};
