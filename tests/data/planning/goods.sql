-- Goods of the goods-line tests, run after "firm.sql": names and bar codes that sort in different
-- orders, and the units chain bal -> DM3 -> CM3 (5 dm3 in one bal).
INSERT INTO zbozi (klic, kod, kod2, nazev, g, mj, objem, mjo, idtypo) VALUES (40, 'GD-40', '8594000000403', 'Cukr krystal', 1, 'kg', 1, 'dm3', 2);
INSERT INTO zbozi (klic, kod, kod2, nazev, g, mj, objem, mjo, idtypo) VALUES (41, 'GD-41', '8594000000106', 'Čaj černý', 100, 'g', 300, 'cm3', 0);
INSERT INTO zbozi (klic, kod, kod2, nazev, g, mj, objem, mjo, idtypo) VALUES (42, 'GD-42', '8594000000205', 'Hrách žlutý', 4, 'kg', 5, 'DM3', 3);
INSERT INTO zbozi (klic, kod, kod2, nazev, g, mj, objem, mjo, idtypo) VALUES (43, 'GD-43', '8594000000007', 'Chmel', 0.5, 'kg', 2, 'bal', 0);
INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (1, 0, 'CM3', 1);
INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (2, 1, 'DM3', 1000);
INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (3, 2, 'bal', 5);
