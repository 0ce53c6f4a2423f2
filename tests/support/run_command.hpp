// A shell command run as a user runs it, its standard output kept: the
// tests that call the built programs (the command-line tool, the callers of
// the Windows DLLs, pdftotext) share it.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace talvero::test {

struct CommandRun {
    int exit = -1;  // -1: the command could not run or did not exit by itself
    std::string out;
};

inline CommandRun run_command(const std::string& command)
{
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// One word for the shell, whatever it holds.
inline std::string quoted(const std::string& word)
{
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace talvero::test
