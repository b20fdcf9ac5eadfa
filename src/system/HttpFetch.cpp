#include "system/HttpFetch.h"

#include <curl/curl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/UserInterface.h"

namespace kv {
namespace {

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

// Runs on a worker thread: touches nothing but its own handle and buffer.
QByteArray fetch(const QByteArray& url, FetchLimits limits, std::stop_token stop) {
    using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
    using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
    Easy curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {};
    Headers headers(curl_slist_append(nullptr, "Cache-Control: no-cache"), &curl_slist_free_all);
    if (headers) headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    transfer.stop = std::move(stop);
    transfer.deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.totalSeconds);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "VB-Tec:INET");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_perform(h);
    // A break in the middle keeps what was read (as the Windows read loop did); a body above the
    // limit, or one that missed the deadline, is not the server's reply and gives nothing.
    if (transfer.tooLarge || transfer.late) return {};
    return transfer.body;
}

}  // namespace

QString FetchUrlText(const QString& url, int /*accessType*/) {
    // accessType 0 means the system's proxy settings: libcurl reads them from the environment.
    if (url.trimmed().isEmpty()) return {};
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    BusyPointer busy;
    const NetworkWait waiting;
    auto result = std::make_shared<QByteArray>();
    auto finished = std::make_shared<std::atomic_bool>(false);
    // The jthread asks the transfer to stop and joins it however this function is left.
    std::jthread worker(
        [address = url.toUtf8(), current = limits(), result, finished](std::stop_token stop) {
            *result = fetch(address, current, std::move(stop));
            finished->store(true);
        });
    Ui().waitWithoutInput([&finished] { return finished->load(); });
    worker.join();
    return DecodeWindows1252(*result);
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
