#!/usr/bin/env bash
# monthend_under_xvfb.sh SOURCE BUILD: a second firm's month end, walked as a user walks it through
# scripts/run on a virtual display with xdotool. The firm (vxdbtool, sqlite3): the waybill van
# "1A1 0007" (15 Kč per km, its waybill 0041 of today ending at 1250 km, without a price), the
# private car "2B2 0008" (petrol 95, 6 l per 100 km), three customers of the demo atlas and their
# orders for tomorrow; a GPS track of 27 km from Bautzen over Stará Hůrečka to Dolní Rovenka
# (tools/gpstrack.py) in program/GPS; a stand-in Money S3 agenda (accfixture.py). In the windows:
#   "Rozvoz", "Načíst požadavky" for tomorrow, "Výpočet tras" with its defaults, "Uložit rozvoz";
#   "Jízdy" beside it and the route dropped on the van: the waybill offers tomorrow, the number
#   0042 and the start at 1250 km; "Ok";
#   the car, "Import GPS" of the track: its trips sum to the track's 27 km, each with its
#   compensation (km x 5,80 + km x 6 / 100 x 35,80 from the shipped files); one trip opened, its
#   "Náhrada" shown, its route typed, "Ok";
#   the van, "Fakturace" into the agenda (the waybill without a price left out);
#   the program started again, "Nový rok" in the firm list: the next year offered, the firm made
#   told and chosen, opened; the van's first waybill of the new year starts at the old year's
#   last km.
# Checked with sqlite3 and accfixture.py. Pictures go to BUILD/artifacts/monthend-*.png.
# Exit status 77 (skipped): no xvfb-run, xdotool or sqlite3.
set -euo pipefail

if [ "${1:-}" = --walk ]; then
  # The walk on the virtual display: --walk SOURCE BUILD ARTIFACTS WORK FIRM
  src=$2 build=$3 artifacts=$4 work=$5 firm=$6 log=$5/run.log
  shotprefix=monthend
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }
  tomorrow=$(date -d tomorrow +%-d.%-m.%Y)

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900

  # "Rozvoz", "Načíst požadavky" for tomorrow, "Výpočet tras" with its defaults, "Uložit rozvoz"
  xdotool key ctrl+r
  await plan "Vexlor 3 - [Rozvoz]"
  xdotool key F3
  await reading "Načti požadavky"
  until_probe shows DateTimePicker1 "$tomorrow"
  xdotool key Return
  gone "Načti požadavky"
  active "Vexlor 3 - [Rozvoz]"
  until_probe enabled SpeedButton6
  xdotool key F11
  await wizard "Výpočet tras"
  until_probe shows Label1 "Průvodce výpočtem tras"
  route_wizard "Způsob výpočtu" "Vozidla" "Obecné nastavení tras" "Speciální nastevení" "Dokončení"
  until_probe shows Button2 "Dokončit"
  press Button2
  gone "Výpočet tras"
  until_probe enabled SpeedButton3
  until_probe idle
  active "Vexlor 3 - [Rozvoz]"
  save_new_plan
  active "Vexlor 3 - [Rozvoz]"
  shot plan

  # "Jízdy" beside "Rozvoz"
  logbook_beside_plan

  # the route dropped on the van: its waybill of tomorrow, numbered on, from the last km
  drop_route 1
  await waybill "Puťovka"
  until_probe shows DateTimePicker1 "$tomorrow"
  until_probe shows Edit1 "0042"
  until_probe shows Edit3 "1250"
  shot waybill
  press Button2
  gone "Puťovka"
  until_firm "SELECT cislo, startkm, date(datum) = date('now', 'localtime', '+1 day'), date(datumdo) = date(datum)
    FROM putovky WHERE idcar = 7 AND startkm = 1250" "0042|1250|1|1"
  active "Vexlor 3"

  # the private car, "Import GPS" of the track
  at $((tx + 90)) $((ty + 44))
  focused TreeView1
  until_probe text "2B2 0008"
  press SpeedButton40
  await opening "Otevřít"
  focused fileNameEdit
  typein "trasa.xml"
  xdotool key Return
  gone "Otevřít"
  until_firm "SELECT count(*) > 1, sum(rozdil) FROM putovky WHERE idcar = 8" "1|27"
  until_probe idle
  active "Vexlor 3"
  shot gps-trips
  # the trip the list stands on (the last one written) opened: its compensation shown, its route
  # typed, "Ok"
  first=$(sqlite3 "$firm" "SELECT max(klic) FROM putovky WHERE idcar = 8")
  amount=$(sqlite3 "$firm" "SELECT replace(printf('%.2f', nahradacelkem), '.', ',') FROM putovky WHERE klic = $first")
  press ChildPutovky/SpeedButton4
  await trip "Jízda"
  until_probe shows Label20 "$amount"
  shot gps-trip
  press ComboBox2
  focused ComboBox2
  xdotool key ctrl+a
  typein "Bautzen - Stará Hůrečka"
  press Button2
  gone "Jízda"
  until_firm "SELECT trasa, replace(printf('%.2f', nahradacelkem), '.', ',') FROM putovky WHERE klic = $first" \
    "Bautzen - Stará Hůrečka|$amount"
  active "Vexlor 3"

  # the van, "Fakturace" of its trips
  at $((tx + 90)) $((ty + 26))
  focused TreeView1
  until_probe text "1A1 0007"
  invoice_trips
  finish

  # The next morning: the program again, "Nový rok" in the firm list
  start
  await firms "Otevření firmy"
  press Button3
  await newyear "Nový rok"
  following=$(($(date +%Y) + 1))
  until_probe shows UpDown1 "$following"
  until_probe shows Edit1 "${firm%_*}_$following.mdb"
  shot new-year
  press Button2
  await made "Informace"
  until_probe shows qt_msgbox_label "Firma „Rozvozy Vexlor“ pro rok $following byla vytvořena v souboru $(basename "${firm%_*}")_$following.mdb."
  xdotool key Return
  active "Otevření firmy"
  shot firm-list
  # the new firm is the one chosen: "Ok" opens it
  xdotool key Return
  gone "Otevření firmy"
  await main "Vexlor 3"
  until_probe enabled ToolButton4
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  at 187 158
  until_probe text "1A1 0007"
  at 306 144
  press SpeedButton2
  await waybill "Puťovka"
  until_probe shows Edit3 "$(sqlite3 "$firm" "SELECT max(endkm) FROM putovky WHERE idcar = 7")"
  until_probe shows Edit1 "1"
  shot new-year-waybill
  xdotool key Escape
  gone "Puťovka"
  finish
  exit 0
