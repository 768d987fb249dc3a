/*
 * Places each comma by how many characters remain to the right.
 */
#include "app/FormatCount.h"

CString FormatCount(int nCount)
{
    CString strDigits;
    strDigits.Format("%d", nCount);
    const int nFirstDigit = strDigits.GetLength() > 0 && strDigits.GetAt(0) == '-' ? 1 : 0;
    CString strGrouped;
    for (int i = 0; i < strDigits.GetLength(); ++i) {
        // In -123, three characters remain at i = 1, but nFirstDigit bars a comma after the sign.
        if (i > nFirstDigit && (strDigits.GetLength() - i) % 3 == 0)
            strGrouped += ',';
        strGrouped += strDigits.GetAt(i);
    }
    return strGrouped;
}
