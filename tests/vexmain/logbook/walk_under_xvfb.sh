#!/usr/bin/env bash
# walk_under_xvfb.sh SOURCE BUILD: the log book's main road walked as a user walks it. A new firm
# (vxdbtool) in the run home's program/Data; the main program through scripts/run on a virtual
# display, driven with xdotool: Ctrl+J, "Vložit vozidlo", the plate typed, "Uložit vozidlo",
# the page "Jízdy", "Vložit", the route and the end km typed, "Ok", "Export" to a file (no mail).
# Checked: logbookfile.py reads the exported file (the firm's columns of putovky in order) and
# finds the typed trip; sqlite3 finds the vehicle and the trip in the firm. Pictures go to
# BUILD/artifacts/walk-*.png. Exit status 77 (skipped): no xvfb-run or no xdotool.
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
firm="$work/home/program/Data/Kniha_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Brno');"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 firm=$4 log=$3/run.log
  shotprefix=walk
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  # "Vložit vozidlo", the plate over the proposed one, "Uložit vozidlo"
  press SpeedButton5
  at 454 187
  focused Edit1
  xdotool key ctrl+a
  typein "2B7 4410"
  shot vehicle
  press SpeedButton7
  # no fuel consumption: the note, then the vehicle is stored
  await note "Informace"
  xdotool key Return
  until_firm "SELECT spz FROM cars" "2B7 4410"
  # the page "Jízdy", "Vložit": the trip dialog over the list
  at 306 144
  press SpeedButton2
  await dialog "Jízda"
  click "$dialog" 255 141
  focused ComboBox2
  typein "Brno - Znojmo"
  click "$dialog" 154 214
  focused Edit5
  xdotool key ctrl+a
  typein "246"
  xdotool key Tab
  shot trip-dialog
  press Button2
  until_firm "SELECT trasa, startkm, endkm FROM putovky" "Brno - Znojmo|0|246"
  shot trips-list
  # "Export": the file named without ".xml", then no mail
  press SpeedButton34
  await saving "Uložit jako"
  focused fileNameEdit
  typein "$work/kniha"
  xdotool key Return
  await question "Dotaz"
  # "Ne" (Escape does not answer a question without "Storno")
  xdotool key Tab space
  gone "Dotaz"
  # the answer is taken once the log book has the keyboard again
  active "Vexlor 3 - [Jízdy]"
  if xdotool search --onlyvisible --name "^(MailDialog|Výběr adresátů)\$" >/dev/null 2>&1; then
    fail "\"Ne\" to the mail question opened the mail dialog"
  fi
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work" "$firm"

exported="$work/kniha.xml"
[ -s "$exported" ] || { echo "kniha.xml was not written"; ls -la "$work"; exit 1; }
trip=$(python3 "$src/tools/logbookfile.py" "$exported" "$firm" | python3 -c '
import json, sys
rows = json.load(sys.stdin)["rows"]
print(len(rows))
for r in rows:
    print("|".join(r.get(n, "") for n in ("idcar", "spz", "trasa", "startkm", "endkm", "rozdil")))
')
[ "$trip" = "1
1|2B7 4410|Brno - Znojmo|0|246|246" ] || { echo "the exported file does not hold the typed trip:"; echo "$trip"; exit 1; }
stored=$(sqlite3 "$firm" "SELECT c.spz, p.trasa, p.startkm, p.endkm, p.rozdil FROM putovky p
  JOIN cars c ON c.klic = p.idcar")
[ "$stored" = "2B7 4410|Brno - Znojmo|0|246|246" ] || { echo "the firm does not hold the typed trip:"; echo "$stored"; exit 1; }
for picture in vehicle trip-dialog trips-list; do
  test -s "$artifacts/walk-$picture.png"
done
echo "saved $artifacts/walk-*.png"