fi

for tool in xvfb-run xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: the month end is not walked"; exit 77; }
done
src=$(cd "${1:-$(dirname "$0")/../../..}" && pwd)
build=$(cd "${2:-$src/build}" && pwd)
. "$src/tests/common/runhome.sh"
mkdir -p "$work/money" "$work/home/program/GPS"
acc="$src/tools/accfixture/accfixture.py"
python3 "$acc" make "$src/tests/data/accounting/logbook.json" "$work/money" >/dev/null
"$build/bin/acctools" setup --kind 2 --root "$work/money" >/dev/null
year=$(date +%Y)
firm="$work/home/program/Data/Mesic_$year.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Rozvozy Vexlor', 'Habřinov');
INSERT INTO drivers (klic, jmeno, prijmeni, zkratka, ridic, smazan) VALUES (1, 'Jan', 'Novák', 'JN', 1, 0);
INSERT INTO cars (klic, name, spz, vlastnik, druhvozidla, nosnost, nosobjem, prorozvoz, externi, vyrazeno,
  driver, iddriver, obecod, knihajizd, pocitatkm, startkm, fakturacekm)
  VALUES (7, 'Avia', '1A1 0007', 0, 'Nákladní', 3500000, 8000000, 1, 0, 0, 'JN', 1, 'Habřinov', 0, -1, 0, 15);
INSERT INTO cars (klic, name, spz, vlastnik, druhvozidla, druhpaliva, prumers, skutecnacenaphm, prorozvoz, externi,
  vyrazeno, driver, iddriver, knihajizd, pocitatkm, startkm)
  VALUES (8, 'Octavia', '2B2 0008', 1, 'Osobní', 'Natural 95', 6, 0, 0, 0, 0, 'JN', 1, -1, -1, 0);
