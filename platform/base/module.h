#pragma once

// The program's own module: where its resources (dialogs, strings, icons, bitmaps) are found,
// and the arguments it was started with. The resources are registered where they are used:
// dialogs and strings in the window model (platform/user/dialog.h), images in the drawing layer
// (platform/gdi/resources.h).

#include "platform/base/windef.h"

namespace tarnwick {

HINSTANCE ProgramModule();

// The program's arguments, its own name first, as the display left them: a display that takes
// arguments of its own (Qt's -platform, -display) removes them before the program sees any.
void SetProgramArguments(int count, char** values);
int ProgramArgumentCount();
// The argument at `index`, or null past the last.
LPCSTR ProgramArgument(int index);

} // namespace tarnwick
