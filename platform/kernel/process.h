#pragma once

// The running program: its own file, its process number and the debugger.

#include "platform/base/windef.h"

// The running executable's path (module must be null: the program itself), cut to fit
// `size` bytes with its terminator. Returns the bytes written without the terminator, `size`
// when the path was cut, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// The running program's process number.
DWORD GetCurrentProcessId();

// Stops in the debugger when one is attached; otherwise returns at once.
void DebugBreak();

namespace tarnwick {

bool IsDebuggerAttached();

} // namespace tarnwick
