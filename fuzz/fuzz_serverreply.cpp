// The download server's status reply: whatever it holds, only a ready reply gives a target for
// the shell, and that target is its fifth field, an http or https address that names a host.
#include <QRegularExpression>

#include "FuzzSupport.h"
#include "selection/CantonLaunch.h"

namespace {

// The host part of "scheme://[user@]host[:port][/...]", read without the code under test.
QString HostOf(const QString& address) {
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    if (separator < 0) return {};
    QString authority = address.mid(separator + 3);
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = authority.indexOf(end);
        if (at >= 0) authority.truncate(at);
    }
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    if (authority.startsWith(QLatin1Char('['))) return authority.section(QLatin1Char(']'), 0, 0);
    return authority.section(QLatin1Char(':'), 0, 0);
}

bool IsWebScheme(const QString& address) {
    return address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString reply = kv::fuzz::Text(data, size);
    const kv::PackageStatus status = kv::ReadPackageStatusReply(reply);
    const QStringList fields = reply.split(QLatin1Char('|'));
    const bool ready = fields.size() == 5 && fields[0] == QStringLiteral("bereit");
    if (reply.isEmpty() != (status.kind == kv::PackageStatus::NoAnswer)) __builtin_trap();
    if (ready != (status.kind == kv::PackageStatus::Ready)) __builtin_trap();
    const QString& target = status.downloadTarget;
    if (!target.isEmpty()) {
        if (!ready || target != fields[4].trimmed()) __builtin_trap();
        if (!IsWebScheme(target) || HostOf(target).isEmpty()) __builtin_trap();
        if (status.version != fields[1]) __builtin_trap();
    }
    // A plain web address in a ready reply is always followed.
    static const QRegularExpression plain(
        QStringLiteral(
            "^https?://[a-z0-9]{1,20}(\\.[a-z0-9]{1,20}){0,4}(:[0-9]{1,4})?(/[A-Za-z0-9._/-]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (ready && plain.match(fields[4].trimmed()).hasMatch() && target.isEmpty()) __builtin_trap();
    (void)kv::FormsLevel(status.version);
    return 0;
}
