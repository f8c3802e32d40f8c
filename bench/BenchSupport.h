#pragma once
// Shared pieces of the benchmarks: a shown main window with inert desktop services, timing of two
// workloads in alternating batches (so that both see the same machine state and the ratio of the
// two is what gets reported), a repeatable drag path and the resident memory of the process.

#include "tests/support/Form1Access.h"
#include "ui/window/Form1.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <chrono>
#include <memory>

namespace bench {

// True under `--smoke`: every benchmark runs a token amount of work so that it cannot rot.
extern bool gSmoke;

// A main window as the program shows it, whose input box, printer and exit do nothing; the arrow
// reaches its inside (controls, state and handlers).
struct ShownWindow {
    std::unique_ptr<ui::Form1> form;
    std::unique_ptr<testing::Form1Access> access;
    testing::Form1Access* operator->() const { return access.get(); }
    testing::Form1Access& operator*() const { return *access; }
};
ShownWindow MakeShownWindow();

// Chooses the polygon of n vertices as the list does (n = 3..8).
void ChoosePolygon(testing::Form1Access window, int n);

// Lets the window repaint whatever the last handlers marked, as the event loop would between moves.
void ProcessPendingEvents();

// Resident set size of this process, in KiB.
long ResidentKiB();

inline double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times `subject` and `floor` in alternating batches inside one benchmark loop; between rounds
// `between` runs untimed (a repaint, typically). Reports per-call times and subject / floor as
// counters; the manual iteration time is the subject's.
template <class Subject, class Floor, class Between>
void Alternate(benchmark::State& state, int batch, Subject&& subject, Floor&& floor, Between&& between) {
    double subjectSeconds = 0;
    double floorSeconds = 0;
    std::int64_t calls = 0;
    for (auto _ : state) {
        const double t0 = Seconds();
        for (int i = 0; i < batch; ++i) {
            subject();
        }
        const double t1 = Seconds();
        for (int i = 0; i < batch; ++i) {
            floor();
        }
        const double t2 = Seconds();
        between();
        subjectSeconds += t1 - t0;
        floorSeconds += t2 - t1;
        calls += batch;
        state.SetIterationTime(t1 - t0);
    }
    if (calls > 0 && floorSeconds > 0) {
        state.counters["subject_us"] = subjectSeconds / static_cast<double>(calls) * 1e6;
        state.counters["floor_us"] = floorSeconds / static_cast<double>(calls) * 1e6;
        state.counters["ratio"] = subjectSeconds / floorSeconds;
    }
}

template <class Subject, class Floor>
void Alternate(benchmark::State& state, int batch, Subject&& subject, Floor&& floor) {
    Alternate(state, batch, subject, floor, [] {});
}

// A closed random walk of whole-pixel pointer offsets: it wanders up to a few dozen pixels from its
// start and comes back to it every kLength steps, so that a figure dragged along it stays in shape.
class DragPath {
public:
    static constexpr int kLength = 512;
    explicit DragPath(unsigned seed = 1);
    // Pointer offset from the press position after step i (any i >= 0).
    double dx(std::int64_t i) const { return offsetX_[i % kLength]; }
    double dy(std::int64_t i) const { return offsetY_[i % kLength]; }
    // The path stands still now and then; such a move changes nothing, and a drawing area that
    // repaints only what a move changed rightly paints nothing for it. A benchmark that waits for
    // each move's paint takes only the steps that move: the first away from the press position,
    // then the next that moves on from step i.
    std::int64_t firstMovingStep() const {
        std::int64_t i = 0;
        while (dx(i) == 0 && dy(i) == 0) {
            ++i;
        }
        return i;
    }
    void advance(std::int64_t& i) const {
        do {
            ++i;
        } while (dx(i) == dx(i - 1) && dy(i) == dy(i - 1));
    }

private:
    std::array<double, kLength> offsetX_{};
    std::array<double, kLength> offsetY_{};
};

// Grabs vertex k of the window with a left press on it and drags it along a path.
class VertexDragger {
public:
    VertexDragger(testing::Form1Access window, int k, unsigned seed = 1);
    void step();
    // Moves the pointer by (dx, dy) at once, carrying the vertex with it.
    void jump(double dx, double dy);

private:
    testing::Form1Access window_;
    DragPath path_;
    double pressX_;
    double pressY_;
    std::int64_t step_ = 0;
};

}  // namespace bench
