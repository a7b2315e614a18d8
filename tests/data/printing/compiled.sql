-- Rows of the compiled-report tests, run after print.sql: route 73 of distribution 7 without a
-- vehicle of the register, with stop 704 and its goods line; two number series and documents
-- around the period 5.3.2003 to 7.3.2003 (one at 10:00 on its last day).

INSERT INTO roztrasy (klic, idrozvoz, name, car, idcar, driver, iddriver, mistood, mistodo, m, skutm, g, carg, objem, time1, timeodjezdu, zdrzeni)
  VALUES (73, 7, 'Trasa Západ', ' ', 0, 'KV', 3, 'Brno', 'Brno', 5000, 5000, 3000, 0, 1, 0.1, 0.4, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (704, 7, 73, 12, 904, 'OBJ-904', 'Pekárna U Mlýna', 'Rosice', 'Brněnská 1', '665 01', 1, 3000, 400, 0, 1, 0.5, ' ', #3/4/2003#);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (805, 7, 73, 704, 904, 'Chléb', 3, 3000);

INSERT INTO cisrady (klic, pred, cislo, popis, idtyp) VALUES (1, 'FV', '1', 'Faktury vydané', 1);
INSERT INTO cisrady (klic, pred, cislo, popis, idtyp) VALUES (2, 'DL', '1', 'Dodací listy', 1);

INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, idcisrad) VALUES (910, 'FV-910', 'Pekárna U Mlýna', 'Mlýnská 5', 'Brno', '602 00', #3/5/2003#, -1, 1);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, idcisrad) VALUES (911, 'DL-911', 'Květinářství Lilie', 'Květná 2', 'Brno', '602 00', #3/7/2003 10:00:00#, -1, 2);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, idcisrad) VALUES (912, 'FV-912', 'Pekárna U Mlýna', 'Dlouhá 8', 'Blansko', '678 01', #3/8/2003#, -1, 1);
