#pragma once

// CDialog: a modal dialog made from a template resource, run by DoModal.

#include "platform/mfc/cwnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Runs the dialog modally; returns the code given to EndDialog, or -1 when the dialog
    // could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    static const MessageMap* GetThisMessageMap();
    const MessageMap* GetMessageMap() const override;

    // Runs the first exchange towards the controls; TRUE puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDHelp = 0;
    UINT m_templateId;
    CWnd* m_pParentWnd;

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void OkCommand() { OnOK(); }
    void CancelCommand() { OnCancel(); }
    // Offers a message to the objects of the windows it passes through, innermost first.
    BOOL WalkPreTranslateTree(MSG* message);
};
