#!/usr/bin/env bash
# print_under_xvfb.sh SOURCE BUILD: the main program started through scripts/run on a virtual
# display over the planning fixture firm; with xdotool a new firm "Pokusná tiskárna s.r.o." is
# typed into the address book and saved, then "Soubor > Tisk..." prints the address list:
# "Náhled", in the preview window "Tisk", "Print to File (PDF)" into out.pdf, whose text must
# show the new firm. Pictures go to build/artifacts/print-*.png.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/runhome.sh"
firm="$work/home/program/Data/Ukazka_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" <"$src/tests/data/planning/firm.sql"
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Brno');"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 firm=$4 log=$3/run.log
  pdf="$work/out.pdf"
  shotprefix=print
  . "$src/tests/common/xvfbshots.sh"

  start
  open_firm
  # "Agendy > Adresář"
  click "$main" 89 8
  menu
  xdotool key Down Return
  await agenda "Vexlor 3 - [Adresář]"
  # "Vložit" (Shift+Insert) puts the cursor into "Firma"; "Uložit" (Ctrl+Return)
  xdotool key shift+Insert
  focused Edit1
  typein "Pokusná tiskárna s.r.o."
  xdotool key Tab ctrl+Return
  until_firm "SELECT count(*) FROM adf WHERE firma = '\''Pokusná tiskárna s.r.o.'\'' COLLATE BINARY" 1
  shot list
  # "Soubor > Tisk..." of the address book
  click "$agenda" 123 108
  menu
  click "$agenda" 144 175
  await dialog "Tisk"
  # the report "Adresář firem" under its agenda node, then "Náhled"
  click "$dialog" 278 60
  until_probe text "Adresář firem"
  shot dialog
  press Button3
  # the preview opens beside the print dialog, which keeps the keyboard: only clicked
  window "Náhled" >/dev/null
  shot preview
  # "Tisk", the first button of the preview tool bar
  press PreViewForm/SpeedButton1
  # the printer dialog (also "Tisk"): "Print to File (PDF)" is the printer here; the file name
  print_to "$pdf" printer
  finish
  if ! pdftotext "$pdf" - | grep -q "Pokusná tiskárna s.r.o."; then
    echo "out.pdf does not show the new firm:"; pdftotext "$pdf" -; exit 1
  fi
  exit 0
' "$src" "$build" "$artifacts" "$work" "$firm"
test -s "$artifacts/print-preview.png"
echo "saved $artifacts/print-*.png"
