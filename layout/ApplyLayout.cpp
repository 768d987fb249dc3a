/*
 * Lays out a window's children from a rule table. ApplyLayout has BuildChildList record where each
 * child stands now, with the parent's client area as the first record and an end record as the
 * last. SolveLayout then recomputes that list in memory, and the windows are moved in one deferred
 * batch only when the whole table was solved. The list lives for one call and is freed at its end.
 */
#include "layout/Layout.h"

#include "platform/kernel/process.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Stores a rectangle whose four edges are known and derives its size.
void SetLayoutChildRect(LAYOUTCHILD* pChild, int nLeft, int nTop, int nRight, int nBottom)
{
    pChild->anMetric[LM_LEFT] = nLeft;
    pChild->anMetric[LM_TOP] = nTop;
    pChild->anMetric[LM_RIGHT] = nRight;
    pChild->anMetric[LM_BOTTOM] = nBottom;
    // The zeros only hold the place until the derivation below: left 10 and right 110 give width
    // 100, which is then marked known.
    pChild->anMetric[LM_WIDTH] = 0;
    pChild->anMetric[LM_HEIGHT] = 0;
    for (int nMetric = LM_LEFT; nMetric <= LM_HEIGHT; nMetric++)
        pChild->afKnown[nMetric] = nMetric <= LM_BOTTOM ? 1 : 0;
    pChild->fUntouched = 1;
    DeriveMissingMetrics(pChild);
}

// Checks every child and moves the ones a rule recomputed, all in one batch.
BOOL MoveLayoutChildren(HWND hWnd, const LAYOUTCHILD* pChildren)
{
    BOOL bResult = TRUE;
    HDWP hdwp = BeginDeferWindowPos(0);
    for (const LAYOUTCHILD* pChild = &pChildren[1]; pChild->nID != LAYOUT_END_ID; pChild++) {
        // A failed check turns the result to FALSE but does not end the loop, so the remaining
        // children are still checked and moved.
        if (!CheckLayoutChild(pChild))
            bResult = FALSE;
        if (pChild->fUntouched != 0)
            continue;
        HWND hChild = GetDlgItem(hWnd, pChild->nID);
        // DeferWindowPos may return a different handle, so each call must use the one returned
        // last. SWP_NOZORDER makes it ignore the NULL insert-after window.
        hdwp = DeferWindowPos(hdwp, hChild, NULL, pChild->anMetric[LM_LEFT], pChild->anMetric[LM_TOP],
                              pChild->anMetric[LM_WIDTH], pChild->anMetric[LM_HEIGHT], SWP_NOZORDER);
        InvalidateRect(hChild, NULL, TRUE);
    }
    EndDeferWindowPos(hdwp);
    return bResult;
}

} // namespace

// Returns a malloc'ed list that the caller frees. NULL with a count of 0 means there are no
// children; NULL with any other count means the allocation failed.
LAYOUTCHILD* BuildChildList(HWND hWnd, int* pnChildren)
{
    int nChildren = 0;
    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild); hChild = GetWindow(hChild, GW_HWNDNEXT))
        nChildren++;
    *pnChildren = nChildren;
    if (nChildren == 0)
        return NULL;

    LAYOUTCHILD* pChildren = static_cast<LAYOUTCHILD*>(malloc((size_t(nChildren) + 2) * sizeof(LAYOUTCHILD)));
    if (pChildren == NULL)
        return NULL;

    RECT rc;
    GetClientRect(hWnd, &rc);
    pChildren[0].nID = LAYOUT_PARENT_ID;
    SetLayoutChildRect(&pChildren[0], rc.left, rc.top, rc.right, rc.bottom);

    int nRecord = 1;
    // The second walk is bounded by the first count, so the end record still fits if the set of
    // children has grown in between. With 3 children the array has 5 records and the end record
    // goes no further than index 4.
    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild) && nRecord <= nChildren;
         hChild = GetWindow(hChild, GW_HWNDNEXT), nRecord++) {
        GetWindowRect(hChild, &rc);
        POINT apt[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        // GetWindowRect answers in screen coordinates, while the parent's record and the later
        // moves use client coordinates.
        MapWindowPoints(NULL, hWnd, apt, 2);
        pChildren[nRecord].nID = GetDlgCtrlID(hChild);
        SetLayoutChildRect(&pChildren[nRecord], apt[0].x, apt[0].y, apt[1].x, apt[1].y);
    }

    memset(&pChildren[nRecord], 0, sizeof(LAYOUTCHILD));
    pChildren[nRecord].nID = LAYOUT_END_ID;
    return pChildren;
}

// Shows one message for each metric still unknown, so a single child can raise several.
BOOL CheckLayoutChild(const LAYOUTCHILD* pChild)
{
    BOOL bResult = TRUE;
    for (int nMetric = LM_LEFT; nMetric <= LM_HEIGHT; nMetric++) {
        if (pChild->afKnown[nMetric] != 0)
            continue;
        // The longest message, with "height" and the most negative id, is 45 characters.
        char szMessage[80];
        wsprintfA(szMessage, "Layout couldn't find %s of id=%d", g_SideNames[nMetric], pChild->nID);
        char szCaption[128] = "";
        GetModuleFileNameA(NULL, szCaption, sizeof(szCaption));
        MessageBoxA(GetActiveWindow(), szMessage, szCaption, MB_OK);
        bResult = FALSE;
    }
    return bResult;
}

BOOL ApplyLayout(HWND hWnd, LAYOUTRULE* pRules)
{
    // A minimized window has no useful client area to solve against; its children stay put and
    // this counts as success.
    if (IsIconic(hWnd))
        return TRUE;

    int nChildren = 0;
    LAYOUTCHILD* pChildren = BuildChildList(hWnd, &nChildren);
    if (pChildren == NULL)
        return nChildren == 0 ? TRUE : FALSE;

    BOOL bResult = FALSE;
    if (SolveLayout(hWnd, pRules, pChildren))
        bResult = MoveLayoutChildren(hWnd, pChildren);
    else
        LayoutAssertFailed("Unable to apply rules");

    free(pChildren);
    return bResult;
}
