#pragma once

// Stock objects and the generic object calls.

#include "platform/base/windef.h"

inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// A stock object: never counted, and deleting it does nothing.
HGDIOBJ GetStockObject(int which);

// Deletes a created object. FALSE for an unknown handle; TRUE and nothing done for a stock one.
BOOL DeleteObject(HGDIOBJ object);

// Copies up to `size` bytes of the object's description (LOGFONTA for a font) into `buffer`;
// returns the bytes copied, or the size of the description when `buffer` is null; 0 on failure.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
