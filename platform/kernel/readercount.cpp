#include "platform/kernel/readercount.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr std::size_t kLeast = 2;
// A run spans a few listings of every thread, and never fewer than this.
constexpr std::size_t kShortestRun = 16;
// Runs at the kept count between trials once it is near the server's: a trial of a step the
// wrong way costs pace while it lasts.
constexpr int kHeldRuns = 4;
// A step is worth its threads when the pace changes by at least this share of the step: more
// readers than the server serves at once bring nothing but queueing, fewer than it serves lose
// pace in proportion, and the fast requests of each listing (opening, closing) let a little
// past that still gain.
constexpr double kWorth = 0.25;

} // namespace

ReaderCount::ReaderCount(std::size_t start, std::size_t most)
    : most_(std::max(most, kLeast))
{
    Set(start);
}

void ReaderCount::Set(std::size_t count)
{
    kept_ = std::clamp<std::size_t>(count, 1, most_);
    keptPace_ = 0;
    moreTurnedDown_ = false;
    fewerTurnedDown_ = false;
    nextMore_ = true;
    held_ = 0;
    Begin(kept_, Trial::None);
}

void ReaderCount::Begin(std::size_t count, Trial trial)
{
    count_ = count;
    trial_ = trial;
    settling_ = count;
    measured_ = 0;
    readingSum_ = 0;
    tookSum_ = 0;
}

void ReaderCount::Ended(std::chrono::microseconds took, std::size_t reading, bool starved)
{
    if (starved) {
        Begin(count_, trial_);
        return;
    }
    if (settling_ > 0) {
        --settling_;
        return;
    }
    readingSum_ += double(reading);
    tookSum_ += double(std::max<std::chrono::microseconds::rep>(took.count(), 1));
    if (++measured_ >= std::max(kShortestRun, 2 * count_))
        Weigh(readingSum_ / tookSum_);
}

void ReaderCount::Weigh(double pace)
{
    // Until steps both ways have been turned down, the count may be far from the server's: it
    // moves in large steps, and tries the other way at once. Near it, in small steps, after a
    // few runs at the kept count.
    const bool near = moreTurnedDown_ && fewerTurnedDown_;
    const auto stepUp = [&] { return std::min(most_, std::max(kept_ + 1, near ? kept_ * 5 / 4 : kept_ * 3 / 2)); };
    const auto stepDown = [&] { return std::max(kLeast, std::min(kept_ - 1, near ? kept_ * 4 / 5 : kept_ * 2 / 3)); };
    if (trial_ == Trial::None) {
        keptPace_ = pace;
        ++held_;
    } else {
        // Up, a step must gain kWorth of its share in pace; down, it may lose no more.
        const bool up = trial_ == Trial::More;
        if (pace / keptPace_ - 1 >= (double(count_) / double(kept_) - 1) * kWorth) {
            kept_ = count_;
            keptPace_ = pace;
            if (up ? kept_ < most_ : kept_ > kLeast) {
                Begin(up ? stepUp() : stepDown(), trial_);
                return;
            }
        }
        (up ? moreTurnedDown_ : fewerTurnedDown_) = true;
        nextMore_ = !up;
        held_ = 0;
    }
    if (moreTurnedDown_ && fewerTurnedDown_ && held_ < kHeldRuns) {
        Begin(kept_, Trial::None);
        return;
    }
    held_ = 0;
    const bool more = kept_ < most_ && (nextMore_ || kept_ <= kLeast);
    nextMore_ = !more;
    if (more)
        Begin(stepUp(), Trial::More);
    else if (kept_ > kLeast)
        Begin(stepDown(), Trial::Fewer);
    else
        Begin(kept_, Trial::None);
}

void ReaderTuning::Start(bool remote)
{
    wanted_ = remote ? kRemoteReaders : 1;
    count_.Set(wanted_);
}

void ReaderTuning::Ended(std::chrono::microseconds waited, std::chrono::microseconds took, std::size_t reading,
                         bool starved)
{
    meanWait_ = (meanWait_ * 7 + waited) / 8;
    if (meanWait_ > kSlowListing) {
        count_.Ended(took, reading, starved);
        wanted_ = count_.Get();
    } else if (meanWait_ < kSlowListing / 4 && wanted_ > 1) {
        count_.Set(--wanted_);
    }
}

} // namespace tarnwick
