/*
 * Solves a rule table against a child list by repeated passes. The metrics that rules will set are
 * first marked unknown; each pass then applies the rules whose references have become known, and
 * the third metric of an axis is derived once two are. A centring rule solves its group's own
 * rules on stack copies, one level deeper, and writes back only the shifted edges. The solve
 * succeeds when every rule was applied, and it changes records, not windows.
 */
#include "layout/Layout.h"
#include "layout/LayoutMath.h"

#include "platform/user/window.h"

#include <cstddef>
#include <cstring>

namespace {

// How each metric follows from two others of its axis: first + nSign * second.
struct DERIVATION {
    int nFirst;
    int nSecond;
    int nSign;
};

// Indexed by metric, so the order must match the LM_ constants. A child with right 110 and width
// 100 gets left = 110 - 100 = 10.
const DERIVATION g_Derivations[LAYOUT_METRICS] = {
    {LM_RIGHT, LM_WIDTH, -1},   // left
    {LM_BOTTOM, LM_HEIGHT, -1}, // top
    {LM_LEFT, LM_WIDTH, 1},     // right
    {LM_TOP, LM_HEIGHT, 1},     // bottom
    {LM_RIGHT, LM_LEFT, -1},    // width
    {LM_BOTTOM, LM_TOP, -1},    // height
};

// The two edges and the size of a centring rule's axis.
struct CENTERAXIS {
    int nFirst;
    int nSecond;
    int nSize;
};

CENTERAXIS GetCenterAxis(int nAction)
{
    if (nAction == LA_CENTERHORZ)
        return {LM_LEFT, LM_RIGHT, LM_WIDTH};
    return {LM_TOP, LM_BOTTOM, LM_HEIGHT};
}

BOOL IsLayoutMetric(int nMetric)
{
    return nMetric >= LM_LEFT && nMetric <= LM_HEIGHT;
}

BOOL IsLayoutSide(int nMetric)
{
    return nMetric >= LM_LEFT && nMetric <= LM_BOTTOM;
}

// Both ends count, and a range whose last id is below its first holds nothing.
BOOL IsInRange(const LAYOUTRULE* pRule, int nID)
{
    return pRule->nID <= nID && nID <= pRule->nLastID;
}

// The number of rules before the end record, or -1 for a table longer than LAYOUT_MAX_RULES.
int CountLayoutRules(const LAYOUTRULE* pRules)
{
    // The index runs up to LAYOUT_MAX_RULES itself, because a full table of 64 rules has its end
    // record at index 64.
    for (int i = 0; i <= LAYOUT_MAX_RULES; i++) {
        if (pRules[i].nAction == LA_END)
            return i;
    }
    return -1;
}

// The number of records, the end record included, or -1 for a list of more than
// LAYOUT_MAX_CHILDREN children.
int CountLayoutRecords(const LAYOUTCHILD* pChildren)
{
    for (int i = 0; i < LAYOUT_MAX_CHILDREN + 2; i++) {
        // Three children give 5: the parent's record, the three and the end record.
        if (pChildren[i].nID == LAYOUT_END_ID)
            return i + 1;
    }
    return -1;
}

// Refuses a rule outside the limits of the rule fields, so that no metric number indexes past
// a record and no centring rule gathers itself.
BOOL CheckLayoutRule(const LAYOUTRULE* pRule)
{
    switch (pRule->nAction) {
    case LA_STRETCH:
        // LM_EXTENT is refused here, since as an index it would lie one past the six metrics of a
        // record.
        if (!IsLayoutMetric(pRule->nMetric) || !IsLayoutMetric(pRule->nRefMetric)) {
            LayoutAssertFailed("Invalid metric");
            return FALSE;
        }
        return TRUE;
    case LA_MOVE:
        if (!IsLayoutSide(pRule->nMetric)) {
            LayoutAssertFailed("Invalid side");
            return FALSE;
        }
        if (!IsLayoutMetric(pRule->nRefMetric)) {
            LayoutAssertFailed("Invalid metric");
            return FALSE;
        }
        return TRUE;
    case LA_CENTERVERT:
    case LA_CENTERHORZ: {
        // A centring rule lies in its own range: were its metric an edge of its axis, it would
        // gather itself into its own group and centre that group without end.
        const CENTERAXIS axis = GetCenterAxis(pRule->nAction);
        if (pRule->nMetric == axis.nFirst || pRule->nMetric == axis.nSecond
            || UINT(pRule->nRefMetric) > UINT(LM_EXTENT)) {
            LayoutAssertFailed("Invalid metric");
            return FALSE;
        }
        return TRUE;
    }
    default:
        LayoutAssertFailed("Invalid action");
        return FALSE;
    }
}

// Tells whether the reference value may be read yet. A reference that is itself a target stays
// unknown until its own rule is applied, and this is what orders the rules, whatever their order
// in the table.
BOOL IsReferenceReady(const LAYOUTRULE* pRule, const LAYOUTCHILD* pRef)
{
    if (IsLayoutMetric(pRule->nRefMetric))
        return pRef->afKnown[pRule->nRefMetric] == 1;
    if (pRule->nRefMetric == LM_EXTENT) {
        if (pRule->nAction == LA_CENTERHORZ)
            return pRef->afKnown[LM_LEFT] == 1 && pRef->afKnown[LM_RIGHT] == 1;
        return pRef->afKnown[LM_TOP] == 1 && pRef->afKnown[LM_BOTTOM] == 1;
    }
    return TRUE;
}

// Clears both edges on the axis but leaves the size flag alone, because centring moves a child
// without resizing it and needs that size. It walks the real windows, so ids in the range that no
// window has cost nothing.
void ClearRangeTargets(HWND hWnd, const LAYOUTRULE* pRule, LAYOUTCHILD* pChildren)
{
    const CENTERAXIS axis = GetCenterAxis(pRule->nAction);
    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild); hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        const int nID = GetDlgCtrlID(hChild);
        if (!IsInRange(pRule, nID))
            continue;
        LAYOUTCHILD* pChild = FindLayoutChild(pChildren, nID);
        if (pChild == NULL)
            continue;
        pChild->afKnown[axis.nFirst] = 0;
        pChild->afKnown[axis.nSecond] = 0;
        pChild->fUntouched = 0;
    }
}

