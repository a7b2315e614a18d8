#!/usr/bin/env bash
# invoice_under_xvfb.sh SOURCE BUILD: the main program started through scripts/run on a virtual
# display over the log-book fixture firm with three trips of "1A1 0007", two of them priced, and a
# stand-in Money S3 agenda made by accfixture.py; with xdotool "Agendy > Jízdy", the vehicle,
# "Fakturace", the wizard filled (IČO, agenda and year chosen through "...") and finished. The
# agenda's invoice and its two numbered items (the trip without a price left out) are then read
# back with accfixture.py dump. Pictures go to build/artifacts/invoicing-*.png.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/runhome.sh"
mkdir -p "$work/money"
firm="$work/home/program/Data/Ukazka_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" <"$src/tests/data/logbook/firm.sql"
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Brno');
INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok, cenacelkemkm, cenacelkemhod)
  VALUES (7, 100, 110, 10, '2003-03-14', '2003-03-14', 14, 3, 2003, 60, 40);
INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok, cenacelkemmh)
  VALUES (7, 110, 120, 10, '2003-04-02', '2003-04-02', 2, 4, 2003, 250.5);
INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok)
  VALUES (7, 120, 130, 10, '2003-04-20', '2003-04-20', 20, 4, 2003);"
acc="$src/tools/accfixture/accfixture.py"
python3 "$acc" make "$src/tests/data/accounting/logbook.json" "$work/money"
"$build/bin/acctools" setup --kind 2 --root "$work/money"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=invoicing
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  # "Agendy > Jízdy"; the window at a size of its own so that the places below hold
  click "$main" 89 8
  menu
  at 105 73
  await logbook "Vexlor 3 - [Jízdy]"
  xdotool windowsize --sync "$main" 1400 900
  # the vehicle "1A1 0007", then "Fakturace"
  at 187 158
  until_probe text "1A1 0007"
  press SpeedButton43
  # "IČO", then "..." and the agenda and its year (the first row of each list), "Ok"
  invoice_buyer "25596641"
  choose_agenda "Doprava" "ROK.2024"
  shot wizard
  invoice_last_page
  press Button2
  await info "Informace"
  shot done
  xdotool key Return
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"
dump=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktury.DAT")
items=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktPol.DAT")
echo "$dump" | grep -q ",424.11,424.11," || { echo "no invoice of 424.11 (350,50 + 21 %):"; echo "$dump"; exit 1; }
echo "$items" | grep -q "Přeprava vozidlem 1A1 0007 ( 2.4.2003),1.0,21,250.5,2,0" ||
  { echo "the items are not the trips, numbered:"; echo "$items"; exit 1; }
# the trip without a price is no item
[ "$(echo "$items" | wc -l)" = 3 ] || { echo "not two items:"; echo "$items"; exit 1; }
test -s "$artifacts/invoicing-done.png"
echo "saved $artifacts/invoicing-*.png"
