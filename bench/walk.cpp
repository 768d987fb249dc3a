// Walks a tree depth-first through CFileFind, exactly as the search does, and prints how many
// files have names longer than the limit. With -p it prints each (name, folder) as well, as the
// search keeps every result.
//
//     tarnwick_walk [-p] TREE LIMIT

#include "platform/mfc/filefind.h"
#include "search/PathParts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Walk {
    unsigned long limit = 0;
    bool print = false;
    unsigned long found = 0;

    void Folder(const CString& folder)
    {
        if (folder.IsEmpty())
            return;
        CString pattern = folder;
        if (pattern.GetAt(pattern.GetLength() - 1) != '\\')
            pattern += '\\';
        pattern += '*';

        CFileFind finder;
        if (!finder.FindFile(pattern))
            return;
        BOOL more;
        do {
            more = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            if (finder.IsDirectory()) {
                Folder(finder.GetFilePath());
                continue;
            }
            const CString name = finder.GetFileName();
            if (unsigned(name.GetLength()) > limit) {
                ++found;
                if (print) {
                    CPathParts parts(finder.GetFilePath());
                    parts.SetFName(nullptr);
                    parts.SetExt(nullptr);
                    std::printf("%s\t%s\n", static_cast<LPCSTR>(name), parts.MakePath());
                }
            }
        } while (more);
        finder.Close();
    }
};

} // namespace

int main(int argc, char** argv)
{
    Walk walk;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "-p") == 0) {
        walk.print = true;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: tarnwick_walk [-p] TREE LIMIT\n");
        return 2;
    }
    walk.limit = std::strtoul(argv[arg + 1], nullptr, 10);
    walk.Folder(argv[arg]);
    if (!walk.print)
        std::printf("%lu\n", walk.found);
    return 0;
}
