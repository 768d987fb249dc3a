#pragma once

// How many threads read listings at once where each listing waits on a server. More threads gain
// while the server answers more listings in the same time; past the requests it serves at once,
// they only queue there, ahead of the listing the walk is waiting for. So the count is tried a
// step higher, kept while each step brings listings faster by a good share of what it adds in
// threads, and a step lower, kept while each loses little; once steps both ways have been
// turned down, it is tried again now and then, as the server's load may change.
//
// How fast listings come is the threads reading over the time each listing took (Little's law),
// averaged over a run of listings at one count: steadier than counting them against the clock,
// as listings of like folders end in bursts.

#include <chrono>
#include <cstddef>

namespace tarnwick {

class ReaderCount {
public:
    ReaderCount(std::size_t start, std::size_t most);

    // A listing ended, having taken `took`, while `reading` listings were being read, itself
    // included. `starved`: no folder waited to be read, so threads were short of work and the
    // pace says nothing about their count.
    void Ended(std::chrono::microseconds took, std::size_t reading, bool starved);

    // Listings stopped waiting on the server: the count is set, and weighed again from there.
    void Set(std::size_t count);

    std::size_t Get() const { return count_; }

private:
    enum class Trial { None, More, Fewer };

    void Begin(std::size_t count, Trial trial);
    void Weigh(double pace);

    const std::size_t most_;
    std::size_t count_ = 1;
    Trial trial_ = Trial::None;
    std::size_t kept_ = 1;         // the count a trial is weighed against
    double keptPace_ = 0;          // listings per microsecond at the kept count; 0 until measured
    bool moreTurnedDown_ = false;  // a step up brought too little, or the most are reading
    bool fewerTurnedDown_ = false; // a step down lost too much, or the least are reading
    bool nextMore_ = true;         // which way the next trial from a held count goes
    int held_ = 0;                 // runs measured at the kept count since the last trial

    // The run being measured. The first listings after a change were mostly begun before it,
    // so as many as there are threads end before measuring starts.
    std::size_t settling_ = 0;
    std::size_t measured_ = 0;
    double readingSum_ = 0;
    double tookSum_ = 0; // microseconds
};

// The threads a walk's readers want: one where listings are ready at once, as on a local disk,
// where another would only cost; while listings keep their threads waiting on a server, as many
// as it serves at once (ReaderCount); once they stop waiting, threads give way again one by one.
class ReaderTuning {
public:
    // A listing that made its thread wait this long, on average, is slow.
    static constexpr std::chrono::microseconds kSlowListing{500};

    // A walk begins reading ahead, on a file system known to be remote or not.
    void Start(bool remote);
    // A listing ended, having taken `took`, of which it waited `waited` (zero when it never gave
    // up the processor), while `reading` were read, itself included; `starved` as ReaderCount's.
    void Ended(std::chrono::microseconds waited, std::chrono::microseconds took, std::size_t reading, bool starved);
    void Reset() { meanWait_ = {}; }

    std::size_t Wanted() const { return wanted_; }

private:
    static constexpr std::size_t kMostReaders = 128;
    // On a file system known to be remote, this many start, before any listing is timed.
    static constexpr std::size_t kRemoteReaders = 64;

    ReaderCount count_{kRemoteReaders, kMostReaders};
    std::chrono::microseconds meanWait_{0}; // over the last few listings
    std::size_t wanted_ = 1;
};

} // namespace tarnwick
