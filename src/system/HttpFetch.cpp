#include "system/HttpFetch.h"

#include <curl/curl.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/SupportLog.h"
#include "platform/UserInterface.h"

namespace kv {
namespace {

// libcurl is loaded at the first fetch (dlopen, never closed), not with the program: with its
// TLS and authentication libraries it would add some 30 libraries and 5.6 MB to every start,
// most of which never asks a server anything. The functions are typed after its own header.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    bool loaded() const {
        return globalInit && easyInit && setopt && perform && cleanup && slistAppend &&
               slistFreeAll;
    }
};

// The library's file as the loader finds it (LD_LIBRARY_PATH, then the system's folders).
constexpr char kCurlLibrary[] = "libcurl.so.4";

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

struct LoadedCurl {
    Curl functions;
    QString problem;  // why the library cannot be used; empty when it can
};

// Loaded and initialised once, on the thread that asks first (the main thread); never unloaded.
// Without the library every fetch gives the empty text, as without a connection, and the
// support log says why.
const LoadedCurl& loadedCurl() {
    static const LoadedCurl loaded = [] {
        LoadedCurl result;
        void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            result.problem = QString::fromLocal8Bit(::dlerror());
        } else {
            Curl& functions = result.functions;
            resolve(library, "curl_global_init", functions.globalInit);
            resolve(library, "curl_easy_init", functions.easyInit);
            resolve(library, "curl_easy_setopt", functions.setopt);
            resolve(library, "curl_easy_perform", functions.perform);
            resolve(library, "curl_easy_cleanup", functions.cleanup);
            resolve(library, "curl_slist_append", functions.slistAppend);
            resolve(library, "curl_slist_free_all", functions.slistFreeAll);
            if (!functions.loaded()) {
                result.problem = QLatin1String(kCurlLibrary) +
                                 QStringLiteral(": a function is missing: ") +
                                 QString::fromLocal8Bit(::dlerror());
            } else if (functions.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                result.problem =
                    QLatin1String(kCurlLibrary) + QStringLiteral(": curl_global_init failed");
            }
        }
        if (!result.problem.isEmpty()) {
            result.functions = Curl{};
            SupportLog(QStringLiteral("download"),
                       QStringLiteral("the network library cannot be used: ") + result.problem);
        }
        return result;
    }();
    return loaded;
}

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
QByteArray fetch(const Curl& lib, const QByteArray& url, FetchLimits limits, FetchDeadline deadline,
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
    CURL* h = curl.get();
    lib.setopt(h, CURLOPT_URL, url.constData());
    lib.setopt(h, CURLOPT_USERAGENT, "VB-Tec:INET");
    lib.setopt(h, CURLOPT_HTTPHEADER, headers.get());
    lib.setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    lib.setopt(h, CURLOPT_MAXREDIRS, 10L);
    lib.setopt(h, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(h, CURLOPT_CONNECTTIMEOUT, std::min<long>(limits.connectSeconds, long(left)));
    lib.setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib.setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    lib.setopt(h, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(h, CURLOPT_XFERINFOFUNCTION, &progress);
    lib.setopt(h, CURLOPT_XFERINFODATA, &transfer);
    lib.setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    lib.setopt(h, CURLOPT_WRITEDATA, &transfer);
    lib.perform(h);
    // A break in the middle keeps what was read (as the Windows read loop did); a body above the
    // limit, or one that missed the deadline, is not the server's reply and gives nothing.
    if (transfer.tooLarge || transfer.late) return {};
    return transfer.body;
}

}  // namespace

QString FetchUrlText(const QString& url, int accessType) {
    return FetchUrlText(url, accessType, FetchDeadline::max());
}

QString FetchUrlText(const QString& url, int /*accessType*/, FetchDeadline deadline) {
    // accessType 0 means the system's proxy settings: libcurl reads them from the environment.
    if (url.trimmed().isEmpty()) return {};
    const LoadedCurl& library = loadedCurl();
    if (!library.problem.isEmpty()) return {};
    const Curl* curl = &library.functions;

    BusyPointer busy;
    const NetworkWait waiting;
    auto result = std::make_shared<QByteArray>();
    auto finished = std::make_shared<std::atomic_bool>(false);
    // The jthread asks the transfer to stop and joins it however this function is left.
    std::jthread worker([curl, address = url.toUtf8(), current = limits(), deadline, result,
                         finished](std::stop_token stop) {
        *result = fetch(*curl, address, current, deadline, std::move(stop));
        finished->store(true);
    });
    Ui().waitWithoutInput([&finished] { return finished->load(); });
    worker.join();
    return DecodeWindows1252(*result);
}

QString NetworkLibraryProblem() {
    return loadedCurl().problem;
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
