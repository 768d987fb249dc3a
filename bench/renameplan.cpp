// Making a Rename Plan for one folder of many like names (their first 40 bytes the same, all
// over a limit of 40), the folder listed from memory, so that only the plan's own work is
// timed: cutting the names, finding each a free copy number and checking it against the
// folder's other names.
//
//     tarnwick_renameplan_bench [--benchmark_filter=...]

#include "search/RenamePlan.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr UINT nLimit = 40;

std::vector<CString> LikeNames(int nNames)
{
    std::vector<CString> names;
    names.reserve(std::size_t(nNames) + 2);
    names.emplace_back(".");
    names.emplace_back("..");
    for (int i = 0; i < nNames; ++i)
        names.emplace_back(("Screenshot from 2024-01-01 at the office " + std::to_string(i) + ".png").c_str());
    return names;
}

void MakePlanOfLikeNames(benchmark::State& state)
{
    const std::vector<CString> listing = LikeNames(int(state.range(0)));
    std::vector<PLANROW> rows;
    for (std::size_t i = 2; i < listing.size(); ++i)
        rows.push_back(PLANROW{"/photos/", 1, listing[i], CString(), CString()});
    const FOLDERLISTER listFolder = [&listing](const CString&, std::vector<CString>& names) {
        names = listing;
        return TRUE;
    };
    int nPlanned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<PLANROW> chosen = rows;
        state.ResumeTiming();
        const CRenamePlan plan(std::move(chosen), nLimit, listFolder);
        nPlanned = plan.GetPlannedCount();
        benchmark::DoNotOptimize(nPlanned);
    }
    state.counters["planned"] = nPlanned;
}

} // namespace

BENCHMARK(MakePlanOfLikeNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
