#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/AppState.h"
#include "platform/FileSystem.h"

namespace kv::test {

int ScriptedUi::showMessage(const QString& text, int style, const QString& title) {
    messages.push_back({text, style, title});
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedUi::showPlainBox(const QString& text, const QString& title, PlainBoxIcon icon) {
    plainBoxes.push_back({text, icon == PlainBoxIcon::Error ? 0 : 1, title});
}

namespace {

std::map<QByteArray, ChildProgram>& childPrograms() {
    static std::map<QByteArray, ChildProgram> programs;
    return programs;
}

}  // namespace

bool RegisterChildProgram(const char* name, ChildProgram program) {
    childPrograms()[name] = program;
    return true;
}

ChildProgram ChildProgramToRun() {
    const auto found = childPrograms().find(qgetenv("KV_CHILD_PROGRAM"));
    return found == childPrograms().end() ? nullptr : found->second;
}

void KvTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    qputenv("KUVERO_MACHINE_REGISTRY", QFile::encodeName(path("registry/machine.reg")));
    qputenv("KUVERO_USER_REGISTRY", QFile::encodeName(path("registry/user.reg")));
    qputenv("KUVERO_COMMON_APPDATA", QFile::encodeName(path("ProgramData")));
    qputenv("KUVERO_DOCUMENTS", QFile::encodeName(path("Documents")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
    QDir().mkpath(path("registry"));
    ResetApp();
    fsys::SetAttributeProvider({});
    SetUserInterface(&ui);
}

void KvTest::TearDown() {
    SetUserInterface(nullptr);
    fsys::SetAttributeProvider({});
    ResetApp();
}

QString KvTest::path(const QString& name) const {
    return dir.filePath(name);
}

void KvTest::setTimeBack(const QString& name) const {
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0))
        << name.toStdString();
}

QString KvTest::writeFile(const QString& name, const QByteArray& content) const {
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(content);
    return target;
}

QString KvTest::copyData(const QString& name, const QString& target) const {
    const QString destination = path(target.isEmpty() ? name : target);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    QFile::remove(destination);
    QFile::copy(dataPath(name), destination);
    QFile(destination).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return destination;
}

QString KvTest::dataPath(const QString& name) {
    return QStringLiteral(KUVERO_TEST_DATA "/") + name;
}

}  // namespace kv::test
