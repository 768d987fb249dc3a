/*
 * Checks what a process learns about its own executable and what a debug break does to it. Both
 * break tests run the break in a child process, so that a trap cannot end the test run, and read
 * the outcome from the child's status.
 */
#include "platform/kernel/process.h"

#include "platform/kernel/lasterror.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <csignal>
#include <cstdlib>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Process, ModuleFileNameIsTheRunningExecutable)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(path), length);
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(std::string(path).find("test_platform_files"), std::string::npos) << path;
    EXPECT_EQ(access(path, X_OK), 0);

    // Cut to the buffer, terminated, and reported as cut.
    char small[8];
    // Seven characters and the terminator fill the 8 bytes, and the return value is the buffer
    // size, not the text length.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(path).substr(0, 7));
}

TEST(Process, DebugBreakReturnsWithoutADebugger)
{
    if (tarnwick::IsDebuggerAttached())
        GTEST_SKIP() << "a debugger is attached, and the break would stop in it";
    // Exit code 7 is reached only if control comes back from the break; death by a signal would
    // fail the test.
    EXPECT_EXIT(
        {
            DebugBreak();
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(Process, DebugBreakStopsUnderADebugger)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Makes the parent the tracer, so a SIGTRAP stops the child for it instead of killing the
        // child.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        DebugBreak();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "this machine does not allow a process to be traced";
    EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTRAP) << "status " << status;
    // The stopped child would never end by itself; the second wait then reaps it.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
}
