#!/usr/bin/env bash
# editor_under_xvfb.sh SOURCE BUILD: starts the layout editor through scripts/run on a virtual
# display and, with xdotool, makes a new layout of the address list's type, drops a data field on
# its detail band, binds it to the firm name, drags it and saves it as Tisk/moje.kpr of the
# program folder; kprdump must show the moved place. Then the main program, started the same
# way over a firm with three addresses, must find the new layout when "Tisk..." of the address
# book runs, and list it. Pictures go to build/artifacts/layoutor-*.png.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/runhome.sh"
firm="$work/home/program/Data/Ukazka_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" <<'SQL'
INSERT INTO adf (klic, firma, obec, ulice) VALUES (1, 'Pekárna U Mlýna', 'Brno', 'Mlýnská 4');
INSERT INTO adf (klic, firma, obec, ulice) VALUES (2, 'Květinářství Lilie', 'Brno', 'Česká 12');
INSERT INTO adf (klic, firma, obec, ulice) VALUES (3, 'Autodoprava Novák', 'Blansko', 'Nádražní 1');
SQL

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  layout="$work/home/program/Tisk/moje.kpr"
  shotprefix=layoutor
  . "$src/tests/common/xvfbshots.sh"

  start --program layoutor
  # the splash goes after its pause; the windows of the editor are only clicked
  main=$(window "Editor tiskových sestav")
  until_probe hidden AboutDlg
  shot start
  # "New layout" (the second button of the strip), the first report type, "Ok"
  press SpeedButton1
  await dialog "Nová sestava"
  click "$dialog" 219 47
  focused ListView1
  press Button2
  sestava=$(window "Sestava")
  shot new
  # the database-field tool, then a press into the detail band "Radky" (38, 78, 718 x 40)
  press SpeedButton5
  until_probe checked SpeedButton5
  click "$sestava" 338 98
  await dialog "Vlastnosti objektu Databázové pole"
  shot properties
  # the page "Data", the field "Firma", "Ok"
  click "$dialog" 170 17
  click "$dialog" 74 110
  until_probe text "Firma"
  shot field
  click "$dialog" 281 340
  gone "Vlastnosti objektu Databázové pole"
  until_probe idle
  # the new field lies at 10, 10 in the band: dragged 150 to the right and 5 down
  xdotool mousemove --window "$sestava" 53 94 mousedown 1
  for step in $(seq 1 15); do xdotool mousemove --window "$sestava" $((53 + 10 * step)) 94; done
  xdotool mousemove --window "$sestava" 203 99
  shot dragged
  xdotool mouseup 1
  # "Save": the name typed into the save dialog
  press SpeedButton6
  await dialog "Uložit jako"
  focused fileNameEdit
  typein "$layout"
  xdotool key Return
  gone "Uložit jako"
  until_file "$layout"
  shot saved
  # "Exit", answered "Ano"
  press SpeedButton10
  await question "Dotaz"
  xdotool key Return
  end=$((SECONDS + waitfor))
  while kill -0 $pid 2>/dev/null && [ $SECONDS -le $end ]; do sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "the editor did not end"
  wait $pid 2>/dev/null

  "$build/bin/kprdump" "$layout" >"$work/moje.txt"
  if ! grep -A4 "object TQRDBText" "$work/moje.txt" | tr -d " " | tr "\n" " " | grep -q "Left=160 Top=15 Width=70 Height=14"; then
    echo "the saved field is not at 160, 15:"; cat "$work/moje.txt"; exit 1
  fi
  grep -q "DataField = .firma." "$work/moje.txt" || { echo "the field is not bound to the firm name"; exit 1; }

  # The main program over the firm: "Agendy > Adresář", "Soubor > Tisk..."
  start
  open_firm
  click "$main" 89 8
  menu
  xdotool key Down Return
  active "Vexlor 3 - [Adresář]"
  shot addresses
  click "$main" 31 8
  menu
  xdotool key Down Down Down Down Return
  await box "Dotaz"
  shot found
  xdotool key Return
  await print "Tisk"
  shot catalogue
  grep -q "moje.kpr" "$work/home/program/Tisk/Tisk.xml" || fail "the layout is not in the catalogue"
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"
test -s "$artifacts/layoutor-catalogue.png"
echo "saved $artifacts/layoutor-*.png"
