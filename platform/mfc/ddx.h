#pragma once

// Dialog data exchange: moving values between a dialog's controls and its members.

#include "platform/mfc/cwnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control being exchanged, remembered for Fail().
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange: the last prepared control takes the focus, an edit with its text
    // selected, and the exchanges that follow do nothing.
    void Fail();
    bool Failed() const { return failed_; }

private:
    HWND lastControl_ = nullptr;
    bool lastIsEdit_ = false;
    bool failed_ = false;
};

// Attaches `control` to the dialog's control `id` at the first exchange; later ones leave it.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// The control's whole text.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// An unsigned decimal number, written as "%u". A text that is not one brings "Please enter a
// positive integer." and fails the exchange, leaving `value` as it was.
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
// A combo box's selected index, -1 for none.
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);

namespace tarnwick::mfc {

// Reads an unsigned decimal number as the exchange does: at most the first 31 characters;
// blanks and tabs around it; a plus sign may lead; no other character; 0 only when written
// with a leading 0 digit; values above 4294967295 read as 4294967295.
bool ReadUnsigned(const char* text, UINT& value);

} // namespace tarnwick::mfc
