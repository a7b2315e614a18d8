-- Documents of the reading tests, run after planning/firm.sql (address book 12 "Pekárna U Mlýna"
-- and 13, goods 20 "MR-01"). Sources: 3 collections ("Sklad Brno"), 4 not bringing requests,
-- 5 bringing requests (hidden by a test), -1 the orders window.

INSERT INTO imex (klic, nazev, popis, pozadavky, rozvoz) VALUES (3, 'Sklad Brno', 'Faktury ze skladu', 1, 1);
INSERT INTO imex (klic, nazev, popis, pozadavky, rozvoz) VALUES (4, 'Ceník', 'Jen zboží', 0, 0);
INSERT INTO imex (klic, nazev, popis, pozadavky, rozvoz) VALUES (5, 'Pobočka', 'Objednávky pobočky', 1, 0);

INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (21, 'LED', 'Led', 1);

-- Source 3 on 2.3.2003: outside key unknown, firm name in another case (found by name).
INSERT INTO fa (klic, idinex, datum, timeod, timedo, zdrzeni, cislo, idexad, firma, ulice, obec, psc, kccelkem, hotovost, g, ico, dic)
  VALUES (101, 3, #3/2/2003#, #12/30/1899 8:00:00#, #12/30/1899 10:00:00#, #12/30/1899 0:20:00#, 'F-101', 'EX-77', 'PEKÁRNA U MLÝNA', 'Mlýnská 1', 'Brno', '60200', 1250.5, 1, 4000, '111', 'CZ111');
-- A new customer with a postal code of the municipality file.
INSERT INTO fa (klic, idinex, datum, timeod, timedo, cislo, idexad, firma, ulice, obec, psc, kccelkem, hotovost, g, ico, dic)
  VALUES (102, 3, #3/2/2003#, #12/30/1899 12:00:00#, #12/30/1899 14:00:00#, 'F-102', 'EX-99', 'Nová firma', 'Nová 2', 'Brno', '60200', 99, 0, 1500, '222', 'CZ222');
-- No end time: the filter lets it last to 23:59:59; the request keeps 0:00:00.
INSERT INTO fa (klic, idinex, datum, timeod, cislo, firma, obec, psc, g)
  VALUES (103, 3, #3/2/2003#, #12/30/1899 18:00:00#, 'F-103', 'Květinářství Lilie', 'Brno', '60200', 800);
-- Neither outside key nor firm name.
INSERT INTO fa (klic, idinex, datum, cislo, obec, psc, g)
  VALUES (104, 3, #3/2/2003#, 'F-104', 'Zlín', '76001', 0);
-- Other days.
INSERT INTO fa (klic, idinex, datum, cislo, firma) VALUES (105, 3, #3/1/2003#, 'F-105', 'Včerejší');
INSERT INTO fa (klic, idinex, datum, cislo, firma) VALUES (106, 3, #3/3/2003#, 'F-106', 'Zítřejší');
-- Source 5 and the orders window on the same day.
INSERT INTO fa (klic, idinex, datum, cislo, firma) VALUES (107, 5, #3/2/2003#, 'P-107', 'Pobočka Jih');
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, ulice, obec, psc, g)
  VALUES (201, -1, #3/2/2003#, 'O-201', '', 'Objednávka Novák', 'Polní 5', 'Brno', '60200', 300);
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g)
  VALUES (202, -1, #3/2/2003#, 'O-202', 'Objednávka Zlín', 'Zlín', '76001', 200);

-- Lines: known goods by code, new goods, goods not to be read, a line with neither code nor name,
-- a known name with an unknown code.
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g, gjednotka, objem, mjo, idtypo) VALUES (3, 101, 'Mražené pečivo', 'MR-01', 2, 3000, 1500, 40, 'dm3', 1);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g, gjednotka, objem, mjo, idtypo) VALUES (3, 101, 'Chléb', 'CH-1', 4, 1000, 250, 12.5, 'dm3', 0);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g, gjednotka, objem, mjo, idtypo) VALUES (3, 101, 'Led', 'LED', 1, 0, 0, 0, '', 0);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn) VALUES (3, 101, '', '', 1);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (3, 102, 'mražené PEČIVO', 'X-9', 3, 1500);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (3, 103, 'Růže', 'R-1', 10, 800);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (-1, 201, 'Chléb', 'CH-1', 1, 300);
