// Runs every benchmark, then prints one table: each row a ratio of two workloads measured side by
// side in this run, with the target it is held to. Benchmark output goes to standard error, the
// table to standard output.
//
//   --smoke   run each benchmark for a token time (CI: they must build and run, nothing more)
//   --fit-screen=WxH   run at the scale the program's --fit chooses for a screen of W x H pixels with
//                      no panel or window frame (sets QT_SCALE_FACTOR), and say which it is
//   any Google Benchmark flag (--benchmark_filter=..., --benchmark_min_time=...)

#include "app/FitToScreen.h"
#include "bench/BenchSupport.h"
#include "render/DrawingSurface.h"
#include "ui/window/Fonts.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench {
// Registered from main rather than at static initialisation, because the arguments depend on
// --smoke, which is known only once the command line has been read. Both calls must come before
// RunSpecifiedBenchmarks.
void RegisterTrails(std::int64_t moves);
void RegisterStartUp(bool smoke);
}  // namespace bench

namespace {

// Prints as the console reporter does, and also keeps the runs, so that the table can be put
// together in its own order after the last benchmark has finished.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The key is built from the function name and arguments alone. The full benchmark name
            // would also carry suffixes for settings such as minimum time or manual time, and the
            // keys in kRows would then not match. StartUp with ArgName "scale" and Arg 1 gives
            // "StartUp/scale:1".
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                key += "/" + run.run_name.args;
            }
            if (run.error_occurred) {
                ++failures;
            }
            // Failed runs are stored too, so that the table can show their message. A later run
            // with the same key replaces the earlier one.
            results[key] = run;
        }
    }
    std::map<std::string, Run> results;
    int failures = 0;
};

// One table row. key must equal a key of TableReporter::results character for character, and
// several rows may share one key to show different counters of the same run. target is an
// inclusive upper bound.
struct RowDesign {
    const char* key;
    const char* row;
    const char* what;
    const char* floor;
    // Also decides the units: PrintTable shows a row with "rss_ratio" as memory in MiB.
    const char* ratioCounter;
    double target;
};

// The floor's description with the size of the image that the fill floor fills at the screen's
// device pixel ratio.
std::string FloorAtRatio(const char* floor) {
    // A floor text that doesn't contain the design size comes back unchanged, as does every text
    // at ratio 1. The length replaced is counted in bytes, which is right for the multi-byte ×
    // because the search uses the same string.
    std::string text = floor;
    const std::string design = "846×630";
    const std::size_t at = text.find(design);
    const double ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    if (at != std::string::npos && ratio != 1.0) {
        const QSize size = render::DrawingSurface::deviceSize(ratio);
        text.replace(at, design.size(), std::to_string(size.width()) + "×" + std::to_string(size.height()));
    }
    return text;
}

