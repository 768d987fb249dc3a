#pragma once

// `tarnwick --undo`: the last batch of renames, made in the window or by an earlier undo's
// caller, renamed back without a window, newest first, with a report on standard error. The
// window's Ctrl+Z does the same on threads of its own (TarnwickDlgCommands.cpp).

// The exit status: 0 when every rename was undone (or none was left to undo), 1 when some were
// left as they are or the journal cannot be read.
int RunUndo();
