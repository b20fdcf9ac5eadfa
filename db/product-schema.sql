-- Tables of the product databases "Kuvero.mdb" (natural persons) and "KuveroJur.mdb" (juristic
-- persons). SQLite 3 files in rollback-journal mode; the column types follow the DAO types (see
-- docs/database-format.md). Made with:  sqlite3 Kuvero.mdb < db/product-schema.sql

-- The interface languages of the language list: SpracheID is the language index
-- (1 German, 2 French, 3 Italian), SpracheBez the name shown.
CREATE TABLE "Sprache" ("SpracheID" INTEGER, "SpracheBez" VARCHAR(50) COLLATE NOCASE);

-- The 26 canton codes and "FL" (Liechtenstein).
CREATE TABLE "Kanton" ("KantonID" INTEGER, "KantonBez" VARCHAR(2) COLLATE NOCASE);

-- Versions of installed components by canton (or component, e.g. 'KLV') and program year.
CREATE TABLE "Versionsinfo" ("Kanton" VARCHAR(10) COLLATE NOCASE, "Jahr" INTEGER,
                             "Version" VARCHAR(50) COLLATE NOCASE);

-- Bookkeeping of the abx-tax.pro migration: rows 'Export' and 'Import' with the date and time of
-- the run as text. The program creates this table in exactly this form when it is missing.
CREATE TABLE "ImportDataAbx" ("Index" INTEGER PRIMARY KEY AUTOINCREMENT,
                              "Bez" VARCHAR(50) COLLATE NOCASE, "Datum" VARCHAR(19) COLLATE NOCASE);
CREATE UNIQUE INDEX "ImportDataAbx_PrimaryKey" ON "ImportDataAbx" ("Index");
