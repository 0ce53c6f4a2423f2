// bench_pairs: times two commands side by side.
//
//   bench_pairs [--pairs N] [--warmup N] [--names A,B] -- COMMAND A... -- COMMAND B...
//
// Runs A and B in turn N times (default 15), swapping which goes first from
// one pair to the next, after a few unrecorded warm-up pairs (default 2).
// Each run's CPU time (user + system, of the process and everything it
// waited for) and wall time are taken; the report gives per pair both
// ratios A/B, the medians of each command, and the median, minimum and
// maximum of the ratios. Output of the commands goes to /dev/null; a command
// that fails stops the measurement (exit code 1).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Run {
    double cpu_ms = 0;
    double wall_ms = 0;
};

bool run(const std::vector<std::string>& command, Run& r)
{
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid) return false;
    const auto end = std::chrono::steady_clock::now();
    r.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    r.cpu_ms = ms(use.ru_utime) + ms(use.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "bench_pairs: " << command.front() << " failed (status " << status << ")\n";
        return false;
    }
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage()
{
    std::cerr << "usage: bench_pairs [--pairs N] [--warmup N] [--names A,B] -- COMMAND A... -- COMMAND B...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int pairs = 15, warmup = 2;
    std::string name_a = "A", name_b = "B";
    std::vector<std::string> a, b;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (opt == "--pairs") pairs = std::stoi(value);
        else if (opt == "--warmup") warmup = std::stoi(value);
        else if (opt == "--names" && value.find(',') != std::string::npos) {
            name_a = value.substr(0, value.find(','));
            name_b = value.substr(value.find(',') + 1);
        } else return usage();
    }
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
    for (++i; i < argc; ++i) b.push_back(argv[i]);
    if (a.empty() || b.empty() || pairs < 1 || warmup < 0) return usage();

    std::vector<Run> ra, rb;
    for (int p = -warmup; p < pairs; ++p) {
        Run x, y;
        const bool a_first = (p % 2) == 0;
        if (a_first ? !(run(a, x) && run(b, y)) : !(run(b, y) && run(a, x))) return 1;
        if (p < 0) continue;
        ra.push_back(x);
        rb.push_back(y);
    }

    std::vector<double> cpu_a, cpu_b, wall_a, wall_b, cpu_ratio, wall_ratio;
    std::printf("%4s  %10s %10s  %10s %10s  %9s %9s\n", "pair", (name_a + " cpu").c_str(), "wall",
                (name_b + " cpu").c_str(), "wall", "cpu A/B", "wall A/B");
    for (std::size_t p = 0; p < ra.size(); ++p) {
        cpu_a.push_back(ra[p].cpu_ms);
        cpu_b.push_back(rb[p].cpu_ms);
        wall_a.push_back(ra[p].wall_ms);
        wall_b.push_back(rb[p].wall_ms);
        cpu_ratio.push_back(ra[p].cpu_ms / rb[p].cpu_ms);
        wall_ratio.push_back(ra[p].wall_ms / rb[p].wall_ms);
        std::printf("%4zu  %10.1f %10.1f  %10.1f %10.1f  %9.3f %9.3f\n", p + 1, ra[p].cpu_ms, ra[p].wall_ms,
                    rb[p].cpu_ms, rb[p].wall_ms, cpu_ratio.back(), wall_ratio.back());
    }
    auto [cmin, cmax] = std::minmax_element(cpu_ratio.begin(), cpu_ratio.end());
    auto [wmin, wmax] = std::minmax_element(wall_ratio.begin(), wall_ratio.end());
    std::printf("median ms: %s cpu %.1f wall %.1f; %s cpu %.1f wall %.1f\n", name_a.c_str(), median(cpu_a),
                median(wall_a), name_b.c_str(), median(cpu_b), median(wall_b));
    std::printf("ratio %s/%s cpu:  median %.3f  min %.3f  max %.3f\n", name_a.c_str(), name_b.c_str(),
                median(cpu_ratio), *cmin, *cmax);
    std::printf("ratio %s/%s wall: median %.3f  min %.3f  max %.3f\n", name_a.c_str(), name_b.c_str(),
                median(wall_ratio), *wmin, *wmax);
    return 0;
}