BOOL SolveLayoutAt(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, int nDepth);

// Solves the range's own rules on copies of the table and the list, then shifts the group as
// a whole so that its outer box is centred on the reference. The copies live on the stack: a
// solve allocates nothing.
BOOL CenterLayoutRange(HWND hWnd, const LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, LAYOUTRULE* pRule,
                       const LAYOUTCHILD* pRef, int nDepth)
{
    const CENTERAXIS axis = GetCenterAxis(pRule->nAction);

    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild); hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        const int nID = GetDlgCtrlID(hChild);
        if (!IsInRange(pRule, nID))
            continue;
        const LAYOUTCHILD* pChild = FindLayoutChild(pChildren, nID);
        // An unknown size is no error: the rule is left unapplied and tried again in a later pass,
        // when a stretch rule may have supplied it.
        if (pChild == NULL || pChild->afKnown[axis.nSize] != 1)
            return FALSE;
    }

    const int nRules = CountLayoutRules(pRules);
    const int nRecords = CountLayoutRecords(pChildren);
    // Both counts must be checked before the copies below, whose arrays have fixed sizes. Solves
    // at depths 0 to 3 may open a nested one; at depth 4 centring is refused.
    if (nRules < 0 || nRecords < 0 || nDepth >= LAYOUT_MAX_NESTING) {
        LayoutAssertFailed("Unable to apply rules to centered children");
        return FALSE;
    }

    LAYOUTRULE aRules[LAYOUT_MAX_RULES + 1];
    int nGathered = 0;
    for (int i = 0; i < nRules; i++) {
        const LAYOUTRULE* pGather = &pRules[i];
        // Only rules that set an edge on this axis are gathered. They are copied by value, so the
        // nested solve resets the applied flags of the copies and leaves those of the outer table
        // alone.
        if (IsInRange(pRule, pGather->nID) && (pGather->nMetric == axis.nFirst || pGather->nMetric == axis.nSecond))
            aRules[nGathered++] = *pGather;
    }
    memset(&aRules[nGathered], 0, sizeof(LAYOUTRULE));
    aRules[nGathered].nAction = LA_END;

    // In the copy every window stands where the list says it stands now.
    LAYOUTCHILD aChildren[LAYOUT_MAX_CHILDREN + 2];
    memmove(aChildren, pChildren, size_t(nRecords) * sizeof(LAYOUTCHILD));
    for (int i = 0; i < nRecords; i++) {
        // With everything known, the nested solve clears only the targets of the gathered rules.
        // Children without such a rule keep their present places, and with no gathered rules at
        // all the nested solve succeeds at once.
        for (int nMetric = LM_LEFT; nMetric <= LM_HEIGHT; nMetric++)
            aChildren[i].afKnown[nMetric] = 1;
    }

    if (!SolveLayoutAt(hWnd, aRules, aChildren, nDepth + 1)) {
        LayoutAssertFailed("Unable to apply rules to centered children");
        return FALSE;
    }

    RECT rcGroup;
    SetRectEmpty(&rcGroup);
    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild); hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        const int nID = GetDlgCtrlID(hChild);
        if (!IsInRange(pRule, nID))
            continue;
        const LAYOUTCHILD* pCopy = FindLayoutChild(aChildren, nID);
        if (pCopy == NULL)
            return FALSE;
        RECT rc;
        SetRect(&rc, pCopy->anMetric[LM_LEFT], pCopy->anMetric[LM_TOP], pCopy->anMetric[LM_RIGHT],
                pCopy->anMetric[LM_BOTTOM]);
        // UnionRect ignores an empty rectangle, so the empty start value does not pull the box to
        // the origin, and a child without width or height does not widen it.
        UnionRect(&rcGroup, &rcGroup, &rc);
    }

    const int nGroupStart = axis.nFirst == LM_LEFT ? rcGroup.left : rcGroup.top;
    const int nGroupEnd = axis.nFirst == LM_LEFT ? rcGroup.right : rcGroup.bottom;
    // For a reference starting at 0 with size 400 and a group from 20 to 120, the free space is
    // 300 and the shift 150 - 20 = 130, which puts the group at 150 to 250. The reference's first
    // edge and the rule's offset are then added. A group larger than the reference gives negative
    // free space and overhangs on both sides.
    const int nFree = LayoutSub(pRef->anMetric[axis.nSize], LayoutSub(nGroupEnd, nGroupStart));
    int nShift = LayoutSub(nFree / 2, nGroupStart);
    nShift = LayoutAdd(nShift, pRef->anMetric[axis.nFirst]);
    nShift = LayoutAdd(nShift, pRule->nOffsetPx);

    for (HWND hChild = GetTopWindow(hWnd); IsWindow(hChild); hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        const int nID = GetDlgCtrlID(hChild);
        if (!IsInRange(pRule, nID))
            continue;
        LAYOUTCHILD* pCopy = FindLayoutChild(aChildren, nID);
        if (pCopy == NULL)
            return FALSE;
        // Both edges move by the same amount, so sizes and the gaps inside the group are kept.
        pCopy->anMetric[axis.nFirst] = LayoutAdd(pCopy->anMetric[axis.nFirst], nShift);
        pCopy->anMetric[axis.nSecond] = LayoutAdd(pCopy->anMetric[axis.nSecond], nShift);
    }

    for (int i = 0; aChildren[i].nID != LAYOUT_END_ID; i++) {
        if (!IsInRange(pRule, aChildren[i].nID))
            continue;
        // The copy has the same order as the list, so one index serves both. Marking the edges
        // known lets rules that refer to these children go ahead in this same pass or the next.
        pChildren[i].anMetric[axis.nFirst] = aChildren[i].anMetric[axis.nFirst];
        pChildren[i].anMetric[axis.nSecond] = aChildren[i].anMetric[axis.nSecond];
        pChildren[i].afKnown[axis.nFirst] = 1;
        pChildren[i].afKnown[axis.nSecond] = 1;
    }

    pRule->fApplied = 1;
    return TRUE;
}

