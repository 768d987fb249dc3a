#pragma once

// How many listings a walk's readers may hold out at once, each with a descriptor: read and not
// yet taken, or being read. Once that many are out, the readers rest until the walk has taken
// half of them, so that they are woken once per many listings, not for each. Where many threads
// read, listings finish out of turn, so the readers run further ahead, within a share of the
// process's descriptors. A process that runs out of descriptors has its readers rest until the
// walk takes or ends a listing, so that the walk's own folders come first.
//
//   out = read + being read      0 ........ most/2 ........ most
//                                 room again <-'              '-> room wanted
//
// Guarded by the lock of the readers it counts for.

#include <cstddef>

namespace tarnwick {

class DescriptorBudget {
public:
    // The share of the process's descriptors that many readers may hold, from its limit now.
    void Size();

    std::size_t MostOut(std::size_t readers) const { return readers <= 1 ? kMostOutNearby : mostOutRemote_; }

    // A listing is being read while `out` are out, itself included.
    void Reading(std::size_t out, std::size_t readers);
    // The walk took or ended a listing, leaving `out`: true when resting readers may read again.
    bool WalkMovedOn(std::size_t out, std::size_t readers);

    void RunShort() { short_ = true; }
    bool RoomWanted() const { return roomWanted_; }
    bool Short() const { return short_; }
    void Reset();

    static constexpr std::size_t kMostOutNearby = 64;

private:
    static constexpr std::size_t kMostOutRemote = 1024;

    std::size_t mostOutRemote_ = kMostOutNearby;
    bool roomWanted_ = false; // as many listings were out as may be, and not half taken since
    bool short_ = false;      // the process ran out of descriptors, until the walk takes or ends a listing
};

} // namespace tarnwick
