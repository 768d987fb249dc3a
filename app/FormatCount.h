#pragma once

#include "platform/mfc/afxwin.h"

// A count as every caption and status line of the program shows it, its thousands grouped:
// 1,204.
CString FormatCount(int nCount);
