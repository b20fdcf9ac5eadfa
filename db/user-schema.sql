-- Tables of the user database "BKTO.tax" of multi-user installations (SQLite 3, rollback journal).
-- The other programs of the family create and administer the accounts; see
-- docs/database-format.md. Made with:  sqlite3 BKTO.tax < db/user-schema.sql

-- One row per account. Kennwort holds the password scrambled (empty: none set yet); Check1: a new
-- password is due at the next login; Check2: kept for the other programs; Check3: deactivated;
-- Check4: locked after failed logins; Gruppe 1: may start the program while it is locked;
-- LoginDatum: the last login as kept by the family (older files lack it; the program adds it).
CREATE TABLE "U_BENUTZER" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT,
                           "Name" VARCHAR(50) COLLATE NOCASE,
                           "Kennwort" VARCHAR(50) COLLATE NOCASE,
                           "Check1" BOOLEAN DEFAULT 0, "Check2" BOOLEAN DEFAULT 0,
                           "Check3" BOOLEAN DEFAULT 0, "Check4" BOOLEAN DEFAULT 0,
                           "Gruppe" INTEGER, "LoginDatum" DATETIME);
CREATE UNIQUE INDEX "U_BENUTZER_PrimaryKey" ON "U_BENUTZER" ("ID");

-- The program lock: the first row decides; no row means not locked. (Older files lack it; the
-- program adds it, empty.)
CREATE TABLE "Gesperrt" ("Gesperrt" BOOLEAN DEFAULT 0);
