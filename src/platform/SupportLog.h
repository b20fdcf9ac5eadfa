#pragma once
// The support log: what a supporter needs to know afterwards about what happened on this
// workstation. One line per event, "2026-12-16T15:04:05.123+01:00 <area>: <text>", appended to
// $XDG_STATE_HOME/kuvero/kuvero-start.log, else ~/.local/state/kuvero/kuvero-start.log. The file is
// readable by its owner only (0600) and kept below 1 MB: when a line would pass that size the file
// becomes kuvero-start.log.1 (replacing the older one) and a new file begins. Processes that write
// at once rotate under a lock (the file kuvero-start.log.lock beside it), so that the file that
// was just rotated is never rotated again in the place of the older log. A writer that does not get
// that lock within half a second (its holder is stopped, or hangs on a network file system) writes
// its line into the full file, unrotated.
//
// Rules for callers: never pass a password, a password hash or a scrambled password; a user
// name is fine. Every line is masked with MaskedForLog as it is written, so that a link's secrets
// stay out of the log whoever names it (a message shown, a server's reply, an error text).
// Writing never fails for the caller: a log that cannot be written is skipped without a word,
// and the program goes on exactly as without it.
#include <QString>

namespace kv {

// Where the log is written (whether or not it exists yet).
QString SupportLogPath();

// Appends one line. Line breaks and other control characters in area or text become blanks, so
// that one event stays one line.
void SupportLog(const QString& area, const QString& text);

// A text as the support log may show it: of each link in it ("scheme://"), the user information
// (everything from "://" up to the last "@" before the next link, whatever a URL parser would
// make of it), every query value, every bare query token (no "=") and the fragment are masked,
// each run of masked characters as one "***"; the scheme, host, path and the names of the query
// items stay, and so does the text around the links. The body of a link ends at the first blank
// after its user information; a later link begins after that, at the start of a word or after a
// delimiter ("|", ";", ",", a bracket or a quote), so that a link in a query value is masked as
// that value. The text is not parsed as a URL, so that a link a parser rejects (a blank in the
// password, a bare "%", "{" in a value) is masked all the same.
QString MaskedForLog(const QString& text);

// Size at which the log is rotated; tests make it small. 1 000 000 bytes by default.
void SetSupportLogLimit(qint64 bytes);

}  // namespace kv
