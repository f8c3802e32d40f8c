#include "platform/PrintService.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// libcups is opened the first time the print service is asked, not with the program: linked in, it
// and what it pulls in (TLS, Kerberos, DNS-SD: twenty libraries) would be loaded, relocated and
// partly paged in at every start, for a button most lessons never press. The header still types
// every entry point.
struct CupsLibrary {
    bool loaded = false;
    QString error;  // why it could not be opened
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::ippErrorString) ippErrorString = nullptr;
    decltype(&::cupsGetJobs2) cupsGetJobs2 = nullptr;
    decltype(&::cupsFreeJobs) cupsFreeJobs = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
};

template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

CupsLibrary openCups() {
    CupsLibrary cups;
    QLibrary library(QStringLiteral("cups"), 2);  // libcups.so.2; it stays loaded
    if (!library.load()) {
        cups.error = library.errorString();
        return cups;
    }
    const bool resolved =
        resolve(library, "httpConnect2", cups.httpConnect2) &&
        resolve(library, "httpSetTimeout", cups.httpSetTimeout) && resolve(library, "httpClose", cups.httpClose) &&
        resolve(library, "cupsServer", cups.cupsServer) && resolve(library, "ippPort", cups.ippPort) &&
        resolve(library, "cupsEncryption", cups.cupsEncryption) &&
        resolve(library, "cupsLastError", cups.cupsLastError) &&
        resolve(library, "cupsLastErrorString", cups.cupsLastErrorString) &&
        resolve(library, "ippErrorString", cups.ippErrorString) &&
        resolve(library, "cupsGetJobs2", cups.cupsGetJobs2) && resolve(library, "cupsFreeJobs", cups.cupsFreeJobs) &&
        resolve(library, "cupsGetDests2", cups.cupsGetDests2) &&
        resolve(library, "cupsFreeDests", cups.cupsFreeDests) && resolve(library, "cupsGetOption", cups.cupsGetOption);
    if (!resolved) {
        cups.error = library.errorString();
        return cups;
    }
    cups.loaded = true;
    return cups;
}

// Opened once, by whichever thread asks first.
const CupsLibrary& cupsLibrary() {
    static const CupsLibrary cups = openCups();
    return cups;
}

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
        const CupsLibrary& cups = cupsLibrary();
        if (!cups.loaded || deadline_.over()) {
            return;
        }
        int cancelled = 0;
        http_ = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                  deadline_.msecondsLeft(), &cancelled);
        if (http_ != nullptr) {
            // Short slices, so that a cancel is seen soon.
            cups.httpSetTimeout(http_, 0.25, keepWaiting, &deadline_);
        }
    }
    ~Connection() {
        if (http_ != nullptr) {
            cupsLibrary().httpClose(http_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }

private:
    Deadline deadline_;
    http_t* http_ = nullptr;
};

bool answered() { return cupsLibrary().loaded && cupsLibrary().cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

int newestJob(http_t* http, const char* destination) {
    cups_job_t* jobs = nullptr;
    const int count = cupsLibrary().cupsGetJobs2(http, &jobs, destination, 1, CUPS_WHICHJOBS_ALL);
    if (count < 0) {
        return -1;
    }
    if (count == 0 && !answered()) {
        return -1;
    }
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        newest = std::max(newest, jobs[i].id);
    }
    cupsLibrary().cupsFreeJobs(count, jobs);
    return newest;
}

}  // namespace

PrintServiceState askPrintService(int timeoutMs, const std::atomic<bool>* cancel) {
    const Deadline deadline{Clock::now() + std::chrono::milliseconds(timeoutMs), cancel};
    const CupsLibrary& cups = cupsLibrary();
    PrintServiceState state;
    const Connection connection(deadline);
    if (connection.get() == nullptr) {
        return state;
    }
    // The same list, with the same default, as the toolkit's own printer list: the service's queues,
    // the user's own choice of default (lpoptions, LPDEST, PRINTER) and the service's default.
    cups_dest_t* dests = nullptr;
    const int count = cups.cupsGetDests2(connection.get(), &dests);
    if (deadline.over() || (count == 0 && !answered())) {
        cups.cupsFreeDests(count, dests);
        return state;
    }
    state.answer = count == 0 ? PrintServiceState::Answer::NoPrinters : PrintServiceState::Answer::NoDefault;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (!dest.is_default || dest.instance != nullptr) {
            continue;
        }
        state.answer = PrintServiceState::Answer::Default;
        state.name = QString::fromUtf8(dest.name);
        const char* accepting = cups.cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        state.accepting = accepting == nullptr || std::strcmp(accepting, "false") != 0;
        const char* printerState = cups.cupsGetOption("printer-state", dest.num_options, dest.options);
        state.stopped = printerState != nullptr && std::atoi(printerState) == IPP_PSTATE_STOPPED;
        break;
    }
    cups.cupsFreeDests(count, dests);
    if (state.answer == PrintServiceState::Answer::Default) {
        const QByteArray name = state.name.toUtf8();
        state.latestJobId = newestJob(connection.get(), name.constData());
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
    const CupsLibrary& cups = cupsLibrary();
    if (!cups.loaded) {
        // The loader's own words (cups.error) follow, as the toolkit gives them.
        return QCoreApplication::translate("ui::PrintService",
                                           "印刷サービスのライブラリ (libcups) を開けませんでした：") +
               cups.error;
    }
    if (answered()) {
        return QString();
    }
    const char* words = cups.cupsLastErrorString();
    return words != nullptr && *words != '\0' ? QString::fromUtf8(words)
                                              : QString::fromLatin1(cups.ippErrorString(cups.cupsLastError()));
}

}  // namespace ui
