#!/usr/bin/env bash
# twoplanners_under_xvfb.sh SOURCE BUILD: two planners on one server firm. A private PostgreSQL
# server (scripts/pg-test-server) holds a firm made by vxdbtool with the log-book fixture's
# vehicles and one trip; its data link lies in the run home's program/Data. Two copies of the
# main program through scripts/run on one virtual display, driven with xdotool: each opens the
# firm, the log book, the vehicle "1A1 0007" and its trips; the first edits the trip's route and
# saves, then the second does. Checked: the second save shows the data layer's message naming the
# field changed meanwhile and its stored value (picture twoplanners-second-save.png), the dialog
# comes back with the trip as stored (the first planner's route), and the server keeps the first
# planner's route. Exit status 77 (skipped): no xvfb-run, xdotool or psql.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/pgrunhome.sh"
udl "$work/server.udl" "Provider=SQLOLEDB.1;Data Source=$pg/sock;Initial Catalog=postgres;User ID=vexlor;Password="
"$build/bin/vxdbtool" create "$work/server.udl" Dispecink >/dev/null
mv "$work/Dispecink.udl" "$work/home/program/Data/Dispecink.udl"
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -h "$pg/sock" -U vexlor -d Dispecink -c "$1"; }
grep -v '^--' "$src/tests/data/logbook/firm.sql" | psql -X -q -v ON_ERROR_STOP=1 -h "$pg/sock" -U vexlor -d Dispecink >/dev/null
sql "INSERT INTO firma (nazev, obec) VALUES ('Dispečink Vexlor', 'Brno');
INSERT INTO putovky (idcar, startkm, endkm, rozdil, datum, datumdo, den, mesic, rok, trasa, odsouhlasena)
  VALUES (7, 100, 110, 10, '2026-03-14', '2026-03-14', 14, 3, 2026, 'Brno - Blansko', 1);" >/dev/null

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=twoplanners
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }
  . "$src/tests/common/twoprograms.sh"
  # open_logbook: the log book of the firm opened in the program just started, at the vehicle
  # "1A1 0007" with its trips listed
  open_logbook() {
    open_firm
    xdotool windowsize --sync "$main" 1400 900
    to "$main"
    xdotool key ctrl+j
    active "Vexlor 3 - [Jízdy]"
    at 187 158
    until_probe text "1A1 0007"
    at 306 144
    until_probe enabled SpeedButton4
  }
  # edit_route TEXT: the listed trip edited in the trip dialog, its route typed, "Ok"
  edit_route() {
    press SpeedButton4
    await dialog "Jízda"
    click "$dialog" 255 141
    focused ComboBox2
    xdotool key ctrl+a
    typein "$1"
    press Button2
  }

  planner A
  start
  pid_A=$pid
  open_logbook
  main_A=$main

  planner B
  log=$work/run-B.log
  start
  pid_B=$pid
  open_logbook
  main_B=$main
  shot both-read

  planner A
  to "$main_A"
  active "Vexlor 3 - [Jízdy]"
  edit_route "Brno - Boskovice"
  gone "Jízda"
  shot first-save

  planner B
  to "$main_B"
  active "Vexlor 3 - [Jízdy]"
  edit_route "Brno - Kuřim"
  await refused "Chyba"
  until_probe shows qt_msgbox_label "Jízdu nelze uložit: Záznam mezitím změnil jiný uživatel. Pole „trasa“ nyní obsahuje „Brno - Boskovice“."
  shot second-save
  xdotool key Return
  # the dialog comes back with the trip as stored now
  await again "Jízda"
  until_probe shows ComboBox2 "Brno - Boskovice"
  xdotool key Escape
  gone "Jízda"
  finish
  planner A
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

route=$(psql -X -q -A -t -h "$pg/sock" -U vexlor -d Dispecink -c "SELECT trasa FROM putovky")
[ "$route" = "Brno - Boskovice" ] || { echo "the server does not keep the first planner's route: $route"; exit 1; }
for picture in both-read first-save second-save; do
  test -s "$artifacts/twoplanners-$picture.png"
done
echo "saved $artifacts/twoplanners-*.png"
