#pragma once

// Device-context objects: CDC holds a context, CPaintDC begins and ends painting a window.

#include "platform/mfc/cwnd.h"
#include "platform/user/painting.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
};

// Painting of one WM_PAINT: BeginPaint when made, EndPaint when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

private:
    HWND window_;
};
