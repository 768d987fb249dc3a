#pragma once

// The program's own module: where its resources (dialogs, strings, icons, bitmaps) are found.

#include "platform/base/windef.h"

namespace tarnwick {

HINSTANCE ProgramModule();

} // namespace tarnwick
