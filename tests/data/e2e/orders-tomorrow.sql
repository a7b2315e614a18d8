-- Three customers of the demo atlas and their orders typed by hand in the orders window for
-- delivery tomorrow (a weight, no goods lines), as the orders window dates them.
INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES
  (11, 'Pekárna U Mlýna', 'Mlýnská 3', 'Jablonec Malinký', '78868', '-6745', '-14972'),
  (12, 'Květinářství Lilie', 'Náměstí 1', 'Bystřice pod Hájkem', '70173', '-7362', '-15783'),
  (13, 'Řeznictví Dvořák', 'Polní 8', 'Zahrádkovice', '73961', '-6067', '-15674');
INSERT INTO fa (idinex, idadf, cislo, firma, ulice, obec, psc, hmotnost, jh, g, objem, jo, datum, datumv,
  zdrzeni, svoz, rozvoz)
  SELECT -1, klic, 'OBJ-' || klic, firma, ulice, obec, psc, 120, 'kg', 120000, 0, '',
    strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '+1 day'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'),
    '1899-12-30 00:15:00', 0, 1 FROM adf;
