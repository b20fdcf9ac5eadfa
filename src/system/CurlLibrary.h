#pragma once
// libcurl, loaded at the first use (dlopen, never closed) rather than with the program: with its
// TLS and authentication libraries it would add some 30 libraries and 5.6 MB to every start,
// most of which never asks a server anything. Shared by the text fetch (HttpFetch.h) and the
// download of a file (Download.h).
#include <curl/curl.h>

#include <QString>

namespace kv::curl {

// The functions used, typed after libcurl's own header.
struct Functions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    bool loaded() const {
        return globalInit && easyInit && setopt && perform && getinfo && cleanup && slistAppend &&
               slistFreeAll;
    }
};

struct Library {
    Functions functions;
    QString problem;  // why the library cannot be used; empty when it can
};

// Loaded and initialised once, on the thread that asks first (the main thread); never unloaded.
// Without the library the support log says why.
const Library& Loaded();

// The options of one transfer. Each is part of what the transfer promises (http and https only,
// checked certificates, its limits, no cache): the name of the first one the library refuses,
// empty when it took every one.
class Options {
  public:
    Options(const Functions& lib, CURL* handle) : lib_(lib), handle_(handle) {}
    template <typename Value>
    void set(const char* name, CURLoption option, Value value) {
        if (refused_.isEmpty() && lib_.setopt(handle_, option, value) != CURLE_OK)
            refused_ = QLatin1String(name);
    }
    // What every transfer here asks: the address, the product's user agent, redirections followed
    // (at most 10), no signals, the server's certificate and name checked, and an end once no
    // byte has come for stallSeconds.
    void setBasics(const char* url, long stallSeconds);
    // Only the protocols listed ("http,https", "https"), also after a redirection. libcurl before
    // 7.85 knows only the older form of the option, a bit mask.
    void onlyProtocols(const char* protocols, long mask);
    // After onlyProtocols: redirections lead to these only.
    void allowRedirects(const char* protocols, long mask);
    const QString& refused() const { return refused_; }

  private:
    void allow(const char* name, CURLoption list, CURLoption older, const char* protocols,
               long mask);

    const Functions& lib_;
    CURL* handle_;
    QString refused_;
};

}  // namespace kv::curl
