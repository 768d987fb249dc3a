#pragma once

// A path as a file:// URI for the desktop's "text/uri-list": every byte but the unreserved
// ASCII letters, digits, '-', '.', '_', '~' and the separator '/' is percent-encoded, so that
// the URI carries the path's exact bytes whatever their encoding.

#include "platform/mfc/afxwin.h"

CString FileUriOf(const CString& strPath);
