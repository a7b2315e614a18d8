#!/usr/bin/env bash
# compiled_under_xvfb.sh SOURCE BUILD: the main program started through scripts/run on a virtual
# display over the planning fixture firm with the printing rows; with xdotool the plan "Středa"
# is opened in "Agendy > Rozvoz", "Soubor > Tisk..." offers the reports, "Seznam požadavků -
# všech" and "Tisk" open the standard preview "Tisk - Vexlor", whose print button writes
# rozvoz.pdf through "Tisk do souboru (PDF)"; its text must list the plan's requests. Pictures
# go to build/artifacts/compiled-*.png.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/runhome.sh"
firm_of planning/firm.sql planning/plans.sql printing/print.sql printing/compiled.sql
# The plan dated today, so that the open dialog lists it in its month.
sqlite3 "$firm" "UPDATE rozvoz SET datvyt = strftime('%Y-%m-%d 10:00:00', 'now', 'localtime') WHERE klic = 7;"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  pdf="$work/rozvoz.pdf"
  shotprefix=compiled
  . "$src/tests/common/xvfbshots.sh"

  start
  open_firm
  open_month_plan
  shot plan
  # "Soubor > Tisk...": the plan as loaded, so no save question
  click "$agenda" 47 8
  menu
  click "$agenda" 67 255
  await dialog "Tisk"
  # "Seznam požadavků - všech", the third report from the end of the list (the first one
  # clicked, then End and Up twice), then "Tisk": the reports always show in the standard preview
  click "$dialog" 320 60
  until_probe text "Trasy a zastávky rozvozu"
  xdotool key End Up Up
  until_probe text "Seznam požadavků - všech"
  shot dialog
  press Button2
  # the preview opens beside the print dialog, which keeps the keyboard: only clicked
  preview=$(window "Tisk - Vexlor")
  shot preview
  # the print button at the right of the preview tool bar
  click "$preview" 671 18
  print_to "$pdf" printer
  finish
  text=$(pdftotext -layout "$pdf" -)
  for want in "Seznam všech požadavků" OBJ-900 OBJ-901 OBJ-902 OBJ-903 OBJ-904 "Celkem:" "Mražené pečivo"; do
    grep -q -- "$want" <<<"$text" || { echo "rozvoz.pdf does not show $want:"; echo "$text"; exit 1; }
  done
  exit 0
' "$src" "$build" "$artifacts" "$work"
test -s "$artifacts/compiled-preview.png"
echo "saved $artifacts/compiled-*.png"
