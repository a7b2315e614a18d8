-- Service records and trips of the log-book tests' cost and statistics pages; run after
-- firm.sql on the same firm. One statement per line group, each ending with ";" at a line end.

-- A vehicle with yearly fees of 1000 Kč in all (road tax, vignette, two insurances).
INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd, sida, dazn, zapo, hapo)
  VALUES (20, 'Ford', '2B3 4567', 0, -1, 400, 100, 300, 200);

-- Vehicle 7: two done services, one planned, one closed plan, and a person's record that holds
-- the vehicle's key (car 0).
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (101, 7, -1, -1, 0, #3/5/2023#, 'Výměna oleje', 12345, 1234.5, 1000.25, 'Olej');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (102, 7, -1, -1, 0, #4/10/2023#, 'Brzdy', 12800, 1250, 234.25, 'Práce');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (103, 7, -1, 0, 0, #6/1/2023#, 'Pneumatiky na zimu', 15000, 1300, 500, 'Pneumatiky');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (104, 7, -1, 0, 1, #2/1/2023#, 'Uzavřený plán', 10000, 1000, 50, '');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (105, 7, 0, -1, 0, #3/3/2023#, 'Mzda jiné osoby', 0, 0, 77, 'Mzdy');

-- The driver "Novák" (klic 1): a done cost and a planned one.
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (106, 1, 0, -1, 0, #1/31/2023#, 'Mzda leden', 0, 0, 30000, 'Mzdy');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (107, 1, 0, 0, 0, #12/31/2023#, 'Školení', 0, 0, 2500, 'Ostatní');

-- Vehicle 20's service: done in March 2023 (counts), planned in March, done in March 2022, a
-- person's record with its key, and a closed plan (none of these count).
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (201, 20, -1, -1, 0, #3/10/2023#, 'Servis', 0, 0, 500, 'Práce');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (202, 20, -1, 0, 0, #3/15/2023#, 'Plán', 0, 0, 300, '');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (203, 20, -1, -1, 0, #3/10/2022#, 'Loni', 0, 0, 200, '');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (204, 20, 0, -1, 0, #3/12/2023#, 'Osoba', 0, 0, 50, '');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (205, 20, -1, 0, 1, #3/20/2023#, 'Uzavřený', 0, 0, 40, '');

-- Vehicle 20's trips: March 2023 in two trips of 400 km and 30 l in all, the second dated in
-- June (its mesic and rok say March); April 300 km for 1000 Kč; May 100 km for 7 Kč and 7 l;
-- March 2022 (another year).
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (20, 3, 2023, #3/2/2023#, 150, 140, 10, 300);
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (20, 3, 2023, #6/20/2023#, 250, 250, 20, 600);
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (20, 4, 2023, #4/7/2023#, 300, 300, 25, 1000);
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (20, 5, 2023, #5/9/2023#, 100, 90, 7, 7);
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (20, 3, 2022, #3/9/2022#, 999, 999, 99, 999);

-- Vehicles 12 and 15 drove in 2023 too.
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (12, 1, 2023, #1/9/2023#, 120, 120, 12, 420);
INSERT INTO putovky (idcar, mesic, rok, datum, rozdil, uznano, phml, phmkc)
  VALUES (15, 2, 2023, #2/9/2023#, 80, 80, 6, 210);
