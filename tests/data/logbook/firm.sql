-- Vehicles and persons of the log-book tests' firm; run on a new firm database.
-- One statement per line group, each ending with ";" at the end of a line.

-- Vehicles: three active (vyrazeno 0, empty, 0), one retired.
INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd) VALUES (7, 'Avia', '1A1 0007', 0, -1);
INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd) VALUES (3, 'Tatra', '2B2 0003', -1, 0);
INSERT INTO cars (klic, name, spz, knihajizd) VALUES (12, 'Iveco', '3C3 0012', 0);
INSERT INTO cars (klic, name, spz, vyrazeno, knihajizd) VALUES (15, 'Škoda', '4D4 0015', 0, 0);

-- Persons: a driver and customer, one without any role, one with the role "ostatni" only, a
-- driver whose nickname holds an apostrophe, a crew member and mechanic, and a retired driver
-- and mechanic.
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, zavoznik, mechanik, zakaznik, ostatni, smazan)
  VALUES (1, 'Jan', 'Novák', 'Novák', -1, 0, 0, -1, 0, 0);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, smazan) VALUES (2, 'Petr', 'Bezroly', 'Bez role', 0);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, zavoznik, mechanik, zakaznik, ostatni)
  VALUES (3, 'Eva', 'Jiná', 'Jen ostatní', 0, 0, 0, 0, -1);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, smazan) VALUES (4, 'Sean', 'O''Brien', 'O''Brien', -1, 0);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, zavoznik, mechanik, smazan)
  VALUES (6, 'Karel', 'Mach', 'Mach', 0, -1, -1, 0);
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, mechanik, smazan) VALUES (5, 'Josef', 'Starý', 'Starý', -1, -1, -1);
