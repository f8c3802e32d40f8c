// Start-up to the first painted frame and peak resident memory of the program against a minimal Qt
// Widgets program, both started the same way (a fresh process on the offscreen platform, at the
// same QT_SCALE_FACTOR) and alternated within every iteration. The argument is the scale factor:
// 1 leaves QT_SCALE_FACTOR unset, 2 sets it for both programs.

#include "bench/BenchSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace {

struct ChildRun {
    double startupSeconds = 0;  // from just before the spawn to the child's first paint
    double peakKiB = 0;         // the child's peak resident set size
    bool ok = false;
};

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

ChildRun RunChild(const char* path, int scale) {
    ChildRun run;
    int output[2];
    if (pipe(output) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> variables{"QT_QPA_PLATFORM=offscreen"};
    if (scale != 1) {
        variables.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text(*variable);
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("QT_SCALE_FACTOR=", 0) != 0) {
            variables.push_back(text);
        }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program(path);
    char* arguments[] = {program.data(), nullptr};

    pid_t child = 0;
    const long long spawnedAt = MonotonicNs();
    const int spawned = posix_spawn(&child, path, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return run;
    }
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return run;
    }
    long long paintedAt = 0;
    long peakKiB = 0;
    if (std::sscanf(text.c_str(), "%lld %ld", &paintedAt, &peakKiB) != 2 || paintedAt <= spawnedAt || peakKiB <= 0) {
        return run;
    }
    run.startupSeconds = static_cast<double>(paintedAt - spawnedAt) * 1e-9;
    run.peakKiB = static_cast<double>(peakKiB);
    run.ok = true;
    return run;
}

void StartUp(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    static bool warmedUp = false;
    if (!warmedUp) {  // the first start of each reads its libraries and fonts from disk
        RunChild(EXTERIOR_ANGLES_STARTUP_PROGRAM, scale);
        RunChild(EXTERIOR_ANGLES_STARTUP_MINIMAL, scale);
        warmedUp = true;
    }
    double programSeconds = 0;
    double minimalSeconds = 0;
    double programKiB = 0;
    double minimalKiB = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        // Alternate which of the two goes first, so that neither always follows the other.
        const bool programFirst = runs % 2 == 0;
        const ChildRun first =
            RunChild(programFirst ? EXTERIOR_ANGLES_STARTUP_PROGRAM : EXTERIOR_ANGLES_STARTUP_MINIMAL, scale);
        const ChildRun second =
            RunChild(programFirst ? EXTERIOR_ANGLES_STARTUP_MINIMAL : EXTERIOR_ANGLES_STARTUP_PROGRAM, scale);
        if (!first.ok || !second.ok) {
            state.SkipWithError("a start-up program failed or reported no paint");
            return;
        }
        const ChildRun& program = programFirst ? first : second;
        const ChildRun& minimal = programFirst ? second : first;
        programSeconds += program.startupSeconds;
        minimalSeconds += minimal.startupSeconds;
        programKiB += program.peakKiB;
        minimalKiB += minimal.peakKiB;
        ++runs;
        state.SetIterationTime(program.startupSeconds);
    }
    if (runs > 0) {
        const auto count = static_cast<double>(runs);
        state.counters["subject_us"] = programSeconds / count * 1e6;
        state.counters["floor_us"] = minimalSeconds / count * 1e6;
        state.counters["ratio"] = programSeconds / minimalSeconds;
        state.counters["rss_kib"] = programKiB / count;
        state.counters["floor_rss_kib"] = minimalKiB / count;
        state.counters["rss_ratio"] = programKiB / minimalKiB;
    }
}
}  // namespace

void RegisterStartUp(bool smoke) {
    auto* benchmark = benchmark::RegisterBenchmark("StartUp", StartUp)
                          ->ArgName("scale")
                          ->Arg(1)
                          ->Arg(2)
                          ->UseManualTime()
                          ->Unit(benchmark::kMillisecond);
    if (smoke) {
        benchmark->Iterations(1);
    } else {
        benchmark->MinTime(3.0);
    }
}

}  // namespace bench
