#include "platform/kernel/readercount.h"

#include <functional>
#include <cstdint>
#include <cstddef>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

namespace {

// A server as the readers meet it: it serves `slots` listings at once, each taking `service`
// microseconds, longer by `crowding` of that for each listing being read (the readers and the
// server share the processors), and a few percent either way; the rest wait their turn.
struct Server {
    std::size_t slots = 10;
    double service = 5000;
    double crowding = 0;
    // From this listing on, the server serves `laterSlots` at once (another client took the rest).
    std::size_t changeAt = SIZE_MAX;
    std::size_t laterSlots = 0;
};

// Reads `listings` listings with as many threads as `count` asks for, each thread asking for the
// next as soon as its own has ended, and gives the mean count over the last `tail` of them.
double MeanCountAtTheEnd(const Server& server, std::size_t listings, std::size_t tail)
{
    tarnwick::ReaderCount count(12, 32);
    struct Request {
        double asked = 0;
        double ends = 0;
        bool operator>(const Request& other) const { return ends > other.ends; }
    };
    std::priority_queue<Request, std::vector<Request>, std::greater<>> serving;
    std::deque<double> waiting; // when each was asked
    std::uint32_t noise = 12345;
    double now = 0;
    std::size_t reading = 0;
    std::size_t ended = 0;
    double countSum = 0;
    const auto serve = [&] {
        const std::size_t slots = ended >= server.changeAt ? server.laterSlots : server.slots;
        while (!waiting.empty() && serving.size() < slots) {
            noise = noise * 1664525u + 1013904223u;
            const double jitter = 0.95 + 0.1 * double(noise >> 8) / double(1u << 24);
            const double takes = server.service * (1 + server.crowding * double(reading)) * jitter;
            serving.push({waiting.front(), now + takes});
            waiting.pop_front();
        }
    };
    const auto ask = [&] {
        while (reading < count.Get()) {
            ++reading;
            waiting.push_back(now);
        }
        serve();
    };
    ask();
    while (ended < listings) {
        const Request done = serving.top();
        serving.pop();
        now = done.ends;
        count.Ended(std::chrono::microseconds(std::int64_t(now - done.asked)), reading, false);
        --reading;
        ++ended;
        if (ended > listings - tail)
            countSum += double(count.Get());
        ask();
    }
    return countSum / double(tail);
}

struct ServerCase {
    std::string name;
    Server server;
    double least; // the mean count must fall within these
    double most;
};

void PrintTo(const ServerCase& each, std::ostream* out)
{
    *out << each.name;
}

class ReaderCountOnServers : public testing::TestWithParam<ServerCase> {};

TEST_P(ReaderCountOnServers, SettlesWhereTheServerStopsGaining)
{
    const ServerCase& each = GetParam();
    const double mean = MeanCountAtTheEnd(each.server, 4000, 1000);
    EXPECT_GE(mean, each.least);
    EXPECT_LE(mean, each.most);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ReaderCountOnServers,
    testing::Values(
        // Past its slots more readers only queue, ahead of the listing the walk waits for.
        ServerCase{"TenAtOnce", {10, 5000, 0}, 9, 16},
        ServerCase{"TenAtOnceSlowly", {10, 20000, 0}, 9, 16},
        // One that serves all there are gains from every reader, even with the processors shared.
        ServerCase{"AllAtOnce", {1000, 5000, 0}, 28, 32},
        ServerCase{"AllAtOnceOnBusyProcessors", {1000, 5000, 0.02}, 24, 32},
        // One that serves fewer than start is asked less of at once.
        ServerCase{"FourAtOnce", {4, 5000, 0}, 4, 7},
        ServerCase{"OneAtATime", {1, 5000, 0}, 2, 3},
        // A server that gets busy with another client mid-walk is asked less of.
        ServerCase{"LoadedLater", {1000, 5000, 0, 2000, 6}, 2, 9}),
    [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

} // namespace
