#pragma once

// `tarnwick --check FOLDER [--for PROFILE] [--limit N] [--into DESTINATION]`: the tree checked
// for a destination without a window, each problem a CSV record on standard output, progress on
// standard error while it is a terminal. The walk and what each destination refuses are
// search/DestinationCheck.h and search/Destination.h; parsing the options is TarnwickCommandLine.h.

#include "app/TarnwickCommandLine.h"

// The exit statuses: nothing found, something found, a command line not understood (for every
// command line, checking or not), a folder that cannot be read.
inline constexpr int nCheckFoundNothing = 0;
inline constexpr int nCheckFoundSome = 1;
inline constexpr int nCheckUsage = 2;
inline constexpr int nCheckUnreadable = 3;

int RunCheck(const CTarnwickCommandLineInfo& cmdInfo);
