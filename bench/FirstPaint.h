#pragma once
// For the start-up benchmark's child programs: notes the moment of the first paint event a widget
// receives (CLOCK_MONOTONIC, comparable across processes), then lets the event loop finish that
// frame and end. The parent reads the moment and the program's peak resident memory (VmHWM, which,
// unlike the rusage of a spawned child, does not include the parent's pages before the exec) from
// standard output.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bench {

class FirstPaintExit : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && paintedAtNs_ == 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            paintedAtNs_ = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            // Queued: the frame this paint belongs to is completed and flushed first.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    void report() const {
        long peakKiB = 0;
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status) != nullptr) {
                if (std::strncmp(line, "VmHWM:", 6) == 0) {
                    peakKiB = std::strtol(line + 6, nullptr, 10);
                }
            }
            std::fclose(status);
        }
        std::printf("%lld %ld\n", paintedAtNs_, peakKiB);
    }

private:
    long long paintedAtNs_ = 0;
};

}  // namespace bench
