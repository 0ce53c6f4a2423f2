// Writes that fail, made without root: a file size limit (RLIMIT_FSIZE) in
// a child process and the programs it starts, and a small full file system that
// a child process mounts where it may (a private mount namespace, so nothing
// outlives the child). Plain C++ for GoogleTest and Qt Test alike.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvero::test {

// Runs `body` in a child process in which no file grows beyond `bytes`: a
// write past the limit fails with EFBIG, as a write to a full disk fails
// with ENOSPC. SIGXFSZ is ignored there so the write fails instead of
// ending the child; programs the child starts inherit both. The test
// process itself keeps its own limit. Returns body's exit code (128 + the
// signal when the child was killed, -1 when it could not be started).
inline int with_file_size_limit(rlim_t bytes, const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A shell command line that runs `command` under the same limit (for
// programs the test starts through a shell).
inline std::string under_file_size_limit(rlim_t bytes, const std::string& command)
{
    // The shell's ulimit counts 512- or 1024-byte blocks depending on the
    // shell: prlimit counts bytes.
    return "trap '' XFSZ && prlimit --fsize=" + std::to_string(bytes) + " -- " + command;
}

inline constexpr int kCannotMount = 77;

// Runs `body` in a child process that sees a tmpfs of `bytes` mounted on
// `folder` (an existing empty folder); returns body's exit code, or
// kCannotMount when the child may not mount one (the caller then skips).
inline int with_small_file_system(const std::filesystem::path& folder, std::size_t bytes,
                                  const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0) return kCannotMount;
    if (pid == 0) {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        if (::unshare(flags) != 0) ::_exit(kCannotMount);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kCannotMount);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) ::_exit(kCannotMount);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return kCannotMount;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace talvero::test
