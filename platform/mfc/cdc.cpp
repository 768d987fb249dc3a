/*
 * Brackets one painting: the window's handle is kept from construction, so EndPaint gets the one
 * BeginPaint had.
 */
#include "platform/mfc/cdc.h"

CPaintDC::CPaintDC(CWnd* window)
    : window_(window != nullptr ? window->GetSafeHwnd() : nullptr)
{
    m_hDC = BeginPaint(window_, &m_ps);
}

CPaintDC::~CPaintDC()
{
    // BeginPaint gives null when it fails, and then there is no painting to end.
    if (m_hDC != nullptr)
        EndPaint(window_, &m_ps);
}