// Tries one rule. FALSE may mean that the rule is invalid or merely that its reference is not
// ready; the caller treats both alike and tries again while other rules make progress.
BOOL ApplyLayoutRuleAt(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, LAYOUTRULE* pRule, int nDepth)
{
    if (pRule == NULL || !CheckLayoutRule(pRule))
        return FALSE;

    // The lookup also derives the reference's missing metrics, so it has to come before the
    // readiness test.
    const LAYOUTCHILD* pRef = FindLayoutChild(pChildren, pRule->nRefID);
    if (pRef == NULL || !IsReferenceReady(pRule, pRef))
        return FALSE;

    // A percentage scales the reference's size in a copy; the reference itself stays.
    LAYOUTCHILD ref = *pRef;
    if (pRule->nRefMetric == LM_WIDTH || pRule->nRefMetric == LM_HEIGHT) {
        // 50 percent of a width of 301 is 15050 / 100 = 150. A percentage of 0 gives 0, so a rule
        // that wants the whole size must say 100. For centring on the same axis, 50 percent
        // centres the group in the first half of the reference.
        ref.anMetric[pRule->nRefMetric] = LayoutMulDiv(pRule->nPercent, ref.anMetric[pRule->nRefMetric], 100);
        DeriveMissingMetrics(&ref);
    }

    if (pRule->nAction == LA_CENTERVERT || pRule->nAction == LA_CENTERHORZ)
        return CenterLayoutRange(hWnd, pRules, pChildren, pRule, &ref, nDepth);

    LAYOUTCHILD* pTarget = FindLayoutChild(pChildren, pRule->nID);
    if (pTarget == NULL)
        return FALSE;
    // Moving the right side to a parent's right of 400 with an offset of -10 pixels stores 390;
    // with the width of 75 still known, the derivation then gives left 315.
    pTarget->anMetric[pRule->nMetric] = LayoutAdd(ref.anMetric[pRule->nRefMetric], pRule->nOffsetPx);
    pTarget->afKnown[pRule->nMetric] = 1;
    DeriveMissingMetrics(pTarget);
    pRule->fApplied = 1;
    return TRUE;
}

