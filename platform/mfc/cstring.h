#pragma once

// CString: the framework's text, bytes in the active code page; every length is a byte count.

#include "platform/base/windef.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(std::string_view text);

    CString& operator=(LPCSTR text);
    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);

    operator LPCSTR() const { return text_.c_str(); }

    int GetLength() const { return int(text_.size()); }
    BOOL IsEmpty() const { return text_.empty() ? TRUE : FALSE; }
    void Empty();
    char GetAt(int index) const;
    // The first `count` bytes, and the bytes from `first` on; counts past either end are cut to it.
    CString Left(int count) const;
    CString Mid(int first) const;

    // Byte index of the first character that is one of `set`'s characters, else -1. Both texts
    // are read by whole characters, so a trail byte never matches.
    int FindOneOf(LPCSTR set) const;

    // Replaces the text by string `id` of the program's resources; FALSE when there is none.
    BOOL LoadString(UINT id);

    // Replaces the text by the printf-style formatting of the arguments.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

    // Lends a writable buffer of at least `minLength` bytes and a terminator, holding the
    // current text. Until ReleaseBuffer no other member may be called.
    LPSTR GetBuffer(int minLength);
    // Ends the loan: the text becomes the buffer's first `newLength` bytes, or, for -1, the
    // bytes up to the first zero.
    void ReleaseBuffer(int newLength = -1);

    friend CString operator+(const CString& left, const CString& right);
    friend CString operator+(const CString& left, LPCSTR right);
    friend CString operator+(LPCSTR left, const CString& right);
    friend CString operator+(const CString& left, char right);

    friend bool operator==(const CString& left, const CString& right) { return left.text_ == right.text_; }
    friend bool operator==(const CString& left, LPCSTR right);

private:
    std::string text_;
};
