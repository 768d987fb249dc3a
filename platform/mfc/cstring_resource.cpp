#include "platform/mfc/cstring.h"

#include "platform/mfc/cwinapp.h"
#include "platform/user/dialog.h"

BOOL CString::LoadString(UINT id)
{
    // A string resource holds at most 4095 bytes.
    char buffer[4096];
    const int length = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    if (length == 0)
        return FALSE;
    *this = buffer;
    return TRUE;
}
