/*
 * Words the note of a planned file from its path node, and measures paths as the destination will
 * hold them.
 */
#include "app/DestinationPlan.h"

CString CDestinationPlanMaker::GetNote(const DESTPLANFILE& file, BOOL bPathRow) const
{
    CString strNote = file.strNote;
    if (strNote.IsEmpty() && file.nNode >= 0) {
        const PATHNODE& node = m_nodes[std::size_t(file.nNode)];
        if (node.nCut != 0) {
            strNote.Format("shortening it fixes %d %s too long below it; %d %s", node.nFixed, node.nFixed == 1 ? "path" : "paths",
                           node.nRemaining, node.nRemaining == 1 ? "remains" : "remain");
        } else if (bPathRow) {
            strNote = node.nLimit != 0 && node.nPath > node.nLimit ? "still too long: the names above it cannot lose enough"
                                                                    : "fits once the folders above it are renamed";
        }
    }
    return strNote;
}

UINT CDestinationPlanMaker::PathUnitsOf(const std::string& path) const
{
    // The path must lie below m_root; substr throws if it is shorter. With root "/data/",
    // "/data/a/b" leaves "a/b", whose slash becomes the destination's separator before the prefix
    // goes in front.
    std::string below = path.substr(m_root.size());
    if (m_profile.chSeparator != '/')
        for (char& ch : below)
            ch = ch == '/' ? m_profile.chSeparator : ch;
    return CountUnits(std::string(m_prefix) + below, m_profile.nPathUnit);
}