INSERT INTO putovky (idcar, spz, cislo, startkm, endkm, rozdil, uznano, datum, datumdo, den, mesic, rok, driver,
  trasa, odsouhlasena)
  SELECT 7, '1A1 0007', '0041', 1000, 1250, 250, 250, d, d, CAST(strftime('%d', d) AS INTEGER),
    CAST(strftime('%m', d) AS INTEGER), CAST(strftime('%Y', d) AS INTEGER), 'JN', 'Habřinov - Brno', 1
  FROM (SELECT strftime('%Y-%m-%d 00:00:00', 'now', 'localtime') AS d);"
sqlite3 "$firm" <"$src/tests/data/e2e/orders-tomorrow.sql"
# Bautzen, Stará Hůrečka, Dolní Rovenka of the demo atlas: 15 and 16 points a minute apart from 8:00
# today, 0,9 km apart (27 km in all).
python3 - <<'EOF' | python3 "$src/tools/gpstrack.py" points "$work/home/program/GPS/trasa.xml" >/dev/null
import datetime, json
towns = [(51.191821, 14.412412), (51.147680, 14.280027), (51.073663, 14.295112)]
points = []
t = datetime.datetime.combine(datetime.date.today(), datetime.time(8, 0))
for leg, count in ((0, 15), (1, 16)):
    (a, b), (c, d) = towns[leg], towns[leg + 1]
    for k in range(count):
        f = k / 15
        points.append({"lat": a + (c - a) * f, "lon": b + (d - b) * f, "speed": 50,
                       "time": t.strftime("%Y-%m-%dT%H:%M:%S"), "dist": len(points) * 9})
        t += datetime.timedelta(minutes=1)
print(json.dumps(points))
EOF

xvfb-run -a -s "-screen 0 1600x1000x24" bash "$src/tests/vexmain/logbook/monthend_under_xvfb.sh" --walk \
  "$src" "$build" "$artifacts" "$work" "$firm"

# The GPS trips: each with km x 5,80 + km x 6 / 100 x 35,80 of the shipped files, shown to the
# tenth (its hundredths rounded up, then cut to tenths).
bad=$(sqlite3 "$firm" "SELECT klic, rozdil, nahradacelkem FROM putovky WHERE idcar = 8
  AND NOT (nahradacelkem <= rozdil * 5.8 + rozdil * 6 / 100.0 * 35.8 + 0.01
    AND nahradacelkem > rozdil * 5.8 + rozdil * 6 / 100.0 * 35.8 - 0.1)")
[ -z "$bad" ] || { echo "GPS trips without their compensation:"; echo "$bad"; exit 1; }
# The invoice: the dropped waybill's price, the one without a price left out.
price=$(sqlite3 "$firm" "SELECT printf('%.1f', celkem) FROM putovky WHERE idcar = 7 AND startkm = 1250")
day=$(date -d tomorrow +%-d.%-m.%Y)
items=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktPol.DAT")
grep -q "Přeprava vozidlem 1A1 0007 ( $day),1.0,21,$price,1,0" <<<"$items" ||
  { echo "the invoice's item is not the waybill's $price Kč:"; echo "$items"; exit 1; }
[ "$(wc -l <<<"$items")" = 2 ] || { echo "not one item:"; echo "$items"; exit 1; }
# The new year: the vehicles start where the old year ended, no trip is left.
newfirm="${firm%_*}_$((year + 1)).mdb"
[ "$(sqlite3 "$newfirm" "SELECT klic || ':' || startkm FROM cars ORDER BY klic" | tr '\n' ' ')" = \
  "7:$(sqlite3 "$firm" "SELECT max(endkm) FROM putovky WHERE idcar = 7") 8:27 " ] ||
  { echo "the new year's vehicles do not start at the old year's km:"; sqlite3 "$newfirm" "SELECT klic, startkm FROM cars"; exit 1; }
[ "$(sqlite3 "$newfirm" "SELECT count(*) FROM putovky")" = 0 ] || { echo "the new year keeps trips"; exit 1; }
for picture in plan waybill gps-trips gps-trip wizard-total invoiced new-year firm-list new-year-waybill; do
  test -s "$artifacts/monthend-$picture.png"
done
echo "saved $artifacts/monthend-*.png"
