// Sends a left-button drag to the X server with the XTest extension, at a fixed rate, and measures
// the CPU time (user + system, all threads) that one process spends while the moves arrive.
//
//   bench_xtest_drag PID X Y MOVES RATE
//
// Moves the pointer to (X, Y) in root-window coordinates, presses the left button there and waits
// until process PID is idle. Then it reads PID's utime + stime from /proc/PID/stat, sends MOVES
// pointer moves at RATE per second along a fixed path starting at (X, Y), waits until PID is idle
// again (it has handled every move), reads the CPU time a second time and releases the button. Its
// one line of output on standard output:
//
//   moves 2000 ticks 81 clk_tck 100 cpu_us_per_move 405.0 send_s 10.000 late_max_ms 0.4
//
// ticks: the CPU time between the two readings in clock ticks (clk_tck per second). send_s: how
// long sending took; late_max_ms: the most any move was sent after its due time. Exits 1 when the
// server has no XTest, PID goes away, or sending fell so far behind that the rate was not held.
//
// A small program rather than a command-line tool: the moves must leave at exact 5 ms intervals,
// which a loop of sleeps between separately started commands cannot hold.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

struct Offset {
    int dx;
    int dy;
};

// The path: round a rectangle of 80 × 50 pixels up and to the left of the press point, two pixels
// per move, anticlockwise on the screen (left, up, right, down), 130 moves a round. Every move
// changes the pointer's position, so each one reaches the client as a motion event. Offset after
// move i (counted from 0), relative to the press point.
Offset PathOffset(long i) {
    constexpr long kLeft = 40;
    constexpr long kUp = 25;
    constexpr long kRound = 2 * (kLeft + kUp);
    const long step = i % kRound + 1;  // moves done in this round, 1..kRound
    if (step <= kLeft) {
        return {static_cast<int>(-2 * step), 0};
    }
    if (step <= kLeft + kUp) {
        return {static_cast<int>(-2 * kLeft), static_cast<int>(-2 * (step - kLeft))};
    }
    if (step <= 2 * kLeft + kUp) {
        return {static_cast<int>(-2 * kLeft + 2 * (step - kLeft - kUp)), static_cast<int>(-2 * kUp)};
    }
    return {0, static_cast<int>(-2 * kUp + 2 * (step - 2 * kLeft - kUp))};
}

// utime + stime of every thread of process pid, in clock ticks; -1 when it cannot be read.
long long CpuTicks(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return -1;
    }
    char text[4096];
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The command name (field 2) is in parentheses and may hold anything, ')' included: the fields
    // that follow start after the last ')'. Field 3 is the first of them; utime is 14, stime 15.
    const char* rest = std::strrchr(text, ')');
    if (rest == nullptr) {
        return -1;
    }
    ++rest;
    // Field 3, the state, is a letter: skip it.
    while (*rest == ' ') {
        ++rest;
    }
    while (*rest != ' ' && *rest != '\0') {
        ++rest;
    }
    long long utime = -1;
    long long stime = -1;
    for (int field = 4; field <= 15; ++field) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(rest, &end, 10);
        if (end == rest || errno != 0) {
            return -1;
        }
        rest = end;
        if (field == 14) {
            utime = value;
        } else if (field == 15) {
            stime = value;
        }
    }
    return utime + stime;
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SleepSeconds(double seconds) {
    timespec pause{};
    pause.tv_sec = static_cast<time_t>(seconds);
    pause.tv_nsec = static_cast<long>((seconds - static_cast<double>(pause.tv_sec)) * 1e9);
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Waits until the CPU time of pid has not grown for `quiet` seconds, at most `limit` seconds, and
// returns the last reading (-1 when the process went away).
long long WaitIdle(long pid, double quiet, double limit) {
    const double end = Now() + limit;
    long long last = CpuTicks(pid);
    double since = Now();
    while (last >= 0 && Now() < end) {
        SleepSeconds(0.05);
        const long long now = CpuTicks(pid);
        if (now != last) {
            last = now;
            since = Now();
        } else if (Now() - since >= quiet) {
            break;
        }
    }
    return last;
}

bool ParseLong(const char* text, long minimum, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && value >= minimum;
}

}  // namespace

int main(int argc, char* argv[]) {
    long pid = 0;
    long x = 0;
    long y = 0;
    long moves = 0;
    long rate = 0;
    if (argc != 6 || !ParseLong(argv[1], 1, pid) || !ParseLong(argv[2], 0, x) || !ParseLong(argv[3], 0, y) ||
        !ParseLong(argv[4], 1, moves) || !ParseLong(argv[5], 1, rate)) {
        std::fprintf(stderr, "usage: %s PID X Y MOVES RATE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench_xtest_drag: cannot open the display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == False) {
        std::fprintf(stderr, "bench_xtest_drag: the X server has no XTest extension\n");
        XCloseDisplay(display);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const auto moveTo = [&](long px, long py) {
        XTestFakeMotionEvent(display, screen, static_cast<int>(px), static_cast<int>(py), CurrentTime);
        XFlush(display);
    };

    moveTo(x, y);
    XSync(display, False);
    SleepSeconds(0.05);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);

    const long long before = WaitIdle(pid, 0.3, 5.0);
    const double period = 1.0 / static_cast<double>(rate);
    const double start = Now();
    double lateMax = 0;
    for (long i = 0; i < moves && before >= 0; ++i) {
        const double due = start + static_cast<double>(i) * period;
        const double wait = due - Now();
        if (wait > 0) {
            SleepSeconds(wait);
        }
        const double late = Now() - due;
        lateMax = late > lateMax ? late : lateMax;
        const Offset offset = PathOffset(i);
        moveTo(x + offset.dx, y + offset.dy);
    }
    XSync(display, False);
    const double sent = Now() - start;
    const long long after = before < 0 ? -1 : WaitIdle(pid, 0.3, 10.0);

    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);

    if (before < 0 || after < 0) {
        std::fprintf(stderr, "bench_xtest_drag: process %ld went away\n", pid);
        return 1;
    }
    const long clockTicks = sysconf(_SC_CLK_TCK);
    const long long ticks = after - before;
    std::printf("moves %ld ticks %lld clk_tck %ld cpu_us_per_move %.1f send_s %.3f late_max_ms %.1f\n", moves, ticks,
                clockTicks,
                static_cast<double>(ticks) / static_cast<double>(clockTicks) / static_cast<double>(moves) * 1e6, sent,
                lateMax * 1e3);
    // Sending must have kept to the rate (a fifth over the nominal time at most, for a loaded machine).
    const double nominal = static_cast<double>(moves - 1) * period;
    if (sent > 1.2 * nominal + 0.05) {
        std::fprintf(stderr, "bench_xtest_drag: sending took %.3f s instead of %.3f s: the rate was not held\n", sent,
                     nominal);
        return 1;
    }
    return 0;
}
