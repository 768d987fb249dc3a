#pragma once

// Profile files: small settings files of sections and "key=value" lines, read and written
// whole, as Windows' private profile functions do. Where the program's own settings file lives is
// the framework's (platform/mfc/cwinapp.h).

#include "platform/base/windef.h"

// The value of `key` in `section` of the file as an unsigned decimal number (a leading '-' makes
// it negative), or `defaultValue` when the file, the section, the key or the number is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// The value of `key` in `section` of the file, without the spaces around it, or `defaultValue`
// (an empty text when null) when the file, the section or the key is missing. At most size - 1
// bytes of it are copied into `buffer`, always followed by a zero; the bytes copied.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets `key` in `section` to `value`, adding the section, the key or the file as needed; a null
// `value` removes the key. The file is replaced whole, never left half written, and keeps its
// permissions; when its name is a symbolic link, the file at the end of the links is replaced
// and the links stay. No other file is written. The folder that holds it must exist. FALSE when
// the file cannot be written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
