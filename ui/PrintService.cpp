/*
 * Asks CUPS, within a time limit and until a cancel flag is set, for the default printer, its
 * state and its newest job number. Each of the two queries makes one Deadline and one Connection
 * that keeps a copy of it, then passes the connection to newestJob. Success is judged from the
 * last error, which CUPS keeps per thread, so Answered and lastServiceError must run on the thread
 * that made the request, before any other CUPS call there.
 */
#include "ui/PrintService.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// Counts on the steady clock, so setting the system time neither shortens nor stretches a wait.
// `cancel` may be null; otherwise the flag must outlive every copy of the deadline.
struct Deadline {
    Clock::time_point end;
    const std::atomic<bool>* cancel;
    bool over() const { return Clock::now() >= end || (cancel != nullptr && cancel->load()); }
    int msecondsLeft() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }
};

// libcups calls this each time a wait for the service runs out: 1 waits on, 0 gives up.
int keepWaiting(http_t*, void* data) { return static_cast<const Deadline*>(data)->over() ? 0 : 1; }

// A connection to the print service whose every wait ends by `deadline`; null when none was made.
struct Connection {
    explicit Connection(const Deadline& deadline) : deadline_(deadline) {
        if (deadline_.over()) {
            return;
        }
        int cancelled = 0;
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             deadline_.msecondsLeft(), &cancelled);
        if (http_ != nullptr) {
            // Short slices, so that a cancel is seen soon.
            httpSetTimeout(http_, 0.25, keepWaiting, &deadline_);
        }
    }
    ~Connection() {
        if (http_ != nullptr) {
            httpClose(http_);
        }
    }
    // A copy would close the same http_t twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }

private:
    // Kept by value because keepWaiting is handed its address for as long as the connection is
    // open.
    Deadline deadline_;
    http_t* http_ = nullptr;
};

// Tells an empty list from a failed request, since both can come back as a count of 0.
bool Answered() { return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// The highest job number among the current user's jobs, finished ones included: ids 12, 40 and 7
// give 40. No jobs gives 0, a failed request -1.
int newestJob(http_t* http, const char* destination) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, destination, 1, CUPS_WHICHJOBS_ALL);
    if (count < 0) {
        return -1;
    }
    if (count == 0 && !Answered()) {
        return -1;
    }
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        newest = std::max(newest, jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    return newest;
}

}  // namespace

PrintServiceState askPrintService(int timeoutMs, const std::atomic<bool>* cancel) {
    const Deadline deadline{Clock::now() + std::chrono::milliseconds(timeoutMs), cancel};
    PrintServiceState state;
    const Connection connection(deadline);
    if (connection.get() == nullptr) {
        return state;
    }
    // The same list, with the same default, as the toolkit's own printer list: the service's queues,
    // the user's own choice of default (lpoptions, LPDEST, PRINTER) and the service's default.
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.get(), &dests);
    // A list that arrives after the deadline or a cancel is dropped, and the caller gets the
    // untouched initial state.
    if (deadline.over() || (count == 0 && !Answered())) {
        cupsFreeDests(count, dests);
        return state;
    }
    state.answer = count == 0 ? PrintServiceState::Answer::NoPrinters : PrintServiceState::Answer::NoDefault;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // Only a plain queue counts; a default that is a named instance of a queue is passed over.
        if (!dest.is_default || dest.instance != nullptr) {
            continue;
        }
        state.answer = PrintServiceState::Answer::Default;
        state.name = QString::fromUtf8(dest.name);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        // A missing option counts as accepting, and below as not stopped: only an explicit report
        // marks the printer unusable.
        state.accepting = accepting == nullptr || std::strcmp(accepting, "false") != 0;
        const char* printerState = cupsGetOption("printer-state", dest.num_options, dest.options);
        state.stopped = printerState != nullptr && std::atoi(printerState) == IPP_PSTATE_STOPPED;
        break;
    }
    cupsFreeDests(count, dests);
    if (state.answer == PrintServiceState::Answer::Default) {
        const QByteArray name = state.name.toUtf8();
        state.latestJobId = newestJob(connection.get(), name.constData());
        // Without a job number the whole answer is withdrawn, so a Default answer always carries a
        // latestJobId of 0 or more.
        if (state.latestJobId < 0 || deadline.over()) {
            return PrintServiceState{};
        }
    }
    return state;
}

int latestJobId(const QString& destination, int timeoutMs, const std::atomic<bool>* cancel) {
    const Deadline deadline{Clock::now() + std::chrono::milliseconds(timeoutMs), cancel};
    const Connection connection(deadline);
    if (connection.get() == nullptr) {
        return -1;
    }
    const QByteArray name = destination.toUtf8();
    const int newest = newestJob(connection.get(), name.constData());
    return deadline.over() ? -1 : newest;
}

QString lastServiceError() {
    if (Answered()) {
        return QString();
    }
    const char* words = cupsLastErrorString();
    return words != nullptr && *words != '\0' ? QString::fromUtf8(words)
                                             : QString::fromLatin1(ippErrorString(cupsLastError()));
}

}  // namespace ui
