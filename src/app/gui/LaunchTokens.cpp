/*
 * Reads the launch tokens from the environment, writes them into a one-line "activate" request and
 * reads such a line back. Every token passes the same plain-token check when read from the
 * environment, when written and when parsed, so a value with blanks, control bytes or more than
 * 512 bytes turns into an empty one and can never split the line into extra words.
 */
#include "app/gui/LaunchTokens.h"

#include <QList>
#include <algorithm>

#include "platform/LaunchTokenVariables.h"

namespace kv {
namespace {

constexpr char kVerb[] = "activate";
constexpr char kTokenName[] = "token";
constexpr char kStartupIdName[] = "startup-id";
// With both tokens at this limit a request is 8 + 7 + 512 + 12 + 512 + 1 = 1052 bytes, which stays
// under kActivationRequestLimit (1100).
constexpr qsizetype kTokenLimit = 512;

// Tokens are printable ASCII without blanks in every compositor and launcher; anything else,
// or an empty or overlong value, is not passed on.
bool IsPlainToken(const QByteArray& value) {
    return !value.isEmpty() && value.size() <= kTokenLimit &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

QByteArray PlainOrEmpty(const QByteArray& value) {
    return IsPlainToken(value) ? value : QByteArray();
}

}  // namespace

LaunchTokens LaunchTokensOfThisStart() {
    return {PlainOrEmpty(qgetenv(kActivationTokenVariable)),
            PlainOrEmpty(qgetenv(kStartupIdVariable))};
}

QByteArray ActivationRequest(const LaunchTokens& tokens) {
    QByteArray request = kVerb;
    if (IsPlainToken(tokens.activationToken))
        request += QByteArray(" ") + kTokenName + '=' + tokens.activationToken;
    if (IsPlainToken(tokens.startupId))
        request += QByteArray(" ") + kStartupIdName + '=' + tokens.startupId;
    return request + '\n';
}

bool MayBeginActivationRequest(const QByteArray& received) {
    const QByteArray verb(kVerb);
    // While fewer bytes than the verb have arrived, they must be its start ("act" passes); after
    // that the data must begin with it ("activatex" passes here and is turned down by the parse,
    // whose first word must equal the verb).
    return received.size() <= verb.size() ? verb.startsWith(received) : received.startsWith(verb);
}

std::optional<LaunchTokens> ParseActivationRequest(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    if (words.first() != kVerb) return std::nullopt;
    LaunchTokens tokens;
    for (const QByteArray& word : words.mid(1)) {
        const qsizetype equals = word.indexOf('=');
        // A word without '=' or with an empty name is skipped; when a name comes twice, the last
        // value wins.
        if (equals <= 0) continue;
        const QByteArray name = word.left(equals);
        const QByteArray value = PlainOrEmpty(word.mid(equals + 1));
        if (name == kTokenName) tokens.activationToken = value;
        if (name == kStartupIdName) tokens.startupId = value;
    }
    return tokens;
}

}  // namespace kv
