#include "storage/UserStore.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/AppState.h"
#include "platform/UserInterface.h"
#include "storage/DBOeffnen.h"

namespace kv {
namespace {

db::Database openUserDatabase() {
    return DBOeffnen(App().UserDatabasePath, App().DatabaseFolder, false, false);
}

const QString kAccountQuery =
    QStringLiteral("Select * from U_BENUTZER where ") + QLatin1String(kNameMatches);

const QString kLookUpQuery =
    QStringLiteral("Select Name, Kennwort, Check1, Check2, Check3, Check4 from U_BENUTZER where ") +
    QLatin1String(kNameMatches);
const QString kSaveQuery =
    QStringLiteral("Select Check1, Kennwort from U_BENUTZER where ") + QLatin1String(kNameMatches);
const QString kLockQuery =
    QStringLiteral("Select Check4 from U_BENUTZER where ") + QLatin1String(kNameMatches);

// Sets fields of the account of name, found through query, and saves them; nothing when there is
// no such account.
void changeAccount(const QString& query, const QString& name,
                   const std::vector<std::pair<QString, QVariant>>& fields) {
    db::Database database = openUserDatabase();
    db::Recordset account = database.OpenRecordset(query, {name});
    if (!account.IsEOF()) {
        account.Edit();
        for (const auto& [field, value] : fields) account.SetField(field, value);
        account.Update();
    }
    account.Close();
    database.Close();
}

}  // namespace

Account LookUpAccount(const QString& name) {
    db::Database database = openUserDatabase();
    db::Recordset row = database.OpenRecordset(kLookUpQuery, {name});
    Account account;
    if (row.IsEOF()) {
        account.state = AccountState::Missing;
    } else if (db::AsYesNo(row.Field(QStringLiteral("Check3")))) {
        account.state = AccountState::Deactivated;
    } else if (db::AsYesNo(row.Field(QStringLiteral("Check4")))) {
        account.state = AccountState::Locked;
    } else {
        account.name = row.Field(QStringLiteral("Name")).toString();
        account.password = row.Field(QStringLiteral("Kennwort")).toString();
        const bool mustChange = db::AsYesNo(row.Field(QStringLiteral("Check1")));
        account.state = account.password.isEmpty() || mustChange ? AccountState::NewPasswordNeeded
                                                                 : AccountState::PasswordCheck;
    }
    row.Close();
    database.Close();
    return account;
}

void SaveNewPassword(const QString& name, const QString& password) {
    changeAccount(kSaveQuery, name,
                  {{QStringLiteral("Kennwort"), password}, {QStringLiteral("Check1"), false}});
}

void LockAccount(const QString& name) {
    changeAccount(kLockQuery, name, {{QStringLiteral("Check4"), true}});
}

bool UserExists(const QString& name) {
    db::Database database = openUserDatabase();
    db::Recordset accounts = database.OpenRecordset(kAccountQuery, {name});
    const bool found = !accounts.IsEOF() && accounts.RecordCount() > 0;
    accounts.Close();
    database.Close();
    return found;
}

void ClearLoginDate() {
    changeAccount(kAccountQuery, App().CurrentUser, {{QStringLiteral("LoginDatum"), QVariant()}});
}

bool IsGroupOneUser() {
    db::Database database = openUserDatabase();
    db::Recordset account = database.OpenRecordset(
        QStringLiteral("Select ID, Gruppe from U_BENUTZER where ") + QLatin1String(kNameMatches),
        {App().CurrentUser});
    bool groupOne = false;
    if (!account.IsEOF()) {
        const QVariant group = account.Field(QStringLiteral("Gruppe"));
        bool numeric = false;
        groupOne = !group.isNull() && group.toDouble(&numeric) == 1.0 && numeric;
    }
    account.Close();
    database.Close();
    return groupOne;
}

bool IsProgramLocked() {
    db::Database database = openUserDatabase();
    db::Recordset lock = database.OpenRecordset(QStringLiteral("Select Gesperrt from  Gesperrt"));
    const bool locked = !lock.IsEOF() && db::AsYesNo(lock.Field(QStringLiteral("Gesperrt")));
    lock.Close();
    database.Close();
    return locked;
}

namespace {

// What the upgrade does after a failed action.
enum class AfterFailure { NextAction, EndUpgrade };

AfterFailure handleUpgradeFailure(const db::JetError& error) {
    switch (error.number) {
        case db::jet::FieldExists:
        case db::jet::NoSuchItem:
            return AfterFailure::NextAction;
        case db::jet::RecordLocked:
        case db::jet::TableLocked:
            return AfterFailure::EndUpgrade;
        default:
            ShowMessage(QString::number(error.number) + QStringLiteral(": ") + error.description,
                        kStyleError, QStringLiteral("Sub AddFieldBenutzer"));
            return AfterFailure::EndUpgrade;
    }
}

// Runs one action of the upgrade; false when the upgrade ends.
template <typename Action>
bool runAction(Action action) {
    try {
        action();
        return true;
    } catch (const db::JetError& error) {
        return handleUpgradeFailure(error) == AfterFailure::NextAction;
    }
}

// An action on an object that an earlier, ignored failure left unset.
[[noreturn]] void failUnsetObject() {
    throw db::JetErrorOf(db::jet::BasicObjectNotSet);
}

}  // namespace

void AddFieldBenutzer(const QString& path) {
    std::optional<db::Database> database;
    bool haveAccountTable = false;
    bool lockTablePresent = false;
    auto open = [&]() -> db::Database& {
        if (!database) failUnsetObject();
        return *database;
    };
    const bool completed =
        runAction([&] { database.emplace(DBOeffnen(path, QString(), false, false)); }) &&
        runAction([&] {
            open().TableDefinition(QStringLiteral("U_BENUTZER"));
            haveAccountTable = true;
        }) &&
        runAction([&] {
            if (!haveAccountTable) failUnsetObject();
            db::FieldDef loginDate;
            loginDate.name = QStringLiteral("LoginDatum");
            loginDate.type = db::dbDate;
            open().AppendField(QStringLiteral("U_BENUTZER"), loginDate);
        }) &&
        runAction([&] {
            for (const QString& table : open().TableNames()) {
                if (table.toUpper() == QLatin1String("GESPERRT")) lockTablePresent = true;
            }
        }) &&
        runAction([&] {
            if (lockTablePresent) return;
            db::TableDef lockTable;
            lockTable.name = QStringLiteral("Gesperrt");
            db::FieldDef flag;
            flag.name = QStringLiteral("Gesperrt");
            flag.type = db::dbBoolean;
            lockTable.fields.push_back(flag);
            open().CreateTable(lockTable);
        });
    (void)completed;
    if (database) database->Close();
}

}  // namespace kv
