-- Stored plans of the plans-dialog tests; run on the planning firm after firm.sql.
-- Plan 2 has routes, stops, goods lines and restriction links; plan 3 has one route, one stop
-- and one goods line, which stay when plan 2 is deleted.

INSERT INTO rozvoz (klic, nazev, popis, datvyt, casvyt, datzmen, caszmen)
  VALUES (1, 'Březen 2025', ' ', #3/10/2025#, #12/30/1899 08:15:00#, #3/12/2025#, #12/30/1899 09:00:00#);
INSERT INTO rozvoz (klic, nazev, popis, datvyt, casvyt, datzmen, caszmen)
  VALUES (2, 'Březen 2026', 'Velkoobchod', #3/2/2026#, #12/30/1899 07:30:00#, #4/1/2026#, #12/30/1899 16:45:10#);
INSERT INTO rozvoz (klic, nazev, popis, datvyt, casvyt, datzmen, caszmen)
  VALUES (3, 'Duben 2026', ' ', #4/7/2026#, #12/30/1899 06:00:00#, #3/20/2026#, #12/30/1899 11:11:11#);
INSERT INTO rozvoz (klic, nazev, popis, datvyt, casvyt, datzmen, caszmen)
  VALUES (4, 'Leden 2026', ' ', #1/15/2026#, #12/30/1899 10:00:00#, #1/16/2026#, #12/30/1899 10:05:00#);

INSERT INTO roztrasy (klic, idrozvoz) VALUES (5, 2);
INSERT INTO roztrasy (klic, idrozvoz) VALUES (6, 2);
INSERT INTO roztrasy (klic, idrozvoz) VALUES (7, 3);
INSERT INTO rozstop (klic, idrozvoz, firma) VALUES (12, 2, 'Pekárna U Mlýna');
INSERT INTO rozstop (klic, idrozvoz, firma) VALUES (13, 2, 'Květinářství Lilie');
INSERT INTO rozstop (klic, idrozvoz, firma) VALUES (14, 2, 'Pekárna U Mlýna');
INSERT INTO rozstop (klic, idrozvoz, firma) VALUES (15, 3, 'Květinářství Lilie');
INSERT INTO fapol (klic, idrozvoz) VALUES (30, 2);
INSERT INTO fapol (klic, idrozvoz) VALUES (31, 2);
INSERT INTO fapol (klic, idrozvoz) VALUES (32, 3);
