/*
 * Keeps finished folder descriptors until they are worth a batch, and counts the batches taken but
 * not yet reported closed.
 */
#include "platform/kernel/folderclosing.h"

#include <cassert>
#include <unistd.h>
#include <utility>

namespace tarnwick {

FolderClosing::Added FolderClosing::Add(int fd)
{
    if (toClose_.size() >= kMost)
        return Added::Refused;
    toClose_.push_back(fd);
    // From the 32nd waiting descriptor on, Add reports a batch until they are taken.
    return toClose_.size() >= kBatch ? Added::BatchReady : Added::Kept;
}

std::vector<int> FolderClosing::TakeBatch()
{
    ++closing_;
    return std::exchange(toClose_, {});
}

void FolderClosing::BatchClosed()
{
    assert(closing_ > 0);
    --closing_;
}

std::vector<int> FolderClosing::TakeAll()
{
    return std::exchange(toClose_, {});
}

void CloseAll(const std::vector<int>& fds)
{
    for (const int fd : fds)
        close(fd);
}

} // namespace tarnwick
