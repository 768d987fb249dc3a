#include "platform/kernel/detached.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarnwick {

namespace {

std::atomic<int> g_running{0};

} // namespace

struct DetachedCall::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
};

DetachedCall::DetachedCall(std::function<void()> call)
    : state_(std::make_shared<State>())
{
    g_running.fetch_add(1, std::memory_order_relaxed);
    // The thread holds the state for as long as it runs, however long its caller has been gone.
    std::thread([state = state_, call = std::move(call)] {
        call();
        g_running.fetch_sub(1, std::memory_order_relaxed);
        const std::lock_guard lock(state->mutex);
        state->hasEnded = true;
        state->ended.notify_all();
    }).detach();
}

bool DetachedCall::Wait(std::chrono::milliseconds timeout) const
{
    if (state_ == nullptr)
        return true;
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, timeout, [this] { return state_->hasEnded; });
}

int DetachedCall::GetRunningCount()
{
    return g_running.load(std::memory_order_relaxed);
}

} // namespace tarnwick