const RowDesign kRows[] = {
    {"DragMove/3", "1", "drag move, n = 3", "one 846×630 fill", "ratio", 0.6},
    {"DragMove/4", "1", "drag move, n = 4", "one 846×630 fill", "ratio", 1.0},
    {"DragMove/5", "1", "drag move, n = 5", "one 846×630 fill", "ratio", 1.0},
    {"DragMove/6", "1", "drag move, n = 6", "one 846×630 fill", "ratio", 1.0},
    {"DragMove/7", "1", "drag move, n = 7", "one 846×630 fill", "ratio", 1.0},
    {"DragMove/8", "1", "drag move, n = 8", "one 846×630 fill", "ratio", 1.0},
    {"MoveToScreen/5", "2", "move to screen, n = 5", "bare widget, full repaint", "ratio", 1.2},
    {"MoveToScreen/8", "2", "move to screen, n = 8", "bare widget, full repaint", "ratio", 1.2},
    {"ProofFrame/0", "7", "a frame of 歩いて一回り, n = 5", "drag move to screen, n = 5", "ratio", 1.0},
    {"ProofFrame/1", "7", "a frame of 縮めて一点に, n = 5", "drag move to screen, n = 5", "ratio", 1.0},
    {"FigureDrop", "3", "figure drop (PaintMovedWedge)", "one 846×630 fill", "ratio", 0.5},
    {"PenSegment/0", "3", "pen segment across, width 3", "one 846×630 fill", "ratio", 0.5},
    {"PenSegment/7", "3", "pen segment across, width 25", "one 846×630 fill", "ratio", 0.5},
    {"LineRubberBand", "3", "straight-line rubber band move", "one 846×630 fill", "ratio", 0.5},
    {"DragGrowth/0", "4", "drag move, vertex at (1e6, −1e6)", "pentagon drag move", "ratio", 2.0},
    {"DragGrowth/1", "4", "drag move, nonClear on (trails)", "pentagon drag move", "ratio", 2.0},
    {"DragGrowth/2", "4", "drag move, octagon", "triangle drag move", "ratio", 2.0},
    {"UndoStep/5", "6", "undo step of a drag, n = 5", "one 846×630 fill", "ratio", 1.0},
    {"UndoStep/8", "6", "undo step of a drag, n = 8", "one 846×630 fill", "ratio", 1.0},
    {"StartUp/scale:1", "5", "start-up to first paint", "minimal Qt window", "ratio", 1.3},
    {"StartUp/scale:1", "5", "peak resident memory", "minimal Qt window", "rss_ratio", 1.3},
    {"StartUp/scale:2", "5", "peak resident memory, QT_SCALE_FACTOR=2", "minimal Qt window at 2", "rss_ratio", 1.3},
};

double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? -1.0 : found->second.value;
}

