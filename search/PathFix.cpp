#include "search/PathFix.h"

#include <algorithm>
#include <utility>

namespace {

using NEED = long long;

class CPathFixer {
public:
    CPathFixer(UINT nPrefixUnits, std::vector<PATHNODE>& nodes)
        : m_nodes(nodes)
        , m_need(nodes.size(), 0)
        , m_most(nodes.size(), 0)
    {
        // The children of each node, together, in index order.
        std::vector<std::size_t> counts(nodes.size() + 1, 0);
        for (const PATHNODE& node : nodes)
            ++counts[std::size_t(node.nParent + 1)];
        std::vector<std::size_t> start(nodes.size() + 2, 0);
        for (std::size_t i = 0; i <= nodes.size(); ++i)
            start[i + 1] = start[i] + counts[i];
        m_children.resize(nodes.size());
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            m_children[next[std::size_t(nodes[i].nParent + 1)]++] = int(i);
        m_first = std::move(start);
        // Parents before children, so that each path is its folder's and one name more.
        m_order.reserve(nodes.size());
        for (std::size_t i = m_first[0]; i < m_first[1]; ++i)
            m_order.push_back(m_children[i]);
        for (std::size_t k = 0; k < m_order.size(); ++k)
            for (const int nChild : Children(m_order[k]))
                m_order.push_back(nChild);
        m_nPrefix = nPrefixUnits;
        std::vector<NEED> folderUnits(nodes.size(), 0);
        for (const int nNode : m_order) {
            const PATHNODE& node = nodes[std::size_t(nNode)];
            const NEED nPath = (node.nParent >= 0 ? folderUnits[std::size_t(node.nParent)] : NEED(nPrefixUnits)) + node.nUnits;
            folderUnits[std::size_t(nNode)] = nPath + 1;
            m_need[std::size_t(nNode)] = node.nLimit != 0 ? nPath - NEED(node.nLimit) : 0;
        }
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            const std::size_t nNode = std::size_t(*it);
            m_most[nNode] = std::max<NEED>(m_most[nNode], m_need[nNode]);
            if (nodes[nNode].nParent >= 0)
                m_most[std::size_t(nodes[nNode].nParent)] = std::max(m_most[std::size_t(nodes[nNode].nParent)], m_most[nNode]);
        }
    }

    int Run()
    {
        for (const int nRoot : Children(-1))
            Solve(nRoot, 0);
        return Count();
    }

private:
    struct CRange {
        const int* pBegin;
        const int* pEnd;
        const int* begin() const { return pBegin; }
        const int* end() const { return pEnd; }
    };

    CRange Children(int nNode) const
    {
        const std::size_t nAt = std::size_t(nNode + 1);
        return {m_children.data() + m_first[nAt], m_children.data() + m_first[nAt + 1]};
    }

    UINT SlackLeft(int nNode) const { return m_nodes[std::size_t(nNode)].nSlack - m_nodes[std::size_t(nNode)].nCut; }

    void Cut(int nNode, NEED nUnits) { m_nodes[std::size_t(nNode)].nCut += UINT(std::min<NEED>(nUnits, SlackLeft(nNode))); }

    // Makes the paths below `nNode` fit, its folders above having lost `nAbove` units already,
    // and returns how many units they are still too long, for the folders above to take.
    NEED Solve(int nNode, NEED nAbove)
    {
        const NEED nNeed = m_most[std::size_t(nNode)] - nAbove;
        if (nNeed <= 0)
            return 0;
        // The stem: down while one child alone holds every path too long.
        std::vector<int> stem{nNode};
        std::vector<int> branches;
        for (;;) {
            branches.clear();
            for (const int nChild : Children(stem.back()))
                if (m_most[std::size_t(nChild)] - nAbove > 0)
                    branches.push_back(nChild);
            if (m_need[std::size_t(stem.back())] - nAbove > 0 || branches.size() != 1)
                break;
            stem.push_back(branches.front());
        }
        for (auto it = stem.rbegin(); it != stem.rend(); ++it)
            if (NEED(SlackLeft(*it)) >= nNeed) {
                Cut(*it, nNeed);
                return 0;
            }
        NEED nLeft = nNeed;
        if (!branches.empty()) {
            const int nBest = *std::max_element(stem.begin(), stem.end(), [&](int a, int b) { return SlackLeft(a) < SlackLeft(b); });
            const NEED nShared = std::min<NEED>(SlackLeft(nBest), nNeed);
            Cut(nBest, nShared);
            nLeft = std::max<NEED>(0, m_need[std::size_t(stem.back())] - nAbove - nShared);
            for (const int nBranch : branches)
                nLeft = std::max(nLeft, Solve(nBranch, nAbove + nShared));
        }
        // What the branches could not take, the stem's names that can lose most take first.
        std::sort(stem.begin(), stem.end(), [&](int a, int b) { return SlackLeft(a) > SlackLeft(b); });
        for (const int nStemNode : stem) {
            if (nLeft <= 0)
                break;
            const NEED nTaken = std::min<NEED>(SlackLeft(nStemNode), nLeft);
            Cut(nStemNode, nTaken);
            nLeft -= nTaken;
        }
        return nLeft;
    }

    // Each node's path once cut, and for each name cut what it did for the paths below it.
    int Count()
    {
        std::vector<UINT> folderUnits(m_nodes.size(), 0);
        for (const int nNode : m_order) {
            PATHNODE& node = m_nodes[std::size_t(nNode)];
            const UINT nFolder = node.nParent >= 0 ? folderUnits[std::size_t(node.nParent)] : m_nPrefix;
            node.nPath = nFolder + node.nUnits - node.nCut;
            folderUnits[std::size_t(nNode)] = node.nPath + 1;
            node.nFixed = node.nLimit != 0 && m_need[std::size_t(nNode)] > 0 && node.nPath <= node.nLimit ? 1 : 0;
            node.nRemaining = node.nLimit != 0 && node.nPath > node.nLimit ? 1 : 0;
        }
        int nRemaining = 0;
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            const PATHNODE& node = m_nodes[std::size_t(*it)];
            if (node.nParent < 0) {
                nRemaining += node.nRemaining;
                continue;
            }
            m_nodes[std::size_t(node.nParent)].nFixed += node.nFixed;
            m_nodes[std::size_t(node.nParent)].nRemaining += node.nRemaining;
        }
        return nRemaining;
    }

    std::vector<PATHNODE>& m_nodes;
    std::vector<std::size_t> m_first; // per node + 1, where its children start in m_children
    std::vector<int> m_children;
    std::vector<int> m_order;
    std::vector<NEED> m_need; // per node, how many units its own path is too long
    std::vector<NEED> m_most; // per node, the most any path below it is too long
    UINT m_nPrefix = 0;
};

} // namespace

int FixPathLengths(UINT nPrefixUnits, std::vector<PATHNODE>& nodes)
{
    for (PATHNODE& node : nodes) {
        node.nCut = 0;
        node.nSlack = std::min(node.nSlack, node.nUnits);
    }
    return CPathFixer(nPrefixUnits, nodes).Run();
}
