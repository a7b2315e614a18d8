-- A stored plan for the load tests; run on the planning firm after firm.sql.
-- Plan 20: route 40 "Trasa A" with three stops stored out of order (poradi 2, 0, 1), route 41
-- "Trasa B" with one stop, and two unassigned requests. Stop 61 has the goods lines A, B, C
-- (keys 80, 81, 82), request 65 the line D. Documents 701 and 702 exist in fa.

INSERT INTO rozvoz (klic, nazev, datumimportu, znamenkoimportu, poleimportu)
  VALUES (20, 'Plán k načtení', '1.12.2026', '>=', 'datum');
INSERT INTO fa (klic, cislo) VALUES (701, 'D701');
INSERT INTO fa (klic, cislo) VALUES (702, 'D702');

INSERT INTO roztrasy (klic, idrozvoz, idchecked, name, car, idcar, mistood, idxod, idyod, pscod,
    mistodo, idxdo, idydo, pscdo, iddriver, driver, iddriver1, driver1, m, skutm, time1, timeodjezdu,
    g, carg, caro, objem, zdrzeni, itinerar, kesmazani)
  VALUES (40, 20, 1, 'Trasa A', '1B2 3456 Avia', 1, 'Brno', '1000', '2000', '602 00',
    'Znojmo', '1100', '2100', '669 02', 1, 'JN', 2, 'PS', 84250, 90000, #12/30/1899 02:15:10#,
    #12/30/1899 06:30:00#, 6000, 3500000, 8000000, 60.5, #12/31/1899 01:30:00#, 'Brno', 0);
INSERT INTO roztrasy (klic, idrozvoz, idchecked, name, car, m, g, timeodjezdu, zdrzeni, kesmazani)
  VALUES (41, 20, 0, 'Trasa B', '2C3 4567 Iveco', 1200, 2500, #12/30/1899 07:00:00#,
    #12/30/1899 00:15:00#, 0);

INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, namemap, idx, idy, g, objem, psc,
    roz, ulice, idadf, exadf, iddoklad, cislo, zdrzeni, otpo, otne, time2, timeod, timedo,
    timevlozka, pasmo, pozn, datporizeni, datrozvozu, datdokonceni, cisloobjednavky, cislosmlouvy,
    namemapod, idxod, idyod, kccelkem, zplatby, kesmazani)
  VALUES (61, 20, 40, 0, 'Pekárna U Mlýna', 'Brno', 'Brno-střed', '1500', '2500', 1000, 10,
    '602 00', 0, 'Hlavní 1', 12, 'EX12', 701, 'D701', #12/30/1899 00:20:00#, 'Po', 'Ne',
    #12/30/1899 00:40:00#, #12/30/1899 08:00:00#, #12/30/1899 10:00:00#, #12/30/1899 00:05:00#,
    'A', 'Zadní vchod', #12/1/2026#, #12/2/2026 06:00:00#, #1/1/2000#, 'OBJ-1', 'SML-1',
    'Sklad', '1000', '2000', 1234.5, 2, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, idx, idy, g, objem, zdrzeni,
    timedo, kesmazani)
  VALUES (60, 20, 40, 2, 'Cukrárna Alena', 'Brno', '1510', '2510', 3000, 30,
    #12/30/1899 00:15:00#, #12/30/1899 23:59:00#, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, g, objem, zdrzeni, kesmazani)
  VALUES (62, 20, 40, 1, 'Lékárna U Anděla', 'Brno', 2000, 20, #12/31/1899 00:55:00#, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, idx, idy, g, objem, zdrzeni,
    timedo, kesmazani)
  VALUES (63, 20, 41, 0, 'Trafika', 'Znojmo', '1600', '2600', 2500, 25, #12/30/1899 00:15:00#,
    #12/30/1899 23:59:00#, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, idx, idy, g, iddoklad, zdrzeni,
    timedo, kesmazani)
  VALUES (64, 20, 0, 1, 'Papírnictví', 'Znojmo', '1700', '2700', 700, 0, #12/30/1899 00:15:00#,
    #12/30/1899 23:59:00#, 0);
INSERT INTO rozstop (klic, idrozvoz, idtrasa, poradi, firma, name, idx, idy, g, iddoklad, zdrzeni,
    timedo, kesmazani)
  VALUES (65, 20, 0, 0, 'Květinářství Lilie', 'Znojmo', '1800', '2800', 250, 702,
    #12/30/1899 00:15:00#, #12/30/1899 23:59:00#, 0);

INSERT INTO fapol (klic, idrozvoz, idstop, idtrasa, text1, mn, g, mj, gjednotka, idfa, objem, mjo,
    idtypo, kesmazani)
  VALUES (80, 20, 61, 40, 'A', 4, 1234.5, 'kg', 0.5, 701, 2, 'DM3', 4, 0);
INSERT INTO fapol (klic, idrozvoz, idstop, idtrasa, text1, mn, g, mj, gjednotka, idfa, objem, mjo,
    idtypo, kesmazani)
  VALUES (81, 20, 61, 40, 'B', 50, 2.5, 'bal', 0, 701, 0, 'CM3', 0, 0);
INSERT INTO fapol (klic, idrozvoz, idstop, idtrasa, text1, mn, g, mj, gjednotka, idfa, objem, mjo,
    idtypo, kesmazani)
  VALUES (82, 20, 61, 40, 'C', 1, 1000000, 't', 1, 701, 3, 'M3', 0, 0);
INSERT INTO fapol (klic, idrozvoz, idstop, idtrasa, text1, mn, g, mj, idfa, kesmazani)
  VALUES (83, 20, 65, 0, 'D', 10, 250, 'g', 702, 0);

INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (40, 1, 9);
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (61, 0, 3);
INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (61, 0, 7);
