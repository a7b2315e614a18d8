-- A reading whose matches depend on one another, run after planning/firm.sql and firm.sql:
-- source 6 on 4.3.2003. Customers and goods are found in another letter case, not found
-- without their accents, found by an outside key or a name the same reading added before,
-- and the first of two goods rows of one code is taken.

INSERT INTO imex (klic, nazev, popis, pozadavky, rozvoz) VALUES (6, 'Sklad Zlín', 'Faktury ze Zlína', 1, 0);

INSERT INTO adf (klic, firma, exklic, obec) VALUES (30, 'Řeznictví Šťastný', 'A-1', 'Zlín');
INSERT INTO adf (klic, firma, exklic, obec) VALUES (31, 'Rezníctvi', NULL, 'Zlín');
INSERT INTO adf (klic, firma, exklic, obec) VALUES (32, NULL, 'a-2', 'Zlín');
INSERT INTO adf (klic, firma, exklic, obec) VALUES (33, '', '', 'Zlín');

INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (40, 'D-1', 'Dvojí', 0);
INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (41, 'd-1', 'Dvojí', 1);
INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (42, NULL, 'Bez kódu', 1);
INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (43, 'K-43', 'mražené pečivo', 0);
INSERT INTO zbozi (klic, kod, nazev, nenacitat) VALUES (44, '', '', 1);

-- Found by the outside key; by the key in another case; by the name in another case.
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (301, 6, #3/4/2003#, 'Z-301', 'A-1', 'Jiný název', 'Zlín', '76001', 10);
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (302, 6, #3/4/2003#, 'Z-302', 'A-2', 'Jiný', 'Zlín', '76001', 20);
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (303, 6, #3/4/2003#, 'Z-303', 'Z-1', 'řeznictví šťastný', 'Zlín', '76001', 30);
-- Without accents: new, and found in capitals by the next document.
INSERT INTO fa (klic, idinex, datum, cislo, firma, ulice, obec, psc, g, ico) VALUES (304, 6, #3/4/2003#, 'Z-304', 'Reznictvi Stastny', 'Dlouhá 4', 'Zlín', '76001', 40, '304');
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (305, 6, #3/4/2003#, 'Z-305', 'REZNICTVI STASTNY', 'Zlín', '76001', 50);
-- A new outside key, found again in small letters; a new key with a name added before.
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g, dic) VALUES (306, 6, #3/4/2003#, 'Z-306', 'N-5', 'Nový zákazník', 'Brno', '60200', 60, 'CZ306');
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (307, 6, #3/4/2003#, 'Z-307', 'n-5', 'Jiný zákazník', 'Brno', '60200', 70);
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (308, 6, #3/4/2003#, 'Z-308', 'N-6', 'NOVÝ ZÁKAZNÍK', 'Brno', '60200', 80);
-- Spaces count; a planning-firm customer in small letters.
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (309, 6, #3/4/2003#, 'Z-309', ' Mezery ', 'Brno', '60200', 90);
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (310, 6, #3/4/2003#, 'Z-310', 'Mezery', 'Brno', '60200', 100);
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (311, 6, #3/4/2003#, 'Z-311', 'pekárna u mlýna', 'Brno', '60200', 110);
-- Only an outside key: new, then found; neither key nor name.
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, psc, g) VALUES (312, 6, #3/4/2003#, 'Z-312', 'E-1', '', 'Praha', '11000', 120);
INSERT INTO fa (klic, idinex, datum, cislo, idexad, obec, psc, g) VALUES (313, 6, #3/4/2003#, 'Z-313', 'e-1', 'Praha', '11000', 130);
INSERT INTO fa (klic, idinex, datum, cislo, idexad, firma, obec, g) VALUES (314, 6, #3/4/2003#, 'Z-314', '', '', 'Praha', 140);
-- A name longer than the column, twice.
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (315, 6, #3/4/2003#, 'Z-315', 'Velmi dlouhý název firmy, který se do sloupce adresáře nevejde celý', 'Brno', '60200', 150);
INSERT INTO fa (klic, idinex, datum, cislo, firma, obec, psc, g) VALUES (316, 6, #3/4/2003#, 'Z-316', 'Velmi dlouhý název firmy, který se do sloupce adresáře nevejde celý', 'Brno', '60200', 160);
-- Another day.
INSERT INTO fa (klic, idinex, datum, cislo, firma, g) VALUES (317, 6, #3/5/2003#, 'Z-317', 'Zítra', 170);

-- Goods: the first row of a code, a code in another case, names of goods not to be read, new
-- goods found again by code or by name, a name in capitals, a code before a name.
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 301, 'Dvojí', 'D-1', 1, 10);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 301, '', 'd-1', 2, 20);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 301, 'bez kódu', '', 3, 30);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 302, 'Bez kódu', 'K-NEW', 4, 40);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 302, 'Nové zboží', 'NZ-1', 5, 50);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 303, 'Nové zboží', 'NZ-1', 6, 60);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 303, 'Jen název', '', 7, 70);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 304, 'JEN NÁZEV', '', 8, 80);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 304, '', 'JK-1', 9, 90);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 305, '', 'jk-1', 10, 100);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 305, 'MRAŽENÉ PEČIVO', 'X', 11, 110);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 306, 'Led', 'K-43', 12, 120);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 306, 'Led', 'k-44', 13, 130);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 307, 'Mrazene pecivo', '', 14, 140);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 308, 'mrazene PECIVO', '', 15, 150);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 309, 'Zboží s velmi dlouhým kódem', 'KÓD-DELŠÍ-NEŽ-PADESÁT-ZNAKŮ-0123456789-0123456789-0123456789', 16, 160);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 310, 'Zboží s velmi dlouhým kódem', 'KÓD-DELŠÍ-NEŽ-PADESÁT-ZNAKŮ-0123456789-0123456789-0123456789', 17, 170);
INSERT INTO fapol (idinex, idfa, text1, idkod, mn, g) VALUES (6, 313, 'led', '', 18, 180);
