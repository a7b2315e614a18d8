-- Routes of distribution 2 with their stops and goods lines, for the group and sub-detail
-- layouts (on top of tests/data/planning/firm.sql and plans.sql).
UPDATE roztrasy SET name = 'Trasa A' WHERE klic = 5;
UPDATE roztrasy SET name = 'Trasa B' WHERE klic = 6;
UPDATE rozstop SET idtrasa = 5, poradi = 1, cislo = 'F101' WHERE klic = 12;
UPDATE rozstop SET idtrasa = 5, poradi = 2, cislo = 'F102' WHERE klic = 13;
UPDATE rozstop SET idtrasa = 6, poradi = 1, cislo = 'F103' WHERE klic = 14;
UPDATE fapol SET idtrasa = 5, idstop = 12, text1 = 'Chleba', mn = 2, g = 1200 WHERE klic = 30;
UPDATE fapol SET idtrasa = 5, idstop = 12, text1 = 'Rohliky', mn = 30, g = 600 WHERE klic = 31;
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, text1, mn, g) VALUES (33, 2, 5, 13, 'Ruze', 10, 900);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, text1, mn, g) VALUES (34, 2, 6, 14, 'Kolace', 4, 2050);
