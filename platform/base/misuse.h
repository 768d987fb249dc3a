#pragma once

// What the layer says when its caller misuses it (a stale handle, an argument out of range, a
// message it does not support): a line on the standard error stream for the programmer, beside
// the documented failure value the call returns. Expected failures (a file gone, a name taken)
// are results, never reported here.

namespace tarnwick {

void ReportMisuse(const char* call, const char* problem);

} // namespace tarnwick
