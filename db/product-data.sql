-- Rows of a product database ("Kuvero.mdb", "KuveroJur.mdb") of a fresh installation.
-- Made with:  sqlite3 Kuvero.mdb < db/product-schema.sql && sqlite3 Kuvero.mdb < db/product-data.sql
BEGIN;

INSERT INTO "Sprache" ("SpracheID", "SpracheBez") VALUES (1, 'Deutsch');
INSERT INTO "Sprache" ("SpracheID", "SpracheBez") VALUES (2, 'Français');
INSERT INTO "Sprache" ("SpracheID", "SpracheBez") VALUES (3, 'Italiano');

INSERT INTO "Kanton" ("KantonID", "KantonBez") VALUES
    (1, 'AG'), (2, 'AI'), (3, 'AR'), (4, 'BE'), (5, 'BL'), (6, 'BS'), (7, 'FR'), (8, 'GE'),
    (9, 'GL'), (10, 'GR'), (11, 'JU'), (12, 'LU'), (13, 'NE'), (14, 'NW'), (15, 'OW'),
    (16, 'SG'), (17, 'SH'), (18, 'SO'), (19, 'SZ'), (20, 'TG'), (21, 'TI'), (22, 'UR'),
    (23, 'VD'), (24, 'VS'), (25, 'ZG'), (26, 'ZH'), (27, 'FL');

-- Jahr is the program year (the tax year + 1). 'KLV' is the health-insurance data file.
INSERT INTO "Versionsinfo" ("Kanton", "Jahr", "Version") VALUES
    ('KLV', 2022, '22.1.0'), ('KLV', 2023, '23.1.0'), ('KLV', 2024, '24.1.2'),
    ('KLV', 2025, '25.1.0'), ('KLV', 2026, '26.1.1'), ('KLV', 2027, '27.0.1'),
    ('ZH', 2026, '26.2.0'), ('BE', 2026, '26.1.4'), ('AG', 2026, '26.1.3');

COMMIT;
