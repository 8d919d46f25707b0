#pragma once

// What the benchmarks added for the benchmark table share: the median of several runs
// of a step, in wall and process CPU time, printed one step a line as
//   <what, up to 44 characters>  <wall> ms wall  <cpu> ms cpu
// and the process's peak memory from getrusage.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace BenchTiming {

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// `work` runs `runs` times; `prepare`, when given, before each run and outside the time.
inline Timing measure(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        work();
        walls.push_back(double(t.nsecsElapsed()) / 1e6);
        cpus.push_back(cpuMs() - c);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

inline void report(const char* what, const Timing& t)
{
    std::printf("%-44s %8.1f ms wall %8.1f ms cpu\n", what, t.wall, t.cpu);
    std::fflush(stdout);
}

inline void reportPeak()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("peak memory: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
}

} // namespace BenchTiming
