#!/usr/bin/env bash
# rates_under_xvfb.sh SOURCE BUILD: the log book's money on a new installation, walked as a user
# walks it. A new firm (vxdbtool) with one private car (petrol 95, 6 l per 100 km, 15 Kč per km
# for invoicing); the main program through scripts/run on a virtual display, driven with xdotool:
# Ctrl+J, the car, "Vložit", a trip of 100 km on 10.3.2025 whose "Náhrada" comes from the shipped
# rate and fuel-price files (100 x 5,80 + 6 x 35,80 = 794,80), "Ok"; then "Nastavení > Programu...",
# the page "Fakturace" with the accounting program's data root and a user (masked password),
# "Ok"; then "Fakturace" of the trips with the login, the agenda and its year, "Dokončit". Checked:
# sqlite3 finds the trip with its compensation and price, accfixture.py reads the invoice and its
# item back. Pictures go to BUILD/artifacts/rates-*.png. Exit status 77 (skipped): no xvfb-run,
# xdotool or sqlite3.
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
firm="$work/home/program/Data/Kniha_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Brno');
INSERT INTO cars (name, spz, vlastnik, druhvozidla, druhpaliva, prumers, skutecnacenaphm, knihajizd, pocitatkm,
  startkm, fakturacekm, vyrazeno) VALUES ('Octavia', '2B7 4410', 1, 'Osobní', 'Natural 95', 6, 0, -1, -1, 0, 15, 0);"
acc="$src/tools/accfixture/accfixture.py"
mkdir -p "$work/money"
python3 "$acc" make "$src/tests/data/accounting/logbook.json" "$work/money"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 firm=$4 log=$3/run.log
  shotprefix=rates
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  # the car, "Vložit": the trip dialog over the list
  at 187 158
  until_probe text "2B7 4410"
  press SpeedButton2
  await dialog "Jízda"
  # the trip date (reached from "Ok" with Tab, which selects its day), then the end km:
  # "Náhrada" from the shipped files of 2025
  focused Button2
  xdotool key Tab Tab
  focused DateTimePicker1
  # a section typed whole moves on to the next one by itself
  typein "1032025" "10.3.2025"
  press Edit5
  focused Edit5
  xdotool key ctrl+a
  typein "100"
  xdotool key Tab
  until_probe shows Label20 "794,80"
  shot trip-dialog
  press Button2
  gone "Jízda"
  until_firm "SELECT date(datum), rozdil, nahradacelkem, cenakm, cenacelkemkm, celkem FROM putovky" \
    "2025-03-10|100|794.8|15|1500|1500"
  shot trips-list
  invoicing_settings
  until_probe shows SpinEdit2 "21 %"
  # the Money S3 data root and a user with a password, which shows masked
  press Edit7
  focused Edit7
  typein "$work/money"
  press Edit8
  focused Edit8
  typein "účetní"
  press Edit9
  focused Edit9
  typein "tajné"
  shot settings
  press Button2
  gone "Nastavení programu"
  active "Vexlor 3 - [Jízdy]"

  # "Fakturace" of the listed trip: the wizard, the login and the agenda of the tool library
  press SpeedButton43
  invoice_buyer "25596641"
  await login "Přihlášení"
  press UserName
  focused UserName
  typein "účetní"
  press Password
  focused Password
  typein "tajné"
  press Ok
  choose_agenda "Doprava" "ROK.2024"
  invoice_last_page
  # the amounts on the last page (three lines: a picture shows them)
  until_probe enabled Label3
  shot wizard-total
  press Button2
  await info "Informace"
  shot done
  xdotool key Return
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work" "$firm"

# The settings store holds the user's hash, never the password.
if grep -rq "tajné" "$work/home/settings"; then
  echo "the password lies in the settings store"; exit 1
fi
dump=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktury.DAT")
items=$(python3 "$acc" dump "$work/money/Doprava/ROK.2024/VFaktPol.DAT")
echo "$dump" | grep -q ",21.0,1815.0,1815.0,0.0,0.0,1500.0,0.0,315.0," ||
  { echo "no invoice of 1500 + 21 % = 1815:"; echo "$dump"; exit 1; }
echo "$items" | grep -q "Přeprava vozidlem 2B7 4410 ( 10.3.2025),1.0,21,1500.0,1,0" ||
  { echo "the item is not the trip's 100 km x 15 Kč:"; echo "$items"; exit 1; }
for picture in trip-dialog trips-list settings wizard-total "done"; do
  test -s "$artifacts/rates-$picture.png"
done
echo "saved $artifacts/rates-*.png"
