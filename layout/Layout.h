#pragma once

// The rule-based layout engine: flat tables of rules that tie one metric of a child window to
// one metric of another child or of the parent's client area, solved on every resize.

#include "platform/base/windef.h"

// Metrics of a window rectangle. They index the values and the known flags of a LAYOUTCHILD.
inline constexpr int LM_LEFT = 0;
inline constexpr int LM_TOP = 1;
inline constexpr int LM_RIGHT = 2;
inline constexpr int LM_BOTTOM = 3;
inline constexpr int LM_WIDTH = 4;
inline constexpr int LM_HEIGHT = 5;
// Only a reference metric: the reference's whole extent along a centring rule's axis.
inline constexpr int LM_EXTENT = 6;

inline constexpr int LAYOUT_METRICS = 6;

// Actions of a rule.
inline constexpr int LA_STRETCH = 0;    // sets nMetric; the dependent metric follows
inline constexpr int LA_MOVE = 1;       // sets the side nMetric; the opposite side follows
inline constexpr int LA_CENTERVERT = 2; // centres the children nID..nLastID vertically
inline constexpr int LA_CENTERHORZ = 3; // centres the children nID..nLastID horizontally
inline constexpr int LA_END = 4;        // ends a rule table

// The two values just above the 16-bit range of control ids.
inline constexpr int LAYOUT_PARENT_ID = 0x10000;
inline constexpr int LAYOUT_END_ID = 0x10001;

// Limits of one solve. A centring rule copies the rule table and the child list into automatic
// storage of these sizes, so a solve refuses (returns FALSE for) a table of more rules or a
// list of more child windows, and centring solves nest no deeper than LAYOUT_MAX_NESTING.
inline constexpr int LAYOUT_MAX_RULES = 64;     // the end record not counted
inline constexpr int LAYOUT_MAX_CHILDREN = 256; // the parent's and the end record not counted
inline constexpr int LAYOUT_MAX_NESTING = 4;

struct LAYOUTRULE {
    int nAction;
    int nMetric;    // the target's metric that the rule sets
    int nID;        // the target child; for centring, the first id of the range
    int nLastID;    // for centring, the last id of the range (inclusive)
    int nRefMetric; // LM_LEFT..LM_HEIGHT, or LM_EXTENT for centring
    int nRefID;     // the reference child, or LAYOUT_PARENT_ID
    int nPercent;   // for a reference LM_WIDTH or LM_HEIGHT: the share of it taken
    int nOffsetDlu; // added to the reference value, in dialog units
    int fApplied;   // working state: 1 once applied in the current solve
    int nOffsetPx;  // working state: nOffsetDlu in pixels on the rule's axis
};
using PLAYOUTRULE = LAYOUTRULE*;

// One window of a child list. The six values are left, top, right, bottom (the rectangle, in
// the parent's client coordinates), width and height, indexed by metric.
struct LAYOUTCHILD {
    int nID;
    int anMetric[LAYOUT_METRICS];
    int fUntouched; // 1 while no rule recomputes this child
    int afKnown[LAYOUT_METRICS];
};
using PLAYOUTCHILD = LAYOUTCHILD*;

static_assert(sizeof(LAYOUTRULE) == 10 * 4, "a rule is ten 32-bit integers");
static_assert(sizeof(LAYOUTCHILD) == 14 * 4, "a child record is fourteen 32-bit integers");

// "left", "top", "right", "bottom", "width", "height".
extern const LPCSTR g_SideNames[LAYOUT_METRICS];

// Records and units.
void LayoutAssertFailed(LPCSTR lpszText);
BOOL DialogUnitsToPixels(HWND hWnd, LPRECT lpRect);
int OppositeSide(int nSide);
int DependentMetric(int nMetric);
BOOL IsVerticalMetric(int nMetric);

// The solver.
void DeriveMissingMetrics(LAYOUTCHILD* pChild);
LAYOUTCHILD* FindLayoutChild(LAYOUTCHILD* pChildren, int nID);
void ConvertRuleOffsets(HWND hWnd, LAYOUTRULE* pRules);
void ClearRuleTargets(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren);
BOOL ApplyLayoutRule(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren, LAYOUTRULE* pRule);
BOOL SolveLayout(HWND hWnd, LAYOUTRULE* pRules, LAYOUTCHILD* pChildren);

// Applying a layout to a window.
LAYOUTCHILD* BuildChildList(HWND hWnd, int* pnChildren);
BOOL CheckLayoutChild(const LAYOUTCHILD* pChild);
BOOL ApplyLayout(HWND hWnd, LAYOUTRULE* pRules);
