// Writes that fail, made without root: a file size limit (RLIMIT_FSIZE) for
// this process and the programs it starts, and a small full file system that
// a child process mounts where it may (a private mount namespace, so nothing
// outlives the child). Plain C++ for GoogleTest and Qt Test alike.
#pragma once

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvero::test {

// While it lives, no file of this process (or of a program it starts) grows
// beyond `bytes`: a write past the limit fails with EFBIG, as a full disk
// fails with ENOSPC. SIGXFSZ is ignored so the write fails instead of ending
// the process; started programs inherit both.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = SIG_DFL;
};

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
