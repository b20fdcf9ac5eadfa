/*
 * Opens libcurl with dlopen on the first call to Loaded(), looks up each function used by name,
 * and runs curl_global_init once. Any failure clears every pointer and is logged, so callers need
 * only check problem. Options applies settings to one easy handle through those pointers and keeps
 * the name of the first one refused, after which set and allow pass nothing more to the library.
 */
#include "system/CurlLibrary.h"

#include <dlfcn.h>

#include "platform/SupportLog.h"

namespace kv::curl {
namespace {

// The library's file as the loader finds it (LD_LIBRARY_PATH, then the system's folders).
constexpr char kCurlLibrary[] = "libcurl.so.4";

template <typename Function>
void resolve(void* library, const char* name, Function& function) {
    // A name the library lacks leaves the pointer null, which loaded() reports after all lookups.
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

Library load() {
    Library result;
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror says why dlopen failed, such as the file not being found.
        result.problem = QString::fromLocal8Bit(::dlerror());
    } else {
        Functions& functions = result.functions;
        resolve(library, "curl_global_init", functions.globalInit);
        resolve(library, "curl_easy_init", functions.easyInit);
        resolve(library, "curl_easy_setopt", functions.setopt);
        resolve(library, "curl_easy_perform", functions.perform);
        resolve(library, "curl_easy_getinfo", functions.getinfo);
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
        // Cleared so that a library that opened but did not initialise gives no usable pointers:
        // loaded() is false for every caller.
        result.functions = Functions{};
        SupportLog(QStringLiteral("download"),
                   QStringLiteral("the network library cannot be used: ") + result.problem);
    }
    return result;
}

}  // namespace

const Library& Loaded() {
    // A function-local static, so load() runs once, even with concurrent first callers, and its
    // outcome, success or problem, stays for the program's life.
    static const Library loaded = load();
    return loaded;
}

void Options::setBasics(const char* url, long stallSeconds) {
    set("CURLOPT_URL", CURLOPT_URL, url);
    set("CURLOPT_USERAGENT", CURLOPT_USERAGENT, "VB-Tec:INET");
    set("CURLOPT_FOLLOWLOCATION", CURLOPT_FOLLOWLOCATION, 1L);
    set("CURLOPT_MAXREDIRS", CURLOPT_MAXREDIRS, 10L);
    set("CURLOPT_NOSIGNAL", CURLOPT_NOSIGNAL, 1L);
    set("CURLOPT_SSL_VERIFYPEER", CURLOPT_SSL_VERIFYPEER, 1L);
    set("CURLOPT_SSL_VERIFYHOST", CURLOPT_SSL_VERIFYHOST, 2L);
    set("CURLOPT_LOW_SPEED_LIMIT", CURLOPT_LOW_SPEED_LIMIT, 1L);
    set("CURLOPT_LOW_SPEED_TIME", CURLOPT_LOW_SPEED_TIME, stallSeconds);
}

void Options::onlyProtocols(const char* protocols, long mask) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Each option is tried first in its list form; only when the library refuses that is the older
    // mask set.
    allow("CURLOPT_PROTOCOLS_STR", CURLOPT_PROTOCOLS_STR, CURLOPT_PROTOCOLS, protocols, mask);
    allow("CURLOPT_REDIR_PROTOCOLS_STR", CURLOPT_REDIR_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS,
          protocols, mask);
#pragma GCC diagnostic pop
}

void Options::allowRedirects(const char* protocols, long mask) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Replaces only the redirection list that onlyProtocols set, leaving the first request's
    // protocols as they were.
    allow("CURLOPT_REDIR_PROTOCOLS_STR", CURLOPT_REDIR_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS,
          protocols, mask);
#pragma GCC diagnostic pop
}

void Options::allow(const char* name, CURLoption list, CURLoption older, const char* protocols,
                    long mask) {
    // For example, a library before 7.85 refuses CURLOPT_PROTOCOLS_STR, so CURLOPT_PROTOCOLS gets
    // the mask. If that is refused too, refused_ names the list form.
    if (!refused_.isEmpty() || lib_.setopt(handle_, list, protocols) == CURLE_OK) return;
    set(name, older, mask);
}

}  // namespace kv::curl
