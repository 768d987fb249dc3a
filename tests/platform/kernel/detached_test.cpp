#include "platform/kernel/detached.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A call that does not return until the test lets it, as one held by a file system that does
// not answer.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void Pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

TEST(DetachedCall, ACallerLeavesACallThatDoesNotReturnAndTheCallKeepsWhatItOwns)
{
    const auto gate = std::make_shared<Gate>();
    const auto result = std::make_shared<int>(0);
    tarnwick::DetachedCall left;
    {
        const tarnwick::DetachedCall call([gate, result] {
            gate->Pass();
            *result = 42;
        });
        EXPECT_FALSE(call.Wait(std::chrono::milliseconds(20)));
        EXPECT_FALSE(call.HasEnded());
        EXPECT_GE(tarnwick::DetachedCall::GetRunningCount(), 1);
        left = call;
    }
    // The caller's copy is gone; the call still runs, and ends once let through.
    gate->Open();
    EXPECT_TRUE(left.Wait(std::chrono::seconds(10)));
    EXPECT_EQ(*result, 42);
    EXPECT_TRUE(tarnwick::DetachedCall::WaitForAll(std::chrono::seconds(10)));
    EXPECT_EQ(tarnwick::DetachedCall::GetRunningCount(), 0);
}

} // namespace
