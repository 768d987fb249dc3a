// The plan's own work for a destination, with no disk: new names for many like names of one folder
// (their first 40 bytes the same, all over a Windows name limit of 40), and the paths too long of a
// deep tree made to fit. Both should grow as n log n at most.
//
//     tarnwick_destinationfix_bench [--benchmark_filter=...]

#include "search/DestinationFix.h"
#include "search/PathFix.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void ProposeForLikeNames(benchmark::State& state)
{
    const DESTPROFILE& profile = *FindDestinationProfile("windows");
    std::vector<CString> existing{".", ".."};
    std::vector<FIXNAME> names;
    for (int i = 0; i < int(state.range(0)); ++i) {
        const CString strName(("Screenshot from 2024-01-01 at the office " + std::to_string(i) + ".png").c_str());
        existing.push_back(strName);
        names.push_back({strName, FALSE, 0, CString(), CString()});
    }
    std::size_t nProposed = 0;
    for (auto _ : state) {
        ProposeFolderNames(profile, 40, existing, names);
        nProposed = 0;
        for (const FIXNAME& name : names)
            nProposed += name.strNewName.IsEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(nProposed);
    }
    state.counters["proposed"] = double(nProposed);
    state.SetComplexityN(state.range(0));
}

// Folders of ten files under a stem of three long folders, every file's path 22 + 183 + 41 + 43 =
// 289 units, 30 too long for 259: the stem's folders can lose 2 each, so one of them is cut and
// then each folder of files once.
void FixPathsOfADeepTree(benchmark::State& state)
{
    std::vector<PATHNODE> tree;
    for (int i = 0; i < 3; ++i)
        tree.push_back({i - 1, 60, 2, 0});
    const int nFolders = int(state.range(0)) / 11;
    for (int folder = 0; folder < nFolders; ++folder) {
        const int nFolder = int(tree.size());
        tree.push_back({2, 40, 39, 0});
        for (int file = 0; file < 10; ++file)
            tree.push_back({nFolder, 43, 5, 259});
    }
    int nRemaining = 0;
    for (auto _ : state) {
        std::vector<PATHNODE> nodes = tree;
        nRemaining = FixPathLengths(22, nodes);
        benchmark::DoNotOptimize(nRemaining);
    }
    state.counters["remaining"] = nRemaining;
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ProposeForLikeNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(FixPathsOfADeepTree)->RangeMultiplier(10)->Range(10000, 1000000)->Arg(300000)->Arg(3000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
