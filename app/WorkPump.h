#pragma once

// The window's messages while a long job runs, between two of its steps, and the wait for a
// call that may block on a file system, which runs on a thread of its own.

#include "platform/kernel/detached.h"
#include "platform/mfc/afxwin.h"

#include <functional>
#include <vector>

// Painting, moves and posted work go on; the person's keys and clicks are dropped, so that
// nothing starts under the job, except those that stop it: ESC, a click on the dialog's stop
// button, or its close box. FALSE once one of them came, or the program is quitting; the close
// box then closes the dialog after the job, as the person asked.
BOOL PumpWhileWorking(HWND hDlg, int nStopButton);

// Waits for `call` while the window goes on as PumpWhileWorking has it. A call that ends at
// once, as on a local disk, is waited for without a look at the window; one that takes longer
// has `onLook` run before each look, so that the window can say what it waits for and how far
// the call has come. TRUE once the call has ended; FALSE when the person stopped the wait, the
// call then left to end by itself.
BOOL WaitForCall(HWND hDlg, int nStopButton, const tarnwick::DetachedCall& call, const std::function<void()>& onLook = {});

// Calls the window stopped waiting for, each with what the window does once it ends: a rename
// that a file system finishes after the person gave up on it is still shown.
class CLateCalls {
public:
    // `onEnded` runs on the window's thread, at the first look after `call` has ended; the call
    // may still make `nRenames` renames.
    void Add(tarnwick::DetachedCall call, std::function<void()> onEnded, int nRenames);
    // Runs what is due for the calls that have ended; TRUE while others still run.
    BOOL TakeEnded();
    // The renames that calls still running may make.
    int GetWaitingRenames() const;

private:
    struct CLateCall {
        tarnwick::DetachedCall call;
        std::function<void()> onEnded;
        int nRenames;
    };
    std::vector<CLateCall> m_calls;
};
