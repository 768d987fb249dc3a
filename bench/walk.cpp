// Walks a tree exactly as the search does and prints how many files have names longer than
// the limit. With -p it prints each (name, folder) as well, as the search keeps every result.
// The most threads and open descriptors the walk held go to standard error, as
// `threads_max=N fds_max=M`, so that they never mix with the rows.
//
//     tarnwick_walk [-p] TREE LIMIT

#include "bench/measure.h"
#include "search/LongNameSearch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class CCounter : public CFoundFileSink {
public:
    explicit CCounter(bool bPrint)
        : m_bPrint(bPrint)
    {
    }

    void OnFoundFile(LPCTSTR lpszName, int, LPCTSTR lpszFolder, const FILE_ID_INFO&) override
    {
        ++m_nFound;
        if (m_bPrint)
            std::printf("%s\t%s\n", lpszName, lpszFolder);
    }

    unsigned long m_nFound = 0;

private:
    bool m_bPrint;
};

} // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    const bool bPrint = arg < argc && std::strcmp(argv[arg], "-p") == 0;
    if (bPrint)
        ++arg;
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: tarnwick_walk [-p] TREE LIMIT\n");
        return 2;
    }
    CCounter counter(bPrint);
    tarnwick::bench::ResourceSampler sampler;
    SearchFolderTree(GetSearchRoot(argv[arg]), UINT(std::strtoul(argv[arg + 1], nullptr, 10)), counter);
    const tarnwick::bench::ResourcePeaks peaks = sampler.Stop();
    if (!bPrint)
        std::printf("%lu\n", counter.m_nFound);
    std::fprintf(stderr, "threads_max=%d fds_max=%d\n", peaks.threads, peaks.descriptors);
    return 0;
}
