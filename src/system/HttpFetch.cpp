#include "system/HttpFetch.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/SupportLog.h"
#include "platform/UserInterface.h"
#include "system/CurlLibrary.h"

namespace kv {
namespace {

using Curl = curl::Functions;

FetchLimits& limits() {
    static FetchLimits value;
    return value;
}

int& waitsRunning() {
    static int count = 0;
    return count;
}

class NetworkWait {
  public:
    NetworkWait() { ++waitsRunning(); }
    ~NetworkWait() { --waitsRunning(); }
    NetworkWait(const NetworkWait&) = delete;
    NetworkWait& operator=(const NetworkWait&) = delete;
};

struct Transfer {
    QByteArray body;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    std::stop_token stop;
    std::chrono::steady_clock::time_point deadline;
    bool late = false;
};

// Called at least once a second: ends the transfer (non-zero) when the waiting side has gone or
// the whole reply has not come in time.
int progress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(userData);
    transfer->late = std::chrono::steady_clock::now() >= transfer->deadline;
    return transfer->stop.stop_requested() || transfer->late ? 1 : 0;
}

size_t collect(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const qint64 bytes = qint64(size * count);
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->body.append(data, bytes);
    return size * count;
}

struct Fetched {
    QByteArray body;
    QString refusedOption;  // the option the library refused: nothing was fetched
    QStringList redirects;  // the addresses redirected to, in order
};

constexpr int kMaxRedirects = 10;

// The address a reply redirects to; empty when it is no redirection.
QByteArray RedirectOf(const Curl& lib, CURL* curl) {
    long status = 0;
    char* next = nullptr;
    if (lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 300 ||
        status >= 400 || lib.getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
        return {};
    return QByteArray(next);
}

// Runs on a worker thread: touches nothing but its own handle and buffer.
Fetched fetch(const Curl& lib, const QByteArray& url, FetchLimits limits, FetchDeadline deadline,
              std::stop_token stop) {
    using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
    using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
    Easy curl(lib.easyInit(), lib.cleanup);
    if (!curl) return {};
    Headers headers(lib.slistAppend(nullptr, "Cache-Control: no-cache"), lib.slistFreeAll);
    if (headers) headers.reset(lib.slistAppend(headers.release(), "Pragma: no-cache"));

    const auto now = std::chrono::steady_clock::now();
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    transfer.stop = std::move(stop);
    transfer.deadline = std::min(now + std::chrono::seconds(limits.totalSeconds), deadline);
    const auto left = std::chrono::ceil<std::chrono::seconds>(transfer.deadline - now).count();
    if (left <= 0) return {};
    curl::Options options(lib, curl.get());
    options.setBasics(url.constData(), limits.stallSeconds);
    options.set("CURLOPT_HTTPHEADER", CURLOPT_HTTPHEADER, headers.get());
    options.onlyProtocols("http,https", long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    options.set("CURLOPT_CONNECTTIMEOUT", CURLOPT_CONNECTTIMEOUT,
                std::min<long>(limits.connectSeconds, long(left)));
    options.set("CURLOPT_NOPROGRESS", CURLOPT_NOPROGRESS, 0L);
    options.set("CURLOPT_XFERINFOFUNCTION", CURLOPT_XFERINFOFUNCTION, &progress);
    options.set("CURLOPT_XFERINFODATA", CURLOPT_XFERINFODATA, &transfer);
    options.set("CURLOPT_WRITEFUNCTION", CURLOPT_WRITEFUNCTION, &collect);
    options.set("CURLOPT_WRITEDATA", CURLOPT_WRITEDATA, &transfer);
    // Redirections are followed here, one at a time, so that the caller learns every address on
    // the way (a road that stays inside trusts only https ones).
    options.set("CURLOPT_FOLLOWLOCATION", CURLOPT_FOLLOWLOCATION, 0L);
    // For the tests' own certificate authority; never set on a user's machine.
    const QByteArray authorities = qgetenv("KUVERO_TEST_CA_FILE");
    if (!authorities.isEmpty())
        options.set("CURLOPT_CAINFO", CURLOPT_CAINFO, authorities.constData());
    if (!options.refused().isEmpty()) return {{}, options.refused(), {}};
    QStringList redirects;
    for (int hop = 0;; ++hop) {
        transfer.body.clear();
        if (lib.perform(curl.get()) != CURLE_OK) break;
        const QByteArray next = RedirectOf(lib, curl.get());
        if (next.isEmpty()) break;
        if (hop == kMaxRedirects) return {};
        redirects << QString::fromUtf8(next);
        if (lib.setopt(curl.get(), CURLOPT_URL, next.constData()) != CURLE_OK) return {};
    }
    // A break in the middle keeps what was read (as the Windows read loop did); a body above the
    // limit, or one that missed the deadline, is not the server's reply and gives nothing.
    if (transfer.tooLarge || transfer.late) return {};
    return {transfer.body, {}, redirects};
}

}  // namespace

QString FetchUrlText(const QString& url, int accessType) {
    return FetchUrlText(url, accessType, FetchDeadline::max());
}

QString FetchUrlText(const QString& url, int /*accessType*/, FetchDeadline deadline,
                     QStringList* redirects) {
    if (redirects) redirects->clear();
    // accessType 0 means the system's proxy settings: libcurl reads them from the environment.
    if (url.trimmed().isEmpty()) return {};
    const curl::Library& library = curl::Loaded();
    if (!library.problem.isEmpty()) return {};
    const Curl* curl = &library.functions;

    BusyPointer busy;
    const NetworkWait waiting;
    auto result = std::make_shared<Fetched>();
    auto finished = std::make_shared<std::atomic_bool>(false);
    // The jthread asks the transfer to stop and joins it however this function is left.
    std::jthread worker([curl, address = url.toUtf8(), current = limits(), deadline, result,
                         finished](std::stop_token stop) {
        *result = fetch(*curl, address, current, deadline, std::move(stop));
        finished->store(true);
    });
    Ui().waitWithoutInput([&finished] { return finished->load(); });
    worker.join();
    if (!result->refusedOption.isEmpty()) {
        SupportLog(QStringLiteral("download"),
                   QStringLiteral("nothing fetched: the network library refuses ") +
                       result->refusedOption);
    }
    if (redirects) *redirects = result->redirects;
    return DecodeWindows1252(result->body);
}

QString NetworkLibraryProblem() {
    return curl::Loaded().problem;
}

FetchLimits CurrentFetchLimits() {
    return limits();
}
void SetFetchLimits(const FetchLimits& value) {
    limits() = value;
}
bool NetworkWaitRunning() {
    return waitsRunning() > 0;
}

}  // namespace kv
