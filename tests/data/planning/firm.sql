-- Master data and restriction links of the planning tests' firm; run after "vxdbtool create".
-- One statement per line group, each ending with ";" at the end of a line.

INSERT INTO nazvyomezeni (klic, nazev) VALUES (3, 'Chlazení');
INSERT INTO nazvyomezeni (klic, nazev) VALUES (7, 'Hydraulické čelo');
INSERT INTO nazvyomezeni (klic, nazev) VALUES (8, 'Nebezpečný náklad');
INSERT INTO nazvyomezeni (klic, nazev) VALUES (9, 'Centrum města');

INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, smazan) VALUES (1, 'Jan', 'Novák', 'JN', 1, 0);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, smazan) VALUES (2, 'Petr', 'Svoboda', 'PS', 1, 0);

INSERT INTO cars (klic, name, spz, nosnost, nosobjem, prorozvoz, externi, vyrazeno, driver, iddriver)
  VALUES (1, 'Avia', '1B2 3456', 3500000, 8000000, 1, 0, 0, 'JN', 1);
INSERT INTO cars (klic, name, spz, nosnost, nosobjem, prorozvoz, externi, vyrazeno, driver, iddriver)
  VALUES (2, 'Iveco', '2C3 4567', 7000000, 16000000, 1, 0, 0, 'PS', 2);

INSERT INTO adf (klic, firma, obec) VALUES (12, 'Pekárna U Mlýna', 'Brno');
INSERT INTO adf (klic, firma, obec) VALUES (13, 'Květinářství Lilie', 'Brno');
INSERT INTO zbozi (klic, kod, nazev) VALUES (20, 'MR-01', 'Mražené pečivo');

-- Vehicle 1 (type 2): codes 4 and 9; code 4 has no name (links are not checked against names).
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (1, 2, 4);
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (1, 2, 9);
-- Address-book firm 12 (type 3): code 8; firm 13 has none.
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (12, 3, 8);
-- Stored stop 12 (type 0), the same key as the firm: codes 3 and 7.
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (12, 0, 3);
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (12, 0, 7);
-- Stored route 5 (type 1): code 9.
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (5, 1, 9);
-- Goods 20 (type 4): codes 7 and 8.
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (20, 4, 7);
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (20, 4, 8);
