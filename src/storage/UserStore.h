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
