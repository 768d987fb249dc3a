#pragma once

// `tarnwick --check FOLDER --for PROFILE [--limit N] [--into DESTINATION] --plan [--replacement C]`:
// the check's rows, each with the new name that mends its file or folder (search/DestinationFix.h),
// and the folders whose shortening makes the paths too long fit (search/PathFix.h), written as a
// plan of renames (PlanCsv.h) on standard output, for `tarnwick --apply` to carry out. Nothing is
// renamed here. The exit statuses are the check's (CheckCommand.h).

#include "search/Destination.h"

int RunPlan(const DESTPROFILE& profile, UINT nLimit, const CString& strRoot, const CString& strInto, const CString& strReplacement);
