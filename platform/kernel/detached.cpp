#include "platform/kernel/detached.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarnwick {

namespace {

std::mutex g_runningMutex;
std::condition_variable g_noneRunning;
int g_running = 0;

} // namespace

struct DetachedCall::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
};

DetachedCall::DetachedCall(std::function<void()> call)
    : state_(std::make_shared<State>())
{
    {
        const std::lock_guard lock(g_runningMutex);
        ++g_running;
    }
    // The thread holds the state for as long as it runs, however long its caller has been gone.
    auto run = [state = state_, call = std::move(call)] {
        call();
        {
            const std::lock_guard lock(state->mutex);
            state->hasEnded = true;
            state->ended.notify_all();
        }
        const std::lock_guard lock(g_runningMutex);
        if (--g_running == 0)
            g_noneRunning.notify_all();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        // No thread to be had (the process's limit is reached): the call is made here, as the
        // layer made every call before threads were asked for.
        run();
    }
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
    const std::lock_guard lock(g_runningMutex);
    return g_running;
}

bool DetachedCall::WaitForAll(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(g_runningMutex);
    return g_noneRunning.wait_for(lock, timeout, [] { return g_running == 0; });
}

} // namespace tarnwick
