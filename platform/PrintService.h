#pragma once
// What the system's print service (CUPS, through libcups) says about its default destination, asked
// with a time limit and off the window's thread, so that a service that never answers cannot freeze
// the window.

#include <QString>

#include <atomic>

namespace ui {

struct PrintServiceState {
    enum class Answer {
        NoAnswer,    // no service, or none that answered in time
        NoPrinters,  // the service answered and knows no printer
        NoDefault,   // printers exist, none is the default
        Default,     // `name` is the default destination
    };
    Answer answer = Answer::NoAnswer;
    QString name;           // the default destination
    bool accepting = true;  // it accepts jobs (a rejecting queue refuses every new one)
    bool stopped = false;   // it is paused: jobs wait in its queue
    int latestJobId = 0;    // the newest job of this user on it, 0 when none
};

// How long the print path waits for the print service at most, each time it asks.
constexpr int kPrintServiceTimeoutMs = 5000;

// Asks the print service on the calling thread, giving up after `timeoutMs`, or as soon as
// `*cancel` becomes true.
PrintServiceState askPrintService(int timeoutMs, const std::atomic<bool>* cancel = nullptr);

// The newest job of this user on `destination`: 0 when there is none, -1 when the service did not
// answer in time.
int latestJobId(const QString& destination, int timeoutMs, const std::atomic<bool>* cancel = nullptr);

// The outcome of the last request this thread sent to the print service: "" when it succeeded, the
// service's own words otherwise.
QString lastServiceError();

}  // namespace ui
