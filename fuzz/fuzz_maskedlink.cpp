// The masking of links for the support log: the input gives the parts of a link (user, password,
// host and path, a query name, a query value, a bare query token, a fragment), separated by
// byte 0x01; the password, the value, the token and the fragment are marked as secrets. No secret
// may reach the masked text whole, whatever the other parts hold, also where the link stands
// within a log line. The user information may hold anything but "://" (where a later link may
// begin; "/" has no place there in any link a client sends); after it a link holds no blank, so
// the masking ends the link at the first one and keeps the text after it.
#include <QStringList>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/SupportLog.h"

namespace {

const QChar kMark(0x00A7);  // "§": begins every secret and occurs nowhere else

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList parts = kv::fuzz::Text(data, size).split(QChar(1));
    while (parts.size() < 7) parts << QString();
    for (QString& part : parts) part.remove(kMark);
    for (qsizetype i = 0; i < 2; ++i) {
        while (parts[i].contains(QLatin1String("://")))
            parts[i].replace(QLatin1String("://"), QLatin1String(":/"));
    }
    for (qsizetype i = 2; i < parts.size(); ++i) {
        parts[i].removeIf([](QChar c) { return c.isSpace(); });
    }
    const QString& user = parts[0];
    const QString& host = parts[2];
    const QString& name = parts[3];
    // A bare token with "=" in it is a name and a value: only the part after it is a secret.
    const QString bare = QString(parts[5]).remove(QLatin1Char('='));
    const QStringList secrets{kMark + parts[1], kMark + parts[4], kMark + bare, kMark + parts[6]};
    const QString link = QStringLiteral("https://") + user + QLatin1Char(':') + secrets[0] +
                         QLatin1Char('@') + host + QLatin1Char('?') + name + QLatin1Char('=') +
                         secrets[1] + QLatin1Char('&') + secrets[2] + QLatin1Char('#') + secrets[3];
    const QString masked = kv::MaskedForLog(link);
    const QString line = kv::MaskedForLog(QStringLiteral("Fehler | ") + link +
                                          QStringLiteral(" | style 16, answer 1"));
    for (const QString& secret : secrets) {
        if (masked.contains(secret) || line.contains(secret)) std::abort();
    }
    if (!line.startsWith(QLatin1String("Fehler | https://"))) std::abort();
    // A text without a link is logged as it is.
    const QString plain = kv::fuzz::Text(data, size);
    if (!plain.contains(QLatin1String("://")) && kv::MaskedForLog(plain) != plain) std::abort();
    return 0;
}
