#include "app/FileUri.h"

namespace {

BOOL IsKeptInUri(unsigned char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'
                   || ch == '_' || ch == '~' || ch == '/'
               ? TRUE
               : FALSE;
}

} // namespace

CString FileUriOf(const CString& strPath)
{
    static constexpr char szHex[] = "0123456789ABCDEF";
    CString strUri("file://");
    for (int i = 0; i < strPath.GetLength(); ++i) {
        // Unsigned, since a negative char would index outside szHex; byte 0xE9 gives %E9 from
        // indexes 14 and 9.
        const auto ch = static_cast<unsigned char>(strPath.GetAt(i));
        if (IsKeptInUri(ch)) {
            strUri += char(ch);
        } else {
            strUri += '%';
            strUri += szHex[ch >> 4];
            strUri += szHex[ch & 0x0F];
        }
    }
    return strUri;
}