// An empty table succeeds. Rules that refer to each other in a circle never become ready, so the
// passes stop and the result is FALSE.
BOOL SolveLayoutAt(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, int nDepth)
{
    if (pRules == NULL || pChildren == NULL)
        return FALSE;
    const int nRules = CountLayoutRules(pRules);
    if (nRules < 0 || CountLayoutRecords(pChildren) < 0)
        return FALSE;

    // All targets are cleared before any rule is applied; otherwise a rule could read the old
    // position of a child that a later rule is about to set. Clearing them all first also lets two
    // stretch rules set both edges of one child and have its width derived from them.
    ClearRuleTargets(hWnd, pRules, pChildren);
    ConvertRuleOffsets(hWnd, pRules);
    // The flags stay in the table after a solve, so without this reset a second solve with the
    // same table would skip its rules.
    for (int i = 0; i < nRules; i++)
        pRules[i].fApplied = 0;

    // Each pass that applies something applies at least one more rule, so there are at most
    // nRules + 1 passes.
    BOOL bProgress = nRules > 0;
    while (bProgress) {
        bProgress = FALSE;
        for (int i = 0; i < nRules; i++) {
            if (pRules[i].fApplied != 1 && ApplyLayoutRuleAt(hWnd, pRules, pChildren, &pRules[i], nDepth))
                bProgress = TRUE;
        }
    }

    for (int i = 0; i < nRules; i++) {
        if (pRules[i].fApplied != 1)
            return FALSE;
    }
    return TRUE;
}

} // namespace

// Fills in a metric only when both of its sources are known, and leaves known ones as they are,
// even if they disagree. One pass is enough, since any two metrics of an axis give the third
// directly.
void DeriveMissingMetrics(LAYOUTCHILD* pChild)
{
    for (int nMetric = LM_LEFT; nMetric <= LM_HEIGHT; nMetric++) {
        if (pChild->afKnown[nMetric] == 1)
            continue;
        const DERIVATION& derivation = g_Derivations[nMetric];
        if (pChild->afKnown[derivation.nFirst] != 1 || pChild->afKnown[derivation.nSecond] != 1)
            continue;
        const int nFirst = pChild->anMetric[derivation.nFirst];
        const int nSecond = pChild->anMetric[derivation.nSecond];
        pChild->anMetric[nMetric] = derivation.nSign > 0 ? LayoutAdd(nFirst, nSecond) : LayoutSub(nFirst, nSecond);
        pChild->afKnown[nMetric] = 1;
    }
}

