#pragma once

// One call that may wait on a file system, made on a thread of its own, so that the window's
// thread never does. Its caller waits for it with a time bound and may leave it at any moment:
// a thread that a file system never answers is left to end by itself, never joined. It does
// not cover the walk, whose threads read ahead (readers.h), nor what the call does.

#include <chrono>
#include <functional>
#include <memory>

namespace tarnwick {

class DetachedCall {
public:
    DetachedCall() = default;
    // Starts `call` at once. A call may outlive its caller, so it must own everything it reads
    // and writes (captured by value or through a shared_ptr), never borrow it.
    explicit DetachedCall(std::function<void()> call);

    bool IsStarted() const { return state_ != nullptr; }
    // True once the call has returned; waits at most `timeout` for that.
    bool Wait(std::chrono::milliseconds timeout) const;
    bool HasEnded() const { return Wait(std::chrono::milliseconds(0)); }

    // Calls that have been started and not ended yet, in the whole program.
    static int GetRunningCount();
    // Waits at most `timeout` for every call of the program to end; true when none runs.
    static bool WaitForAll(std::chrono::milliseconds timeout);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tarnwick
