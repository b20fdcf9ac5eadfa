#pragma once
// kuvero-start --check: the installation as this user sees it, item by item, each OK, WARNING
// or ERROR with what to do about a problem. The check reads and asks; it changes nothing of the
// installation (no setting is written, no database repaired or copied, nothing downloaded). The
// one thing it writes is a line with its exit status in the user's support log.
#include <QByteArray>
#include <QString>
#include <vector>

namespace kv {

enum class CheckLevel { Ok, Warning, Error };

struct CheckItem {
    QString id;  // stable English name for scripts: "settings.machine", "database.N", ...
    CheckLevel level = CheckLevel::Ok;
    QString subject;  // what was checked, in the user's language
    QString detail;   // what was found
    QString advice;   // what to do; empty when nothing is to be done
};

struct CheckOptions {
    int serverTimeoutSeconds = 5;  // per download server; the check asks, it never downloads
    int serversTotalSeconds = 30;  // the server list and all servers together
    int year = 0;  // the tax year of the canton programs listed; 0: the user's last, else newest
};

// The interface language as the start-up would choose it (the stored "Sprache", else the
// system's), without writing it back.
void ChooseInterfaceLanguage();

// Runs every check in the user's interface language (the stored "Sprache", else the system's).
std::vector<CheckItem> RunInstallationCheck(const CheckOptions& options = {});

// One line per item: "OK      subject: detail", problems followed by what to do.
QString FormatCheckText(const std::vector<CheckItem>& items);
// The same for scripts: {"language": "de", "errors": n, "warnings": n, "items": [...]}.
QByteArray FormatCheckJson(const std::vector<CheckItem>& items);
// 0 when no item is an error, else 1.
int CheckExitCode(const std::vector<CheckItem>& items);

}  // namespace kv
