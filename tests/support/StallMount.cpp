/*
 * Runs a FUSE server as a child process and follows its progress through a pipe of text lines. The
 * constructor forks the server, passes the options as environment variables and returns once
 * "ready" arrives or the attempt has failed. WaitForOpen reads later notices from the same pipe
 * through the shared buffer `pending_`, while Stop and Resume signal the child. End kills it,
 * detaches the mount and closes the pipe, after which waits return false.
 */
#include "tests/support/StallMount.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace tarnwick::test {

StallMount::StallMount(const std::string& source, const std::string& mountPoint, const StallOptions& options)
    : mountPoint_(mountPoint)
{
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        unavailable_ = "/dev/fuse cannot be opened here";
        return;
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        unavailable_ = "no pipe";
        return;
    }
    server_ = fork();
    if (server_ == 0) {
        // The writing end stays open in the server alone.
        dup2(pipeFds[1], 3);
        setenv("STALLFS_SOURCE", source.c_str(), 1);
        setenv("STALLFS_NOTIFY_FD", "3", 1);
        if (!options.hang.empty())
            setenv("STALLFS_HANG", options.hang.c_str(), 1);
        // The server splits this at the last colon, so a name may hold colons itself: "a:b" with
        // 250 gives "a:b:250".
        if (!options.slow.empty())
            setenv("STALLFS_SLOW", (options.slow + ":" + std::to_string(options.slowMs)).c_str(), 1);
        if (options.listMs > 0)
            setenv("STALLFS_LIST_MS", std::to_string(options.listMs).c_str(), 1);
        if (options.noTypes)
            setenv("STALLFS_NO_TYPES", "1", 1);
        if (!options.deny.empty())
            setenv("STALLFS_DENY", options.deny.c_str(), 1);
        if (options.plainRename)
            setenv("STALLFS_PLAIN_RENAME", "1", 1);
        // With -f the server stays in the foreground, so `server_` remains the process that End
        // must kill.
        execl(TARNWICK_STALLFS, TARNWICK_STALLFS, mountPoint.c_str(), "-f", "-o", "default_permissions", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this copy left open, a server that dies early would not end the pipe, and the wait
    // below would last its full ten seconds.
    close(pipeFds[1]);
    notices_ = pipeFds[0];
    if (server_ < 0 || !WaitForLine("ready", 10)) {
        unavailable_ = "the FUSE server did not mount " + mountPoint;
        End();
    }
}

StallMount::~StallMount()
{
    End();
}

bool StallMount::WaitForOpen(const std::string& name, int seconds)
{
    return WaitForLine("open " + name, seconds);
}

// Lines before the match are dropped, so waits must follow the order of the notices; those after
// it stay for the next call.
bool StallMount::WaitForLine(const std::string& line, int seconds)
{
    if (notices_ < 0)
        return false;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string next = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (next == line)
                return true;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 5.9 s to 7.2 s is 2000 - 700 = 1300 ms, which
        // leaves 8700 of 10 seconds.
        const long leftMs = seconds * 1000L - ((now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L);
        pollfd wait{notices_, POLLIN, 0};
        if (leftMs <= 0 || poll(&wait, 1, int(leftMs)) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(notices_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending_.append(buffer, std::size_t(got));
    }
}

void StallMount::Stop()
{
    if (server_ <= 0)
        return;
    // A signal is delivered when its threads next run: until all of them have stopped, a thread
    // of the server may still answer one more call, on a busy machine later than this returns.
    kill(server_, SIGSTOP);
    // WUNTRACED makes waitpid return for a stopped child too, without reaping it.
    int status = 0;
    while (waitpid(server_, &status, WUNTRACED) == -1 && errno == EINTR) {
    }
}

void StallMount::Resume()
{
    if (server_ > 0)
        kill(server_, SIGCONT);
}

void StallMount::End()
{
    if (server_ > 0) {
        // Killing the server aborts the connection: the kernel fails every call waiting on it.
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        // Marks the child as reaped, so that the destructor can call End again after a test has
        // done so.
        server_ = -1;
        umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    if (notices_ >= 0) {
        close(notices_);
        notices_ = -1;
    }
}

} // namespace tarnwick::test
