#pragma once

// The stock controls' window procedures and what they need of the drawing layer.

#include "platform/user/controls.h"

namespace tarnwick::user {

WNDPROC StaticProcedure();
WNDPROC EditProcedure();
WNDPROC ButtonProcedure();
WNDPROC ComboBoxProcedure();

// Loads bitmap or icon resource `id` for a picture static; null when there is none.
HANDLE LoadResourceImage(HINSTANCE instance, int id, UINT type);
// The pixel size of a bitmap or icon.
bool ImageSize(HANDLE image, SIZE& size);

// Sends a control's notification to its parent as WM_COMMAND.
void NotifyParent(HWND control, WORD code);

} // namespace tarnwick::user
