#pragma once
// Runs tools/package-server/package_server.py on 127.0.0.1 (a free port) for one test and stops
// it at the end. The configuration is the JSON text described in that script. With a
// TestAuthority's server certificate it serves https.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace kv::test {

class PackageServer {
  public:
    explicit PackageServer(const QByteArray& configJson, const QStringList& tls = {})
        : scheme_(tls.isEmpty() ? QStringLiteral("http") : QStringLiteral("https")) {
        QFile config(dir_.filePath(QStringLiteral("config.json")));
        if (config.open(QIODevice::WriteOnly)) config.write(configJson);
        config.close();
        const QString portFile = dir_.filePath(QStringLiteral("port"));
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments(
            QStringList{QStringLiteral(KUVERO_SOURCE_DIR "/tools/package-server/package_server.py"),
                        QStringLiteral("--config"), config.fileName(),
                        QStringLiteral("--port-file"), portFile, QStringLiteral("--log"), logPath(),
                        QStringLiteral("--sent"), sentPath()} +
            tls);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                port_ = file.readAll().trimmed().toInt();
                if (port_ > 0) break;
            }
            QThread::msleep(20);
        }
    }
    ~PackageServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    bool running() const { return port_ > 0; }
    QString base() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_).arg(port_); }
    // One line per request: path and query, a tab, "UA=" agent, a tab, "CC=" cache control.
    QStringList requests() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList requestPaths() const {
        QStringList paths;
        for (const QString& line : requests()) paths << line.section(QLatin1Char('\t'), 0, 0);
        return paths;
    }

    // The answers of path as a file, once each has ended: how many GETs and HEADs, and the bytes
    // of the bodies sent.
    struct Sent {
        int gets = 0;
        int heads = 0;
        qint64 bytes = 0;
    };
    Sent sent(const QString& path) const {
        Sent total;
        QFile file(sentPath());
        if (!file.open(QIODevice::ReadOnly)) return total;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 3 || QString::fromUtf8(fields[1]) != path) continue;
            (fields[0] == "HEAD" ? total.heads : total.gets) += 1;
            total.bytes += fields[2].toLongLong();
        }
        return total;
    }

  private:
    QString sentPath() const { return dir_.filePath(QStringLiteral("sent.log")); }
    QString logPath() const { return dir_.filePath(QStringLiteral("requests.log")); }

    QString scheme_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace kv::test
