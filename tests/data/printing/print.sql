-- Rows of the printing tests, run on the planning firm after planning/firm.sql and plans.sql:
-- the firm record, a third vehicle, waybills and service records of March 2003, and
-- distribution 7 of 5.3.2003 with two routes, stops, goods lines and their documents.

INSERT INTO firma (nazev, ulice, psc, obec, tel, email, psc2, obec2)
  VALUES ('Dopravní firma Vexlor', 'Nádražní 1', '602 00', 'Brno', '+420 500 600 700', 'info@vexlor.test', '603 00', 'Brno 3');

INSERT INTO cars (klic, name, spz, druhvozidla, druhpaliva, prumers, nosnost, prorozvoz, externi, vyrazeno)
  VALUES (12, 'Tatra', '3T4 5678', 'N3', 'Nafta', 30, 12000000, 1, 1, 0);

-- Waybills: 101 at 10:00 on the period's last day, 102 inside, 103 after, 104 before it.
INSERT INTO putovky (klic, idcar, cislo, datum, den, mesic, rok, spz, znacka, driver, zakaznik, startkm, endkm, rozdil, uznano, trasa, ucel, soukroma, svozikem)
  VALUES (101, 1, 'P-0001', #3/5/2003 10:00:00#, 5, 3, 2003, '1B2 3456', 'Avia', 'JN', 'Pekárna U Mlýna', 1000, 1120, 120, 120, 'Brno - Zlín', 'Rozvoz', 0, 0);
INSERT INTO putovky (klic, idcar, cislo, datum, den, mesic, rok, spz, znacka, driver, zakaznik, startkm, endkm, rozdil, uznano, trasa, ucel, soukroma, svozikem)
  VALUES (102, 1, 'P-0002', #3/4/2003 08:00:00#, 4, 3, 2003, '1B2 3456', 'Avia', 'PS', 'Květinářství Lilie', 1120, 1200, 80, 80, 'Brno', 'Nákup', 0, 0);
INSERT INTO putovky (klic, idcar, cislo, datum, den, mesic, rok, spz, znacka, driver, zakaznik, startkm, endkm, rozdil, uznano, trasa, ucel, soukroma, svozikem)
  VALUES (103, 12, 'P-0003', #4/2/2003 07:00:00#, 2, 4, 2003, '3T4 5678', 'Tatra', 'JN', 'Pekárna U Mlýna', 5000, 5300, 300, 300, 'Brno - Praha', 'Rozvoz', 0, 0);
INSERT INTO putovky (klic, idcar, cislo, datum, den, mesic, rok, spz, znacka, driver, zakaznik, startkm, endkm, rozdil, uznano, trasa, ucel, soukroma, svozikem)
  VALUES (104, 12, 'P-0004', #2/20/2003 07:00:00#, 20, 2, 2003, '3T4 5678', 'Tatra', 'PS', 'Květinářství Lilie', 4800, 5000, 200, 200, 'Brno - Jihlava', 'Rozvoz', 0, 0);

-- Service records of vehicles (car -1): vehicle 12 has a service and an open record in March,
-- a service in April; vehicle 1 a service in March; 205 is a person record.
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (201, 12, -1, -1, 1, #3/3/2003 09:30:00#, 'Výměna oleje', 5100, 0, 2500.5, 'Servis');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (202, 12, -1, 0, 0, #3/5/2003 14:00:00#, 'Kontrola brzd', 5150, 0, 800, 'Kontrola');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (203, 12, -1, -1, 1, #4/10/2003#, 'Pneumatiky', 5400, 0, 12000, 'Servis');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (204, 1, -1, -1, 1, #3/2/2003#, 'Výměna filtru', 1050, 0, 600, 'Servis');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (205, 12, 0, -1, 1, #3/3/2003#, 'Lékařská prohlídka', 0, 0, 400, 'Osoba');

INSERT INTO rozvoz (klic, nazev, popis, datvyt) VALUES (7, 'Středa', ' ', #3/5/2003 10:00:00#);
INSERT INTO rozvoz (klic, nazev, popis, datvyt) VALUES (8, 'Čtvrtek', ' ', #3/6/2003#);

INSERT INTO roztrasy (klic, idrozvoz, name, car, idcar, driver, iddriver, mistood, mistodo, m, skutm, g, carg, objem, time1, timeodjezdu, zdrzeni)
  VALUES (70, 7, 'Trasa Sever', '1B2 3456 Avia', 1, 'JN', 1, 'Brno', 'Brno', 12000, 12500, 25000, 3500000, 10, 0.1, 0.3, 0.01);
INSERT INTO roztrasy (klic, idrozvoz, name, car, idcar, driver, iddriver, mistood, mistodo, m, skutm, g, carg, objem, time1, timeodjezdu, zdrzeni)
  VALUES (71, 7, 'Trasa Jih', '3T4 5678 Tatra', 12, 'PS', 2, 'Brno', 'Blansko', 30000, 31000, 5000, 12000000, 4, 0.2, 0.25, 0.02);
INSERT INTO roztrasy (klic, idrozvoz, name, car, idcar, driver, iddriver, mistood, mistodo, m, skutm, g, carg, objem, time1, timeodjezdu, zdrzeni)
  VALUES (72, 8, 'Trasa Čtvrtek', '1B2 3456 Avia', 1, 'JN', 1, 'Brno', 'Brno', 8000, 8000, 0, 3500000, 0, 0.1, 0.3, 0);

-- Stops 700 to 702 on routes, numbered from 0 within their route as the program stores them;
-- 703 is an unassigned request.
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (700, 7, 70, 12, 900, 'OBJ-900', 'Pekárna U Mlýna', 'Brno', 'Mlýnská 5', '602 00', 0, 15000, 1500, 0, 1, 0.5, 'Zadní vchod', #3/4/2003#);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (701, 7, 70, 13, 901, 'OBJ-901', 'Květinářství Lilie', 'Brno', 'Květná 2', '602 00', 1, 10000, 900, 1, 1, 0.6, ' ', #3/4/2003#);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (702, 7, 71, 12, 902, 'OBJ-902', 'Pekárna U Mlýna', 'Blansko', 'Dlouhá 8', '678 01', 0, 5000, 700, 0, 2, 0.7, ' ', #3/4/2003#);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (703, 7, 0, 13, 903, 'OBJ-903', 'Květinářství Lilie', 'Vyškov', 'Polní 3', '682 01', 0, 2000, 300, 0, 3, 0.8, ' ', #3/4/2003#);

INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex) VALUES (900, 'OBJ-900', 'Pekárna U Mlýna', 'Mlýnská 5', 'Brno', '602 00', #3/4/2003#, -1);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex) VALUES (901, 'OBJ-901', 'Květinářství Lilie', 'Květná 2', 'Brno', '602 00', #3/4/2003#, -1);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex) VALUES (902, 'OBJ-902', 'Pekárna U Mlýna', 'Dlouhá 8', 'Blansko', '678 01', #3/4/2003#, -1);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex) VALUES (903, 'OBJ-903', 'Květinářství Lilie', 'Polní 3', 'Vyškov', '682 01', #3/4/2003#, -1);

INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (800, 7, 70, 700, 900, 'Mražené pečivo', 10, 10000);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (801, 7, 70, 700, 900, 'Chléb', 5, 5000);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (802, 7, 70, 701, 901, 'Mražené pečivo', 10, 10000);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (803, 7, 71, 702, 902, 'Mražené pečivo', 5, 5000);
INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (804, 7, 0, 703, 903, 'Mražené pečivo', 2, 2000);

UPDATE zbozi SET baleno = 12, baleno2 = 48 WHERE klic = 20;

INSERT INTO imex (klic, nazev, popis, od, do) VALUES (5, 'Přenos objednávek', 'Objednávky z e-shopu', 'eshop', 'Vexlor');
