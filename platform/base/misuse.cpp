/*
 * Formats a misuse as one stderr line, then returns normally.
 */
#include "platform/base/misuse.h"

#include <cstdio>

namespace tarnwick {

void ReportMisuse(const char* call, const char* problem)
{
    std::fprintf(stderr, "tarnwick: %s: %s\n", call, problem);
}

} // namespace tarnwick
