#pragma once

// ShellExecuteA: opens a document or an address with the desktop's own program for it. On
// Linux that is xdg-open, started directly (never through a shell) with the document as its
// one argument.

#include "platform/user/window.h"

// ShellExecuteA's failures: a result of 32 or less.
inline constexpr INT SE_ERR_FNF = 2;          // the document does not exist
inline constexpr INT SE_ERR_ACCESSDENIED = 5; // the operation is not one the shell offers
inline constexpr INT SE_ERR_DDEFAIL = 29;     // the desktop's opener was started and could not open it
inline constexpr INT SE_ERR_NOASSOC = 31;     // no opener was found to start (xdg-open is not installed)

// After SE_ERR_DDEFAIL, GetLastError gives the opener's exit status under this mask (a killed
// opener's as a shell gives it, 128 and the signal); after SE_ERR_NOASSOC, ERROR_FILE_NOT_FOUND.
inline constexpr DWORD APPLICATION_ERROR_MASK = 0x20000000;

// `operation` is "open" or null. `file` is a path or an address with a scheme ("https://...",
// "mailto:..."); a path is made absolute against `directory` (the current directory when null).
// `parameters` are for programs, which the shell here does not start: they must be null or
// empty. Returns a value above 32 when the document was handed on, and waits a short while for
// the desktop's answer so that a refusal is reported; `owner` and `showCommand` change nothing.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
