/*
 * Reads and changes user accounts in U_BENUTZER and the program lock in the Gesperrt table. Each
 * public function hands one lambda to withUserDatabase and passes its result out through a
 * captured variable. Account states come from the Check1, Check3 and Check4 flags and the stored
 * password. AddFieldBenutzer upgrades an older user database through a chain of actions run by
 * runAction, where handleUpgradeFailure decides for each Jet error whether the next action still
 * runs.
 */
#include "storage/UserStore.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/AppState.h"
#include "platform/UserInterface.h"
#include "storage/DBOeffnen.h"

namespace kv {
namespace {

// Every operation opens the user database, runs its one query and closes it again.
void withUserDatabase(const std::function<void(db::Database&)>& work) {
    WithDatabase(App().UserDatabasePath, App().DatabaseFolder, work);
}

// Each query selects the account row by kNameMatches, with the name as its only parameter, and
// lists the columns its caller reads or sets.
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
    // Edit, then the field changes, then Update, in that order; only the first matching row is
    // changed.
    withUserDatabase([&](db::Database& database) {
        db::Recordset account = database.OpenRecordset(query, {name});
        if (account.IsEOF()) return;
        account.Edit();
        for (const auto& [field, value] : fields) account.SetField(field, value);
        account.Update();
    });
}

}  // namespace

Account LookUpAccount(const QString& name) {
    Account account;
    withUserDatabase([&](db::Database& database) {
        // Reset inside the lambda so each run of it starts from an empty account.
        account = {};
        db::Recordset row = database.OpenRecordset(kLookUpQuery, {name});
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
            // An empty stored password or a set Check1 asks for a new password.
            account.state = account.password.isEmpty() || mustChange
                                ? AccountState::NewPasswordNeeded
                                : AccountState::PasswordCheck;
        }
    });
    return account;
}

void SaveNewPassword(const QString& name, const QString& password) {
    // Clearing Check1 makes the next lookup give PasswordCheck, provided the password is not
    // empty.
    changeAccount(kSaveQuery, name,
                  {{QStringLiteral("Kennwort"), password}, {QStringLiteral("Check1"), false}});
}

void LockAccount(const QString& name) {
    changeAccount(kLockQuery, name, {{QStringLiteral("Check4"), true}});
}

bool UserExists(const QString& name) {
    bool found = false;
    withUserDatabase([&](db::Database& database) {
        db::Recordset accounts = database.OpenRecordset(kAccountQuery, {name});
        found = !accounts.IsEOF() && accounts.RecordCount() > 0;
    });
    return found;
}

void ClearLoginDate() {
    changeAccount(kAccountQuery, App().CurrentUser, {{QStringLiteral("LoginDatum"), QVariant()}});
}

bool IsGroupOneUser() {
    bool groupOne = false;
    withUserDatabase([&](db::Database& database) {
        db::Recordset account =
            database.OpenRecordset(QStringLiteral("Select ID, Gruppe from U_BENUTZER where ") +
                                       QLatin1String(kNameMatches),
                                   {App().CurrentUser});
        if (account.IsEOF()) return;
        const QVariant group = account.Field(QStringLiteral("Gruppe"));
        bool numeric = false;
        // The group must convert to exactly the number 1: "1" and 1 pass, while "1.5", non-numbers
        // and NULL do not.
        groupOne = !group.isNull() && group.toDouble(&numeric) == 1.0 && numeric;
    });
    return groupOne;
}

bool IsProgramLocked() {
    bool locked = false;
    withUserDatabase([&](db::Database& database) {
        db::Recordset lock =
            database.OpenRecordset(QStringLiteral("Select Gesperrt from  Gesperrt"));
        // Only the first row of Gesperrt counts; an empty table means not locked.
        locked = !lock.IsEOF() && db::AsYesNo(lock.Field(QStringLiteral("Gesperrt")));
    });
    return locked;
}

namespace {

// What the upgrade does after a failed action.
enum class AfterFailure { NextAction, EndUpgrade };

AfterFailure handleUpgradeFailure(const db::JetError& error) {
    // FieldExists and NoSuchItem let the next action run, and lock failures end the upgrade
    // silently; any other failure is shown with its number and description before the upgrade
    // ends.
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
    // Only JetError is caught; any other exception propagates to the caller of AddFieldBenutzer.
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
        // If an earlier ignored failure left the database unopened, the action fails with
        // BasicObjectNotSet, which handleUpgradeFailure treats like any other failure.
        if (!database) failUnsetObject();
        return *database;
    };
    // && short-circuits, so each action runs only when every earlier one returned true.
    const bool completed =
        runAction([&] { database.emplace(DBOeffnen(path, QString(), false, false)); }) &&
        runAction([&] {
            open().TableDefinition(QStringLiteral("U_BENUTZER"));
            haveAccountTable = true;
        }) &&
        runAction([&] {
            // If TableDefinition failed with an ignored error, this action fails as an unset
            // object.
            if (!haveAccountTable) failUnsetObject();
            db::FieldDef loginDate;
            loginDate.name = QStringLiteral("LoginDatum");
            loginDate.type = db::dbDate;
            open().AppendField(QStringLiteral("U_BENUTZER"), loginDate);
        }) &&
        runAction([&] {
            for (const QString& table : open().TableNames()) {
                // Table names are compared without case, so "gesperrt" also counts.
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
    // The database is closed whenever it was opened, whether or not every action completed.
    if (database) database->Close();
}

}  // namespace kv
