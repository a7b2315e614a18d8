#!/usr/bin/env bash
# layouts_under_xvfb.sh SOURCE BUILD: the shipped layouts offered where a dispatcher prints. The
# main program through scripts/run on a virtual display over the planning fixture firm with the
# printing rows, driven with xdotool: in "Rozvoz" the plan "Středa", "Tisk..." and "Trasy rozvozu
# s plánovanými a skutečnými km"; in "Jízdy" the vehicle 1B2 3456, "Tisk..." and "Kniha jízd
# vozidla za období"; in "Adresář" "Tisk..." and "Karta adresy"; each printed with "Tisk" through
# "Tisk do souboru (PDF)". Checked: pdftotext finds each report's rows, sums and "Strana 1 z 1";
# the first page of each PDF goes to build/artifacts/layouts-*-page.png (pdftoppm) beside the
# walk's pictures layouts-*.png.
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool sqlite3 pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
firm_of planning/firm.sql planning/plans.sql printing/print.sql
# The plan dated today, so that the open dialog lists it in its month; the waybills of vehicle 1
# in this month, so that the print dialog's period (this month) holds them.
sqlite3 "$firm" "UPDATE rozvoz SET datvyt = strftime('%Y-%m-%d 10:00:00', 'now', 'localtime') WHERE klic = 7;"
sqlite3 "$firm" "UPDATE putovky SET datum = strftime('%Y-%m-01 00:00:00', 'now', 'localtime') WHERE idcar = 1;"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=layouts
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900

  open_month_plan
  # "Tisk...": the plan as loaded, so no save question
  press SpeedButton15
  await dialog "Tisk"
  choose_report "Trasy a zastávky rozvozu" 6 "Trasy rozvozu s plánovanými a skutečnými km"
  shot rozvoz
  press Button2
  print_to "$work/rozvoz.pdf"
  gone "Tisk"

  # "Jízdy" (Ctrl+J): the first vehicle under "Vozidla"
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  at 159 139
  until_probe text "Vozidla"
  xdotool key Down
  until_probe text "1B2 3456"
  press SpeedButton33
  await dialog "Tisk"
  choose_report "Záznam o jízdě" 2 "Kniha jízd vozidla za období"
  shot kniha
  press Button2
  print_to "$work/kniha.pdf"
  gone "Tisk"

  # "Agendy > Adresář": "Tisk..." and the card of the current address
  click "$main" 89 8
  menu
  xdotool key Down Return
  await agenda "Vexlor 3 - [Adresář]"
  # "Soubor > Tisk..." of the address book
  click "$agenda" 123 108
  menu
  click "$agenda" 144 175
  await dialog "Tisk"
  choose_report "Adresář firem" 2 "Karta adresy"
  shot adresar
  press Button2
  print_to "$work/adresar.pdf"
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

check() {
  local pdf=$1 name=$2 text
  shift 2
  text=$(pdftotext -layout "$pdf" -)
  for want in "$@" "Strana 1 z 1" "Vytištěno programem Vexlor 3"; do
    grep -q -- "$want" <<<"$text" || { echo "$name.pdf does not show $want:"; echo "$text"; exit 1; }
  done
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$artifacts/layouts-$name-page"
}
check "$work/rozvoz.pdf" rozvoz "Trasy rozvozu s plánovanými a skutečnými km" "Trasa Sever" "Trasa Jih" "42,0" "43,5"
check "$work/kniha.pdf" kniha "Kniha jízd vozidla za období" "1B2 3456" "Brno - Zlín" "Nákup" "200"
check "$work/adresar.pdf" adresar "Karta adresy" "Firma:"
echo "saved $artifacts/layouts-*.png"
