#pragma once

// `tarnwick --apply PLAN.csv`: a plan of renames (PlanCsv.h), as `--check --plan` wrote it or as a
// person edited it since, carried out without a window. Each new name is checked as the window
// checks a rename (FindNameFault and the destination's own rules, and no other name of the folder
// the same for the destination); a row whose file or folder is no longer the one the plan found is
// skipped with its reason, and a row without a new name is left alone. The deepest folders come
// first, each opened once, so that a folder renamed never hides the files of later rows inside it.
// Nothing is ever replaced. The renames are one batch of the journal, which `tarnwick --undo`
// undoes; progress goes to standard error while it is a terminal, and a summary at the end.

#include "platform/base/windef.h"

// The exit statuses: every row done (renamed or left alone as it asks), some skipped, a command
// line or a plan that cannot be read.
inline constexpr int g_nApplyDone = 0;
inline constexpr int g_nApplySkipped = 1;
inline constexpr int g_nApplyUsage = 2;

int RunApply(LPCTSTR lpszPlanFile);
