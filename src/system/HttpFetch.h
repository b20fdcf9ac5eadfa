#pragma once
// modURL: the whole body behind a web address, as text.
//
// Errors: none are reported. Every failure (no connection, invalid address, nothing read, a
// body above the size limit) gives the empty text; a transfer that breaks off in the middle
// gives the text read so far. The body of an error page (404, 500) is returned like any other.
// A network library that refuses one of the fetch's options (http and https only, certificate
// checks, the limits) fetches nothing, and the support log names the option.
#include <QString>
#include <QStringList>
#include <chrono>

#include "text/CodePage.h"  // DecodeWindows1252, for the callers that decode replies

namespace kv {

// Blocking fetch with the agent "VB-Tec:INET", never from a cache, through the proxy of the
// environment (http_proxy, https_proxy, no_proxy), https with certificate checks. Bytes are
// decoded as Windows-1252. While it runs, windows keep painting and show the busy pointer but
// take no input. The transfer runs on a worker thread that is stopped and joined on every way
// out, also when a handler inside the wait throws. accessType is accepted for the callers' sake
// (0: the system's proxy settings).
QString FetchUrlText(const QString& url, int accessType = 0);

// The same, ending by `deadline` at the latest (also while it connects), so that the fetches of
// one enquiry share one time limit. Redirections (at most 10) are followed to http and https;
// `redirects` gets every address redirected to, in order, so that the caller can judge them.
using FetchDeadline = std::chrono::steady_clock::time_point;
QString FetchUrlText(const QString& url, int accessType, FetchDeadline deadline,
                     QStringList* redirects = nullptr);

// Why the network library (libcurl, loaded at the first fetch) cannot be used, as the loader
// says; empty when it can. Loads it when no fetch has yet.
QString NetworkLibraryProblem();

// Time and size limits of a fetch. The defaults follow the Windows client: 60 s to connect,
// 30 s without any data; and the whole reply within 60 s, so that a server that keeps sending
// without ever finishing cannot hold the window. A reply that misses the deadline is no reply
// (the empty text). Bodies above maxBytes are refused.
struct FetchLimits {
    long connectSeconds = 60;
    long stallSeconds = 30;
    qint64 maxBytes = 32 * 1024 * 1024;
    long totalSeconds = 60;
};
FetchLimits CurrentFetchLimits();
void SetFetchLimits(const FetchLimits& limits);  // tests shorten the waits

// True while a fetch waits for its reply: the event loop runs meanwhile (painting, timers), and
// windows use this to keep their own handlers from running under the waiting caller.
bool NetworkWaitRunning();

}  // namespace kv
