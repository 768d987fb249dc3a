/*
 * Decides when readers rest and when they are woken, with two flags: Reading raises one at the
 * limit, and WalkMovedOn clears them and reports the wake once.
 */
#include "platform/kernel/descriptorbudget.h"

#include <algorithm>
#include <sys/resource.h>
#include <utility>

namespace tarnwick {

void DescriptorBudget::Size()
{
    struct rlimit descriptors {};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    // A limit of 1024 gives 256; limits below 256 still give 64.
    mostOutRemote_ = std::clamp<std::size_t>(descriptors.rlim_cur / 4, kMostOutNearby, kMostOutRemote);
}

void DescriptorBudget::Reading(std::size_t out, std::size_t readers)
{
    if (out >= MostOut(readers))
        roomWanted_ = true;
}

bool DescriptorBudget::WalkMovedOn(std::size_t out, std::size_t readers)
{
    bool wake = std::exchange(short_, false);
    if (roomWanted_ && out <= MostOut(readers) / 2) {
        roomWanted_ = false;
        wake = true;
    }
    return wake;
}

void DescriptorBudget::Reset()
{
    roomWanted_ = false;
    short_ = false;
}

} // namespace tarnwick
