#!/usr/bin/env bash
# day-road.sh [SOURCE [BUILD]]: a dispatcher's day on a new firm, from orders to the invoice,
# walked as a user walks it through scripts/run on a virtual display with xdotool.
# The master data and the orders are put into the new firm (vxdbtool) with sqlite3, as the
# address book, goods, vehicle, person and orders windows write them (typing them adds nothing
# to this road): three customers of the demo atlas, one goods record, the van "1A1 0007" with
# 15 Kč per km and its place of departure, its driver, and three orders typed by hand (a weight,
# no goods lines) for delivery tomorrow, as the orders window dates them. Then, in the windows:
#   "Rozvoz" (Ctrl+R), "Načíst požadavky" (F3) with the offered day (tomorrow), "Ok";
#   "Výpočet tras" (F11): the wizard with its defaults (optimal routes, the van ticked, the
#   start and end from the van), "Dokončit" (no question of the departure after it);
#   the route's last stop dragged before its first with the pointer (the new order is saved);
#   "Uložit rozvoz" (Ctrl+S) as a new plan;
#   "Tisk..." (no save question), "Plán rozvozu zboží - podrobně", "Tisk", the preview's print
#   button, "Tisk do souboru (PDF)": pdftotext shows the van, the driver, the km and the stops in
#   the dragged order;
#   "Jízdy" (Ctrl+J), the windows restored and moved apart with the pointer, the route's row
#   dragged onto the van's node: the trip dialog, "Ok": a trip of the route's km priced at
#   km × 15 Kč;
#   "Fakturace" of the van's trips into a stand-in Money S3 agenda (accfixture.py, acctools):
#   the agenda's item is the trip's price, the invoice that price with 21 % VAT.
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
  route_wizard "Způsob výpočtu" "Vozidla" "Obecné nastavení tras"
  until_probe shows ComboBox1 "Habřinov"
  shot wizard-places
  route_wizard "Speciální nastevení" "Dokončení"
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
  save_new_plan
  until_firm "SELECT poradi || ' ' || firma FROM rozstop WHERE idtrasa > 0 ORDER BY poradi" \
    "0 Květinářství Lilie
1 Řeznictví Dvořák
2 Pekárna U Mlýna"
  active "Vexlor 3 - [Rozvoz]"
  shot saved

  # "Tisk...": the stored plan prints without a question; "Plán rozvozu zboží - podrobně" found
  # by typing its name in the list, "Tisk", the preview's print button, "Tisk do souboru (PDF)"
  press SpeedButton15
  await dialog "Tisk"
  press TreeView1
  focused TreeView1
  xdotool key Home
  ask typein "Plán rozvozu zboží - p" || fail "$said"
  until_probe text "Plán rozvozu zboží - podrobně"
  shot print-dialog
  press Button2
  # the preview opens beside the print dialog, which keeps the keyboard: only clicked
  preview=$(window "Tisk - Vexlor")
  shot preview
  click "$preview" 671 18
  another printer "Tisk" "$dialog"
  # the output file box: the row under "Typ"
  click "$printer" 235 118
  focused filename
  xdotool key ctrl+a
  typein "$work/ridic.pdf"
  xdotool key Return
  until_pdf "$work/ridic.pdf"
  gone "Tisk - Vexlor"
  active "Vexlor 3 - [Rozvoz]"

  # "Jízdy" beside "Rozvoz"
  logbook_beside_plan
  shot side-by-side

  # the route's row dragged onto the van's node: the trip dialog of the route, "Ok"
  drop_route 1
  await trip "Jízda"
  shot trip
  press Button2
  gone "Jízda"
  until_firm "SELECT idcar, text1 FROM putovky" "7|Nová trasa 1"
  active "Vexlor 3"

  # "Fakturace" of the van's trips: the wizard, the agenda of the tool library, "Dokončit"
  at $((tx + 90)) $((ty + 26))
  focused TreeView1
  until_probe text "1A1 0007"
  invoice_trips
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
INSERT INTO zbozi (klic, kod, nazev) VALUES (20, 'MO-01', 'Mouka hladká');"
sqlite3 "$firm" <"$src/tests/data/e2e/orders-tomorrow.sql"

xvfb-run -a -s "-screen 0 1600x1000x24" bash "$src/tests/e2e/day-road.sh" --walk "$src" "$build" \
  "$artifacts" "$work" "$firm"
# the saved route: the van, its driver, measured again after the drag (metres and a time)
route=$(sqlite3 "$firm" "SELECT car, driver, m > 0, time1 > '1899-12-30 00:00:00' FROM roztrasy")
[ "$route" = "1A1 0007 Avia|JN|1|1" ] || { echo "the saved route is not the van's measured route: $route"; exit 1; }
# the driver's sheet: the van, its driver, the km and the stops in the dragged order
sheet=$(pdftotext -layout "$work/ridic.pdf" -)
km=$(sqlite3 "$firm" "SELECT replace(printf('%.1f', m / 1000.0), '.', ',') FROM roztrasy")
for want in "Plán rozvozu se zbožím - podrobný" "Auto: *1A1 0007 Avia" "Řidič: *JN" "Délka: *$km km" \
  "OBJ-12 *Květinářství Lilie *Náměstí 1 *Bystřice pod Hájkem" "OBJ-13 *Řeznictví Dvořák" "OBJ-11 *Pekárna U Mlýna"; do
  grep -q -- "$want" <<<"$sheet" || { echo "the driver's sheet does not show $want:"; echo "$sheet"; exit 1; }
done
[ "$(grep -n "OBJ-1" <<<"$sheet" | cut -d: -f2 | grep -o "OBJ-1." | tr '\n' ' ')" = "OBJ-12 OBJ-13 OBJ-11 " ] ||
  { echo "the driver's sheet's stops are not in the dragged order:"; echo "$sheet"; exit 1; }
# the trip: the route's km (whole km of its metres) at the van's 15 Kč per km
trip=$(sqlite3 "$firm" "SELECT p.idcar, p.rozdil = CAST(round(r.m / 1000.0) AS INTEGER), p.cenakm = 15,
  p.celkem = p.rozdil * 15, p.rozdil > 0 FROM putovky p, roztrasy r")
[ "$trip" = "7|1|1|1|1" ] || { echo "the trip is not the route's km priced at 15 Kč per km:"
  sqlite3 "$firm" "SELECT p.idcar, p.rozdil, r.m, p.cenakm, p.celkem FROM putovky p, roztrasy r"; exit 1; }
# the invoice's item: the trip's price
price=$(sqlite3 "$firm" "SELECT printf('%.1f', celkem) FROM putovky")
day=$(sqlite3 "$firm" "SELECT strftime('%d.%m.%Y', datum) FROM putovky" | sed -E 's/^0//; s/\.0/./')
items=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktPol.DAT")
grep -q "Přeprava vozidlem 1A1 0007 ( $day),1.0,21,$price,1,0" <<<"$items" ||
  { echo "the invoice's item is not the trip's $price Kč:"; echo "$items"; exit 1; }
[ "$(wc -l <<<"$items")" = 2 ] || { echo "not one item:"; echo "$items"; exit 1; }
dump=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktury.DAT")
due=$(python3 -c "print(round($price * 1.21, 2))")
grep -q ",21.0,$due,$due,0.0,0.0,$price,0.0," <<<"$dump" ||
  { echo "no invoice of $price + 21 % = $due:"; echo "$dump"; exit 1; }
for picture in reading requests wizard-places route dragged saved print-dialog preview side-by-side trip \
  wizard-total invoiced; do
  test -s "$artifacts/day-$picture.png"
done
echo "saved $artifacts/day-*.png"