// Returns the first record with the id, so later duplicates are not reached. The scan stops after
// the largest allowed list even if no end record turns up, and a missing id is reported before
// NULL is returned.
LAYOUTCHILD* FindLayoutChild(LAYOUTCHILD* pChildren, int nID)
{
    for (int i = 0; i < LAYOUT_MAX_CHILDREN + 2; i++) {
        LAYOUTCHILD* pChild = &pChildren[i];
        if (pChild->nID == LAYOUT_END_ID)
            break;
        if (pChild->nID == nID) {
            DeriveMissingMetrics(pChild);
            return pChild;
        }
    }
    LayoutAssertFailed("Child not found in child list");
    return NULL;
}

// Runs on each solve, always from nOffsetDlu, so repeating it does not scale an offset twice. The
// axis is that of the metric being set, not of the reference metric.
void ConvertRuleOffsets(HWND hWnd, LAYOUTRULE* pRules)
{
    for (int i = 0; i < LAYOUT_MAX_RULES && pRules[i].nAction != LA_END; i++) {
        LAYOUTRULE* pRule = &pRules[i];
        BOOL bVertical;
        switch (pRule->nAction) {
        case LA_STRETCH:
        case LA_MOVE: bVertical = IsVerticalMetric(pRule->nMetric); break;
        case LA_CENTERVERT: bVertical = TRUE; break;
        case LA_CENTERHORZ: bVertical = FALSE; break;
        default: LayoutAssertFailed("Invalid action"); continue;
        }
        RECT rc;
        // The offset is put on both axes and converted once; the result for the rule's own axis is
        // then picked.
        SetRect(&rc, 0, 0, pRule->nOffsetDlu, pRule->nOffsetDlu);
        DialogUnitsToPixels(hWnd, &rc);
        pRule->nOffsetPx = bVertical ? rc.bottom : rc.right;
    }
}

// Marks a rule's target as recomputed and clears the two metrics of the axis that the rule
// sets, so that the one left known cannot bring them back.
static void ClearTarget(LAYOUTCHILD* pChildren, int nID, int nMetric, int nOther)
{
    LAYOUTCHILD* pChild = FindLayoutChild(pChildren, nID);
    if (pChild == NULL)
        return;
    pChild->fUntouched = 0;
    pChild->afKnown[nMetric] = 0;
    pChild->afKnown[nOther] = 0;
}

void ClearRuleTargets(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren)
{
    for (int i = 0; i < LAYOUT_MAX_RULES && pRules[i].nAction != LA_END; i++) {
        const LAYOUTRULE* pRule = &pRules[i];
        switch (pRule->nAction) {
        case LA_STRETCH:
            if (!IsLayoutMetric(pRule->nMetric)) {
                LayoutAssertFailed("Invalid metric");
                break;
            }
            // Stretching the left edge clears left and width and leaves right known, so the child
            // grows or shrinks against its right edge.
            ClearTarget(pChildren, pRule->nID, pRule->nMetric, DependentMetric(pRule->nMetric));
            break;
        case LA_MOVE:
            if (!IsLayoutSide(pRule->nMetric)) {
                LayoutAssertFailed("Invalid side");
                break;
            }
            // Moving a side clears both edges and leaves the size known, so the child keeps its
            // size.
            ClearTarget(pChildren, pRule->nID, pRule->nMetric, OppositeSide(pRule->nMetric));
            break;
        case LA_CENTERVERT:
        case LA_CENTERHORZ:
            ClearRangeTargets(hWnd, pRule, pChildren);
            break;
        default:
            LayoutAssertFailed("Invalid action");
            break;
        }
    }
}

// Applies one rule outside a full solve. It neither clears targets nor converts offsets, so
// ClearRuleTargets and ConvertRuleOffsets must have run on the same table first.
BOOL ApplyLayoutRule(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, LAYOUTRULE* pRule)
{
    return ApplyLayoutRuleAt(hWnd, pRules, pChildren, pRule, 0);
}

BOOL SolveLayout(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren)
{
    return SolveLayoutAt(hWnd, pRules, pChildren, 0);
}
