#pragma once

// Paths too long for a destination made to fit by shortening names below the starting folder,
// with few renames: where one name alone can make a whole branch fit, the deepest such name on the
// branch's stem is cut; where the branch splits, the stem's name that can lose most is cut first,
// as it shortens every path of the branch at once, and then the branches; what is still too long
// is taken from the stem again, the names that can lose most first. No name is cut by more than
// the paths below it need. The work grows with the nodes, plus a sort of each stem.

#include "platform/base/windef.h"

#include <vector>

// One file or folder of the tree: the paths too long, and the folders above them.
struct PATHNODE {
    int nParent;   // the node of the folder that holds it; -1 for a name of the starting folder
    UINT nUnits;   // its name's length in the destination's path unit
    UINT nSlack;   // the most units its name can lose
    UINT nLimit;   // the most units its own path may have; 0 when its own path is not checked
    // What FixPathLengths decides:
    UINT nCut = 0;      // the units its name is to lose
    UINT nPath = 0;     // the units of its path once every name is cut
    int nFixed = 0;     // for a name cut: the paths checked below it (its own included) that fit now and did not
    int nRemaining = 0; // ... that are still too long
};

// Decides each node's cut. Every path starts with `nPrefixUnits` (the destination folder, its
// separator included) and a separator counts one unit. A parent's index may come before or after
// its children's. Returns the number of paths still too long.
int FixPathLengths(UINT nPrefixUnits, std::vector<PATHNODE>& nodes);
