-- Demo accounts of the multi-user demo installation.
-- Made with:  sqlite3 BKTO.tax < db/user-schema.sql && sqlite3 BKTO.tax < db/user-demo.sql
-- Kennwort is scrambled with the default scrambling constant 147 (0x93, machine setting
-- "PasswordScrambleKey"): each character's Windows-1252 code XOR 147, stored as the
-- Windows-1252 character of the result; char() gives those characters by code point.
BEGIN;

INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (1, 'Admin', char(242,247,254,250,253,162,161), 0, 0, 0, 0, 1, NULL);  -- password: admin12
INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (2, 'Müller', char(248,230,229,246,225,252,161,167), 0, 0, 0, 0, 2, NULL);  -- password: kuvero24
INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (3, 'O''Brien', char(224,231,246,230,246,225,162), 0, 0, 0, 0, 2, NULL);  -- password: steuer1
INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (4, 'Neu', '', -1, 0, 0, 0, 2, NULL);  -- no password yet: set at the first login
INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (5, 'Inaktiv', char(247,246,254,252,161,163,161,166), 0, 0, -1, 0, 2, NULL);  -- deactivated; password: demo2025
INSERT INTO "U_BENUTZER" ("ID", "Name", "Kennwort", "Check1", "Check2", "Check3", "Check4", "Gruppe", "LoginDatum") VALUES (6, 'Gesperrt', char(247,246,254,252,161,163,161,166), 0, 0, 0, -1, 2, NULL);  -- locked; password: demo2025

INSERT INTO "Gesperrt" ("Gesperrt") VALUES (0);

COMMIT;
