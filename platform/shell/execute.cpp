#include "platform/shell/shellapi.h"

#include "platform/kernel/lasterror.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// How long the desktop's opener may take to say whether it could open a document. Some hand
// the document on and end at once; others stay until the program they started ends, which
// counts as opened.
constexpr std::chrono::milliseconds kOpenerAnswerTime{3000};

HINSTANCE Result(INT value)
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(value));
}

// A value above 32 that says the document was handed on.
constexpr INT kOpened = 42;

// Openers that were still running when their answer time ran out, reaped when they end. Each
// opening may run on a thread of its own, as its caller need not wait for the opener.
std::mutex g_unreapedMutex;
std::vector<pid_t> g_unreaped;

void ReapEnded()
{
    const std::lock_guard lock(g_unreapedMutex);
    std::erase_if(g_unreaped, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

void LeaveUnreaped(pid_t child)
{
    const std::lock_guard lock(g_unreapedMutex);
    g_unreaped.push_back(child);
}

bool HasScheme(std::string_view file)
{
    const std::size_t colon = file.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (char ch : file.substr(0, colon))
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.'))
            return false;
    return true;
}

std::string Absolute(std::string_view file, LPCSTR directory)
{
    if (file.starts_with('/'))
        return std::string(file);
    std::string base;
    if (directory != nullptr && *directory != '\0') {
        base = directory;
    } else {
        char current[4096];
        if (getcwd(current, sizeof current) == nullptr)
            return std::string(file);
        base = current;
    }
    if (!base.ends_with('/'))
        base += '/';
    return base + std::string(file);
}

// Waits up to the answer time for the opener to end: 0 when it took the document (or is still
// running), otherwise its exit status as a shell gives it.
int OpenerStatus(pid_t child)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd wait{handle, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(kOpenerAnswerTime.count()));
        close(handle);
        if (ready <= 0) {
            LeaveUnreaped(child);
            return 0;
        }
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 127;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT)
{
    ReapEnded();
    if (file == nullptr || *file == '\0')
        return Result(SE_ERR_FNF);
    if (operation != nullptr && std::string_view(operation) != "open")
        return Result(SE_ERR_ACCESSDENIED);
    if (parameters != nullptr && *parameters != '\0') {
        std::fputs("ShellExecuteA: parameters are for programs, and the shell starts none\n", stderr);
        return Result(SE_ERR_ACCESSDENIED);
    }

    std::string target(file);
    if (!HasScheme(target)) {
        target = Absolute(target, directory);
        struct stat info {};
        if (stat(target.c_str(), &info) != 0)
            return Result(SE_ERR_FNF);
    }

    char program[] = "xdg-open";
    char* argv[] = {program, target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return Result(SE_ERR_NOASSOC);
    }
    const int status = OpenerStatus(child);
    if (status == 0)
        return Result(kOpened);
    SetLastError(APPLICATION_ERROR_MASK | DWORD(status));
    return Result(SE_ERR_DDEFAIL);
}
