#pragma once
// The protocol with the starter, kuvero-wine-start.exe (src/winestart/kuvero-wine-start.c), the
// Windows program through which Wine starts Windows programs: where it is found, the request it
// reads on its standard input, the report it writes on its standard output, and its start under
// Wine. Inside kv_system only: StartWindowsProgram (WineStart.h) is the way in from outside.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/RegistryFile.h"
#include "settings/WineSettings.h"
#include "settings/WrittenToWine.h"
#include "system/Descriptor.h"
#include "system/ShellProcess.h"

namespace kv {

inline const QString kStarterName = QStringLiteral("kuvero-wine-start.exe");

// What the starter tells on its standard output, one line per event (see kuvero-wine-start.c).
class StarterReport {
  public:
    enum class Outcome { Waiting, Loaded, Failed, EndedEarly };

    explicit StarterReport(int fd) : fd_(fd) {}

    // Takes what has arrived; final once the starter has ended, which closes the pipe.
    void read(bool final);
    Outcome outcome() const {
        const std::lock_guard lock(mutex_);
        return outcome_;
    }
    quint32 code() const {
        const std::lock_guard lock(mutex_);
        return code_;
    }
    std::optional<quint32> exitCode() const {
        const std::lock_guard lock(mutex_);
        return exit_;
    }

  private:
    void parse(const QByteArray& line);

    mutable std::mutex mutex_;
    Descriptor fd_;
    QByteArray pending_;
    Outcome outcome_ = Outcome::Waiting;
    quint32 code_ = 0;
    std::optional<quint32> exit_;
};

// Installed beside the program's libraries; in a build folder beside the program or where the
// build put it.
QString starterPath();

// What the starter reads on its standard input (kuvero-wine-start.c): the program's drive path,
// the command line and the working folder, then one record per registry value, each field ended
// by a NUL:
// where ("T" wait for the program's whole process tree, with every other field empty; "F" a family
// key, below which the values go, with empty name, type and data; "M" machine,
// both views; "U" user; "L" user, once the program is loaded; "X" machine, both views, and "Y"
// user: remove the value where it still holds the data), key, name, type and data (hexadecimal).
class StarterRequest {
  public:
    StarterRequest(const QString& program, const QString& commandLine, const QString& folder)
        : bytes_(program.toUtf8() + '\0' + commandLine.toUtf8() + '\0' + folder.toUtf8() + '\0') {}

    // The starter waits until every process of the program has ended.
    void waitForProcessTree() { add('T', {}, {}, 0, {}); }
    // The family's keys first: the starter writes below them only.
    void addFamilySettings(const FamilySettings& settings);
    void addSettingsOnStart(const std::vector<UserSetting>& settings);
    // The values we wrote before that our files no longer hold: removed where Wine's registry still
    // holds them as we wrote them.
    void addRemovals(const WrittenToWine& before);
    const QByteArray& bytes() const { return bytes_; }
    // Every value the request writes, as it writes it.
    const std::vector<WrittenValue>& written() const { return written_; }

  private:
    static QByteArray utf16WithNul(const QString& text);
    // A folder or file of ours as the Windows programs name it ("/srv/kuvero/" ->
    // "Z:\srv\kuvero\"); other texts unchanged.
    static QByteArray inDriveForm(const reg::StoredValue& value);
    void add(char where, const QString& key, const QString& name, quint32 type,
             const QByteArray& data);

    QByteArray bytes_;
    std::vector<WrittenValue> written_;
};

// A starter whose standard input is still open: it has started and waits for its request.
struct Starter {
    pid_t pid = 0;
    Descriptor input;
    std::shared_ptr<StarterReport> report;
    QString prefix;  // the Wine prefix it runs in
    QByteArray request;
    qsizetype sent = 0;

    // Hands the starter the request: what the pipe takes now, the rest while the verdict is
    // awaited; the input closes once all is written (the starter reads to its end). False when
    // the starter takes nothing more.
    bool send(const QByteArray& whole);
    bool sendMore();
};

// errorStream: where Wine's own output goes; -1 for our standard error.
std::unique_ptr<Starter> spawnStarter(const QStringList& argv, QString* error,
                                      int errorStream = -1);

// Until the starter tells whether the program was loaded, or ends without a word. Creating the
// Wine prefix on a first start takes a while: the windows keep painting under the busy pointer.
void awaitVerdict(Starter& starter);

}  // namespace kv
