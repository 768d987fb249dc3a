#pragma once

// The window's messages while a long job runs on its thread, between two of its steps.

#include "platform/mfc/afxwin.h"

// Painting, moves and posted work go on; the person's keys and clicks are dropped, so that
// nothing starts under the job, except those that stop it: ESC, a click on the dialog's stop
// button, or its close box. FALSE once one of them came, or the program is quitting; the close
// box then closes the dialog after the job, as the person asked.
BOOL PumpWhileWorking(HWND hDlg, int nStopButton);
