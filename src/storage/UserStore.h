#pragma once
// The user account store of multi-user installations: the accounts in U_BENUTZER and the program
// lock in Gesperrt of the user database (App().UserDatabasePath). Each operation opens the
// database through DBOeffnen, runs one query with the name as a bound parameter, and closes it;
// a failure to open is handled there (repair, or message and end of the program), a failing
// query is thrown as db::JetError.
#include <QString>

namespace kv {

// The condition of every query that finds an account by its name: letter case is ignored
// (umlauts included) whatever collation the program that made U_BENUTZER gave the column.
constexpr char kNameMatches[] = "Name = ? COLLATE NOCASE";

// The account rules of the login, read from the account's row of U_BENUTZER: Check3 marks a
// deactivated account, Check4 a locked one (the fifth wrong password locks it), Check1 an account
// whose user must set a new password; an empty Kennwort has no password yet. Check2 means
// nothing to this program.
enum class AccountState {
    Missing,            // no account of that name
    Deactivated,        // Check3 set (whatever Check4 says): refused
    Locked,             // Check4 set: refused
    PasswordCheck,      // the typed password is compared with Kennwort
    NewPasswordNeeded,  // Check1 set or Kennwort empty: the user sets a password first
};

struct Account {
    AccountState state = AccountState::Missing;
    QString name;      // Name as stored (the typed name may differ in letter case)
    QString password;  // Kennwort, scrambled; empty when unset. Both only for a usable account.
};

// The account of name and what the login may do with it.
Account LookUpAccount(const QString& name);
// Stores a new password (scrambled) for the account of name and clears its Check1; nothing when
// there is no such account.
void SaveNewPassword(const QString& name, const QString& password);
// Locks the account of name (Check4); nothing when there is no such account.
void LockAccount(const QString& name);

// True when an account of that name exists (letter case is ignored).
bool UserExists(const QString& name);
// Clears LoginDatum of App().CurrentUser's account; nothing when there is no such account.
void ClearLoginDate();
// True when App().CurrentUser's account is in group 1.
bool IsGroupOneUser();
// The Gesperrt value of the first row of Gesperrt; false when the table has no rows.
bool IsProgramLocked();
// Brings an older user database up to date: adds the field LoginDatum to U_BENUTZER and the
// table Gesperrt when they are missing. Fields or items that exist already are no failure, a
// lock held by another user ends it silently, any other failure is shown ("Sub AddFieldBenutzer").
void AddFieldBenutzer(const QString& path);

}  // namespace kv
