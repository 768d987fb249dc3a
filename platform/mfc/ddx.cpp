/*
 * Moves values between a dialog's controls and the program's variables, in the direction
 * m_bSaveAndValidate gives: TRUE reads the controls, FALSE fills them. Each DDX routine first
 * checks Failed() and returns if it is set, so one bad field stops the exchange. The Prepare calls
 * record the control in use, and Fail relies on that record to put the user back in the right
 * field.
 */
#include "platform/mfc/ddx.h"

#include "platform/mfc/cwinapp.h"
#include "platform/user/controls.h"
#include "platform/user/msgbox.h"

#include <cstring>

namespace {

// The field's text is read into a buffer of this many bytes, terminator included.
constexpr int kNumberBufferSize = 32;

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

} // namespace

namespace tarnwick::mfc {

// Accepts blanks, an optional plus, digits and blanks: " 42 " gives 42, while "", "-3" and "12a"
// are refused. `value` is written only on success.
bool ReadUnsigned(const char* text, UINT& value)
{
    if (text == nullptr)
        return false;
    const std::size_t length = strnlen(text, kNumberBufferSize - 1);
    const char* p = text;
    const char* end = text + length;
    while (p < end && IsBlank(*p))
        ++p;
    const char first = p < end ? *p : '\0';
    if (p < end && *p == '+')
        ++p;
    const char* digits = p;
    unsigned long long number = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // `number` is at most 0x100000000 before this step, so the product fits in 64 bits.
        // "99999999999" ends as 4294967295.
        number = number * 10 + unsigned(*p - '0');
        if (number > 0xFFFFFFFFull)
            number = 0xFFFFFFFFull + 1; // stays above the bound, however many digits follow
        ++p;
    }
    if (p == digits)
        return false;
    while (p < end && IsBlank(*p))
        ++p;
    if (p != end)
        return false;
    // A zero must begin with the digit itself: "0" and "000" pass, "+0" does not.
    if (number == 0 && first != '0')
        return false;
    value = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : UINT(number);
    return true;
}

} // namespace tarnwick::mfc

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate)
    , m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    lastControl_ = GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
    lastIsEdit_ = false;
    return lastControl_;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Has to follow PrepareCtrl, which clears the flag.
    lastIsEdit_ = true;
    return control;
}

void CDataExchange::Fail()
{
    failed_ = true;
    // The exchange counts as failed even when there is no control to return to.
    if (lastControl_ == nullptr)
        return;
    SetFocus(lastControl_);
    if (lastIsEdit_)
        SendMessageA(lastControl_, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // A control attached by an earlier exchange is left alone, so it is subclassed only once.
    if (exchange->Failed() || control.GetSafeHwnd() != nullptr)
        return;
    HWND window = exchange->PrepareCtrl(id);
    if (window != nullptr)
        control.SubclassWindow(window);
}

void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    if (exchange->Failed())
        return;
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        const int length = GetWindowTextLengthA(control);
        // The buffer has room for a terminator beyond `length`, hence the extra byte. An older,
        // longer value keeps its size in the buffer, and ReleaseBuffer(-1) cuts it at the new
        // text's end.
        GetWindowTextA(control, value.GetBuffer(length), length + 1);
        value.ReleaseBuffer(-1);
    } else {
        SetWindowTextA(control, value);
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    if (exchange->Failed())
        return;
    HWND control = exchange->PrepareCtrl(id);
    // An index of -1 stands for no selection, in both directions.
    if (exchange->m_bSaveAndValidate)
        index = int(SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        SendMessageA(control, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value)
{
    if (exchange->Failed())
        return;
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format("%u", value);
        SetWindowTextA(control, text);
        return;
    }
    char text[kNumberBufferSize];
    GetWindowTextA(control, text, kNumberBufferSize);
    if (!tarnwick::mfc::ReadUnsigned(text, value)) {
        // The box comes before Fail, so the focus is set once the box has closed. `value` keeps
        // its earlier number.
        AfxMessageBox("Please enter a positive integer.", MB_OK);
        exchange->Fail();
    }
}
