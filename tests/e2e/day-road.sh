#!/usr/bin/env bash
# day-road.sh [SOURCE [BUILD]]: a dispatcher's day on a new firm, from orders to the saved plan,
# walked as a user walks it through scripts/run on a virtual display with xdotool.
# The master data and the orders are put into the new firm (vxdbtool) with sqlite3, as the
# address book, goods, vehicle, person and orders windows write them (typing them adds nothing
# to this road): three customers of the demo atlas, one goods record, the van "1A1 0007" with
# 15 Kč per km and its place of departure, its driver, and three orders typed by hand (a weight,
# no goods lines) for delivery tomorrow, as the orders window dates them. Then, in the windows:
#   "Rozvoz" (Ctrl+R), "Načíst požadavky" (F3) with the offered day (tomorrow), "Ok";
#   "Výpočet tras" (F11): the wizard with its defaults (optimal routes, the van ticked, the
#   start and end from the van), "Dokončit" (no question of the departure after it);
#   the route's last stop dragged before its first (the route measured again);
#   "Uložit rozvoz" (Ctrl+S) as a new plan.
# Pictures go to BUILD/artifacts/day-*.png. Exit status 77 (skipped): no xvfb-run, xdotool,
# sqlite3 or pdftotext.
set -euo pipefail

if [ "${1:-}" = --walk ]; then
  # The walk on the virtual display: --walk SOURCE BUILD ARTIFACTS WORK FIRM
  src=$2 build=$3 artifacts=$4 work=$5 firm=$6 log=$5/run.log
  shotprefix=day
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  shot firm

  # "Rozvoz", "Načíst požadavky": the offered day is the orders' day
  xdotool key ctrl+r
  await plan "Vexlor 3 - [Rozvoz]"
  xdotool key F3
  await reading "Načti požadavky"
  until_probe shows DateTimePicker1 "$(date -d tomorrow +%-d.%-m.%Y)"
  shot reading
  xdotool key Return
  gone "Načti požadavky"
  active "Vexlor 3 - [Rozvoz]"
  # the three orders listed ("Smazat požadavek" enabled with a request selected)
  until_probe enabled SpeedButton6
  shot requests

  # "Výpočet tras": the wizard with its defaults, page by page; the start and end of the route
  # on its page come from the van
  xdotool key F11
  await wizard "Výpočet tras"
  until_probe shows Label1 "Průvodce výpočtem tras"
  for heading in "Způsob výpočtu" "Vozidla" "Obecné nastavení tras"; do
    press Button2
    until_probe shows Label1 "$heading"
  done
  until_probe shows ComboBox1 "Habřinov"
  shot wizard-places
  for heading in "Speciální nastevení" "Dokončení"; do
    press Button2
    until_probe shows Label1 "$heading"
  done
  until_probe shows Button2 "Dokončit"
  press Button2
  gone "Výpočet tras"
  # one route of the three stops ("Smazat trasu" enabled), no other question
  until_probe enabled SpeedButton3
  until_probe idle
  active "Vexlor 3 - [Rozvoz]"
  shot route

  # the route's third stop dragged before its first with the pointer (a user's drag, paced)
  until_probe enabled ListView3
  read -r x y _ _ <<<"$said"
  row=18 first=$((y + 27))
  xdotool mousemove $((x + 50)) $((first + 2 * row)) sleep 0.3 mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool sleep 0.1 mousemove $((x + 50)) $((first + 2 * row - step * (2 * row + 6) / 10))
  done
  xdotool sleep 0.3 mouseup 1
  # the first stop is now the one dragged
  at $((x + 50)) "$first"
  focused ListView3
  until_probe text "Květinářství Lilie"
  shot dragged

  # "Uložit rozvoz": a new plan under the offered name (the delivery day)
  xdotool key ctrl+s
  await saving "Uložení rozvozu"
  press Button3
  until_firm "SELECT count(*) FROM rozvoz" 1
  xdotool key Return
  gone "Uložení rozvozu"
  until_firm "SELECT poradi || ' ' || firma FROM rozstop WHERE idtrasa > 0 ORDER BY poradi" \
    "0 Květinářství Lilie
1 Řeznictví Dvořák
2 Pekárna U Mlýna"
  active "Vexlor 3 - [Rozvoz]"
  shot saved
  finish
  exit 0
fi

for tool in xvfb-run Xvfb xdotool sqlite3 pdftotext; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: the day is not walked"; exit 77; }
done
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
build=$(cd "${2:-$src/build}" && pwd)
. "$src/tests/common/runhome.sh"
mkdir -p "$work/money"
acc="$src/tools/accfixture/accfixture.py"
python3 "$acc" make "$src/tests/data/accounting/logbook.json" "$work/money" >/dev/null
"$build/bin/acctools" setup --kind 2 --root "$work/money" >/dev/null
firm="$work/home/program/Data/Den_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Habřinov');
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, smazan) VALUES (1, 'Jan', 'Novák', 'JN', 1, 0);
INSERT INTO cars (klic, name, spz, vlastnik, druhvozidla, nosnost, nosobjem, prorozvoz, externi, vyrazeno,
  driver, iddriver, obecod, knihajizd, pocitatkm, startkm, fakturacekm)
  VALUES (7, 'Avia', '1A1 0007', 0, 'Nákladní', 3500000, 8000000, 1, 0, 0, 'JN', 1, 'Habřinov', -1, -1, 0, 15);
INSERT INTO zbozi (klic, kod, nazev) VALUES (20, 'MO-01', 'Mouka hladká');
INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES
  (11, 'Pekárna U Mlýna', 'Mlýnská 3', 'Jablonec Malinký', '78868', '-6745', '-14972'),
  (12, 'Květinářství Lilie', 'Náměstí 1', 'Bystřice pod Hájkem', '70173', '-7362', '-15783'),
  (13, 'Řeznictví Dvořák', 'Polní 8', 'Zahrádkovice', '73961', '-6067', '-15674');
INSERT INTO fa (idinex, idadf, cislo, firma, ulice, obec, psc, hmotnost, jh, g, objem, jo, datum, datumv,
  zdrzeni, svoz, rozvoz)
  SELECT -1, klic, 'OBJ-' || klic, firma, ulice, obec, psc, 120, 'kg', 120000, 0, '',
    strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '+1 day'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'),
    '1899-12-30 00:15:00', 0, 1 FROM adf;"

xvfb-run -a -s "-screen 0 1600x1000x24" bash "$src/tests/e2e/day-road.sh" --walk "$src" "$build" \
  "$artifacts" "$work" "$firm"
# the saved route: the van, its driver, measured again after the drag (metres and a time)
route=$(sqlite3 "$firm" "SELECT car, driver, m > 0, time1 > '1899-12-30 00:00:00' FROM roztrasy")
[ "$route" = "1A1 0007 Avia|JN|1|1" ] || { echo "the saved route is not the van's measured route: $route"; exit 1; }
echo "saved $artifacts/day-*.png"
