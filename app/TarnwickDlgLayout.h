#pragma once

// The main dialog's layout table.

#include "layout/Layout.h"

// The "Found files" group box and the list inside it follow the client area's right and
// bottom edges.
extern LAYOUTRULE g_MainDlgLayout[5];
