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
  click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

  "$src/scripts/run" --no-build >"$log" 2>&1 &
  pid=$!
  window "Otevření firmy" >/dev/null
  xdotool key Return
  main=$(window "Vexlor 3")
  # "Agendy > Adresář"
  click "$main" 89 8
  xdotool key Down Return
  agenda=$(window "Vexlor 3 - \[Adresář\]")
  # "Vložit" (Shift+Insert) puts the cursor into "Firma"; "Uložit" (Ctrl+Return)
  xdotool key shift+Insert
  xdotool type --delay 20 "Pokusná tiskárna s.r.o."
  xdotool key Tab ctrl+Return
  for _ in $(seq 1 100); do
    [ "$(sqlite3 "$firm" "SELECT count(*) FROM adf WHERE firma = '\''Pokusná tiskárna s.r.o.'\'' COLLATE BINARY")" = 1 ] && break
    sleep 0.1
  done
  [ "$(sqlite3 "$firm" "SELECT count(*) FROM adf WHERE firma = '\''Pokusná tiskárna s.r.o.'\'' COLLATE BINARY")" = 1 ] ||
    { echo "the new firm was not saved"; cat "$log"; exit 1; }
  shot list
  # "Soubor > Tisk..." of the address book
  click "$agenda" 123 108
  sleep 0.5
  click "$agenda" 144 175
  dialog=$(window "Tisk")
  # the report "Adresář firem" under its agenda node, then "Náhled"
  click "$dialog" 278 60
  shot dialog
  click "$dialog" 284 339
  preview=$(window "Náhled")
  shot preview
  # "Tisk", the first button of the preview tool bar
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  xdotool mousemove $((X + 24)) $((Y + 13)) click 1
  # the printer dialog (also "Tisk"): "Print to File (PDF)" is the printer here; the file name
  for _ in $(seq 1 100); do
    [ "$(xdotool search --onlyvisible --name "^Tisk\$" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  printer=$(xdotool search --onlyvisible --name "^Tisk\$" | tail -1)
  [ "$printer" != "$dialog" ] || { echo "the printer dialog did not appear"; exit 1; }
  shot printer
  eval "$(xdotool getwindowgeometry --shell "$printer")"
  # the output file box: the row under "Typ"
  xdotool mousemove $((X + 235)) $((Y + 118)) click 1
  xdotool key ctrl+a
  xdotool type --delay 5 "$pdf"
  xdotool key Return
  for _ in $(seq 1 100); do [ -s "$pdf" ] && break; sleep 0.1; done
  [ -s "$pdf" ] || { echo "out.pdf was not written"; cat "$log"; exit 1; }
  kill $pid; wait $pid 2>/dev/null
  if ! pdftotext "$pdf" - | grep -q "Pokusná tiskárna s.r.o."; then
    echo "out.pdf does not show the new firm:"; pdftotext "$pdf" -; exit 1
  fi
  exit 0
' "$src" "$build" "$artifacts" "$work" "$firm"
test -s "$artifacts/print-preview.png"
echo "saved $artifacts/print-*.png"