// One decimal and a unit: 1536 KiB divided by 1024 by the caller gives "1.5 MiB".
std::string Amount(double value, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

void PrintTable(const TableReporter& reporter) {
    std::printf("| Row | Measurement | Subject | Floor (same run) | Ratio | Target | Met |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const RowDesign& design : kRows) {
        const auto found = reporter.results.find(design.key);
        // A benchmark left out by --benchmark_filter has no result, so its row is dropped rather
        // than shown as failed.
        if (found == reporter.results.end()) {
            continue;
        }
        const auto& run = found->second;
        if (run.error_occurred) {
            // The four empty cells keep the row at seven columns.
            std::printf("| %s | %s | failed: %s | | | | |\n", design.row, design.what, run.error_message.c_str());
            continue;
        }
        const double ratio = Counter(run, design.ratioCounter);
        std::string subject;
        std::string floor;
        // Memory has to be tested before the "StartUp/" prefix: the key "StartUp/scale:1" serves
        // both a time row and a memory row, and only the counter name tells them apart.
        if (std::strcmp(design.ratioCounter, "rss_ratio") == 0) {
            subject = Amount(Counter(run, "rss_kib") / 1024.0, "MiB");
            floor = Amount(Counter(run, "floor_rss_kib") / 1024.0, "MiB") + ", " + design.floor;
        } else if (std::strncmp(design.key, "StartUp/", 8) == 0) {
            subject = Amount(Counter(run, "subject_us") / 1000.0, "ms");
            floor = Amount(Counter(run, "floor_us") / 1000.0, "ms") + ", " + design.floor;
        } else {
            subject = Amount(Counter(run, "subject_us"), "µs");
            floor = Amount(Counter(run, "floor_us"), "µs") + ", " + FloorAtRatio(design.floor);
        }
        // The verdict uses the unrounded ratio, so 1.0004 against a target of 1.0 prints as 1.000
        // and still says NO.
        std::printf("| %s | %s | %s | %s | %.3f | ≤ %.1f | %s |\n", design.row, design.what, subject.c_str(),
                    floor.c_str(), ratio, design.target, ratio <= design.target ? "yes" : "NO");
    }
    // Handled apart from kRows because it is judged by an absolute growth in KiB, not by a ratio.
    // Memory that shrank shows a minus sign and passes.
    const auto memory = reporter.results.find("DragMemory");
    if (memory != reporter.results.end() && !memory->second.error_occurred) {
        const auto& run = memory->second;
        const double growth = Counter(run, "growth_kib");
        std::printf(
            "| 4 | resident memory after %.0f drag moves | %s | %s after 1,000 moves | %+.0f KiB | ≤ +1024 KiB | %s "
            "|\n",
            Counter(run, "moves"), Amount(Counter(run, "rss_end_kib") / 1024.0, "MiB").c_str(),
            Amount(Counter(run, "rss_1k_kib") / 1024.0, "MiB").c_str(), growth, growth <= 1024 ? "yes" : "NO");
    }
}

// Prints a row without a header, so it has to follow PrintTable directly to continue that table.
void PrintUndoMemory(const TableReporter& reporter) {
    const auto memory = reporter.results.find("UndoMemory");
    if (memory == reporter.results.end() || memory->second.error_occurred) {
        return;
    }
    const auto& run = memory->second;
    const double held = Counter(run, "step_kib") / 1024.0;
    // The ratio column covers memory only, while the verdict needs both limits: 32768 KiB held is
    // 32 MiB, or 0.500 of the bound, yet 101 steps would still give NO.
    std::printf(
        "| 6 | undo history after 1,000 drag steps | %.0f steps, %s | bound: 100 steps, 64 MiB (and the last "
        "picture as runs, %s) | %.3f of the bound | ≤ 1.0 | %s |\n",
        Counter(run, "steps"), Amount(held, "MiB").c_str(), Amount(Counter(run, "base_kib") / 1024.0, "MiB").c_str(),
        held / 64.0, Counter(run, "steps") <= 100 && held <= 64.0 ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
    // Collects what is left for Qt and Google Benchmark. The two options handled here are kept
    // out, since ReportUnrecognizedArguments would otherwise reject them.
    std::vector<char*> arguments;
    // A writable array, because the argument list holds char*; static, so it outlives every use of
    // that list.
    static char smokeTime[] = "--benchmark_min_time=0.002";
    for (int i = 0; i < argc; ++i) {
        int screenWidth = 0;
        int screenHeight = 0;
        if (std::strcmp(argv[i], "--smoke") == 0) {
            // Both numbers must parse. "--fit-screen=1920" yields only one, is passed on as an
            // ordinary argument and ends the program as unrecognised.
            bench::gSmoke = true;
        } else if (std::sscanf(argv[i], "--fit-screen=%dx%d", &screenWidth, &screenHeight) == 2) {
            const double scale =
                app::FitScale(screenWidth, screenHeight, ui::Form1::kInnerWidth, ui::Form1::kInnerHeight, 0, 0);
            // Must happen before QApplication is constructed, which is when Qt reads the variable.
            // The StartUp benchmark is unaffected, as RunChild strips it from the environment of
            // its child processes.
            qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 8));
            std::printf("Fitted on a %d × %d screen (QT_SCALE_FACTOR=%g, the scale --fit chooses there):\n",
                        screenWidth, screenHeight, scale);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    if (bench::gSmoke) {
        // Placed right after the program name, so that a --benchmark_min_time given by the user is
        // parsed later and wins.
        arguments.insert(arguments.begin() + 1, smokeTime);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Counted before the terminating null is added. QApplication keeps references to count and the
    // array, so neither may move or go away while it lives: add nothing to the vector after this.
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication application(count, arguments.data());
    ui::prepareApplication();

    bench::RegisterTrails(bench::gSmoke ? 100 : 10000);
    bench::RegisterStartUp(bench::gSmoke);
    benchmark::Initialize(&count, arguments.data());
    // Initialize has removed the flags it knows, so anything beyond the program name is a mistake.
    // Status 2 sets this apart from a failed benchmark.
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 2;
    }
    TableReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stderr);
    PrintTable(reporter);
    PrintUndoMemory(reporter);
    // Only benchmarks that ended in an error change the exit status; a missed target shows as NO
    // in the table and still exits 0.
    return reporter.failures == 0 ? 0 : 1;
}
