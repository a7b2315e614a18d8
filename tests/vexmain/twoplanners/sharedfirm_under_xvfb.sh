#!/usr/bin/env bash
# sharedfirm_under_xvfb.sh SOURCE BUILD: two planners change different fields of the same rows of
# one server firm. A private PostgreSQL server (scripts/pg-test-server) with a role that may create
# databases but is no superuser; the first program makes the firm in the firm dialog ("Nová",
# "Využít MS SQL server"), the log book's fixture rows, a customer and an order go in. Two copies of
# the main program through scripts/run on one virtual display, driven with xdotool; each reads the
# customer (address book), the order, the vehicle "1A1 0007" and its trip before either saves, then
# the first changes one field of each and saves, and the second another field and saves. Checked
# with psql: every change is kept, nobody is told of a conflict (pictures sharedfirm-*.png). Exit
# status 77 (skipped): no xvfb-run, xdotool, psql or iconv.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/pgrunhome.sh"
planner_template

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 pg=$3/pg log=$3/run.log
  shotprefix=sharedfirm
  . "$src/tests/common/xvfbshots.sh"
  firmdb=Sdilena
  . "$src/tests/common/twoprograms.sh"
  # at X Y: a click at X, Y of the main window
  at() { click "$main" "$1" "$2"; }
  # retype NAME TEXT: the field of object name NAME (or a path of names, see press) clicked, its
  # text replaced by TEXT
  retype() {
    press "$1"
    focused "${1##*/}"
    xdotool key ctrl+a
    typein "$2"
  }
  # no_box: the program shows no message box
  no_box() {
    sleep 0.5
    until_probe idle
  }

  # The first program makes the firm; the rows go in as the role.
  planner A
  start
  pid_A=$pid
  await opening "Otevření firmy"
  press Button5
  await wizard "Založení nové firmy"
  press CheckBox1 8
  until_probe enabled Edit5
  press Edit5
  focused Edit5
  typein Sdilena
  press Button2
  gone "Založení nové firmy"
  active "Otevření firmy"
  until_pg "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = '"'"'Sdilena'"'"'" planner
  grep -v "^--" "$src/tests/data/logbook/firm.sql" |
    psql -X -q -v ON_ERROR_STOP=1 -h "$pg/sock" -U planner -d Sdilena >/dev/null
  made=$(sql "INSERT INTO firma (nazev, obec) VALUES ('"'"'Dispečink Vexlor'"'"', '"'"'Brno'"'"');
UPDATE cars SET prumers = 8 WHERE klic = 7;
INSERT INTO adf (firma, ulice, obec, psc, tel, mob)
  VALUES ('"'"'Pekárna U Mlýna'"'"', '"'"'Mlýnská 3'"'"', '"'"'Brno'"'"', '"'"'60200'"'"', '"'"'111 111 111'"'"', '"'"'222 222 222'"'"');
INSERT INTO fa (idinex, idadf, cislo, firma, ulice, obec, psc, hmotnost, jh, g, objem, jo, datum, datumv,
  zdrzeni, svoz, rozvoz)
  VALUES (-1, 0, '"'"'OBJ-1'"'"', '"'"'Pekárna U Mlýna'"'"', '"'"'Mlýnská 3'"'"', '"'"'Brno'"'"', '"'"'60200'"'"', 120, '"'"'kg'"'"',
    120000, 0, '"'"''"'"', current_date + 1, current_date, '"'"'1899-12-30 00:15:00'"'"', 0, 1);
INSERT INTO putovky (idcar, spz, startkm, endkm, rozdil, uznano, datum, datumdo, den, mesic, rok, trasa, ucel,
  odsouhlasena)
  SELECT 7, '"'"'1A1 0007'"'"', 100, 110, 10, 10, current_date, current_date, extract(day FROM current_date),
    extract(month FROM current_date), extract(year FROM current_date), '"'"'Brno - Blansko'"'"', '"'"'Rozvoz'"'"', 1;")
  [ -z "$made" ] || fail "the rows were not stored: $made"
  xdotool key Return
  gone "Otevření firmy"
  await main_A "Vexlor 3"
  until_probe enabled ToolButton4
  xdotool windowsize --sync "$main_A" 1400 900

  planner B
  log=$work/run-B.log
  start
  pid_B=$pid
  open_firm
  main_B=$main
  xdotool windowsize --sync "$main_B" 1400 900

  # Both read: the address book, the orders and the log book at the vehicle and its trips.
  for who in A B; do
    planner $who
    to "$main"
    press ToolButton4
    active "Vexlor 3 - [Adresář]"
    press ToolButton13
    active "Vexlor 3 - [Objednávky]"
    xdotool key ctrl+j
    active "Vexlor 3 - [Jízdy]"
    at 187 193
    until_probe text "1A1 0007"
  done
  shot both-read

  # The vehicle (the page "Nastavení vozidla"): the first planner its name, the second its
  # consumption.
  for who in A B; do
    planner $who
    to "$main"
    at 553 144
  done
  planner A
  to "$main"
  active "Vexlor 3 - [Jízdy]"
  retype ChildPutovky/Edit2 "Avia Daewoo"
  press ChildPutovky/SpeedButton7
  until_pg "SELECT name FROM cars WHERE klic = 7" "Avia Daewoo"
  no_box
  planner B
  to "$main"
  active "Vexlor 3 - [Jízdy]"
  retype ChildPutovky/Edit8 "9,5"
  press ChildPutovky/SpeedButton7
  until_pg "SELECT name || '"'"'|'"'"' || prumers FROM cars WHERE klic = 7" "Avia Daewoo|9.5"
  no_box
  shot vehicle-saved

  # The trip: the first planner its route, the second its purpose.
  for who in A B; do
    planner $who
    to "$main"
    active "Vexlor 3 - [Jízdy]"
    at 306 144
    until_probe enabled ChildPutovky/SpeedButton4
  done
  planner A
  to "$main"
  press ChildPutovky/SpeedButton4
  await dialog "Jízda"
  click "$dialog" 255 141
  focused ComboBox2
  xdotool key ctrl+a
  typein "Brno - Boskovice"
  press Button2
  gone "Jízda"
  until_pg "SELECT trasa FROM putovky" "Brno - Boskovice"
  no_box
  planner B
  to "$main"
  press ChildPutovky/SpeedButton4
  await dialog "Jízda"
  retype Edit3 "Servis"
  press Button2
  gone "Jízda"
  until_pg "SELECT trasa || '"'"'|'"'"' || ucel FROM putovky" "Brno - Boskovice|Servis"
  no_box
  shot trip-saved

  # The order: the first planner its town, the second its weight.
  for who in A B; do
    planner $who
    to "$main"
    press ToolButton13
    active "Vexlor 3 - [Objednávky]"
  done
  planner A
  to "$main"
  retype ObjednavkyForm/Edit6 "Kuřim"
  press ObjednavkyForm/SpeedButton3
  until_pg "SELECT obec FROM fa" "Kuřim"
  no_box
  planner B
  to "$main"
  retype ObjednavkyForm/Edit7 "250"
  press ObjednavkyForm/SpeedButton3
  until_pg "SELECT obec || '"'"'|'"'"' || hmotnost FROM fa" "Kuřim|250"
  no_box
  shot order-saved

  # The customer: the first planner its phone, the second its mobile.
  for who in A B; do
    planner $who
    to "$main"
    press ToolButton4
    active "Vexlor 3 - [Adresář]"
  done
  planner A
  to "$main"
  retype ADFrm/Edit9 "111 000 111"
  xdotool key ctrl+Return
  until_pg "SELECT tel FROM adf" "111 000 111"
  no_box
  planner B
  to "$main"
  retype ADFrm/Edit10 "777 000 777"
  xdotool key ctrl+Return
  until_pg "SELECT tel || '"'"'|'"'"' || mob FROM adf" "111 000 111|777 000 777"
  no_box
  shot customer-saved

  finish
  planner A
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

sql() { psql -X -q -A -t -h "$pg/sock" -U vexlor -d Sdilena -c "$1"; }
check() {
  local shown
  shown=$(sql "$1")
  [ "$shown" = "$2" ] || { echo "the server does not keep both planners' changes: $1 gives $shown"; exit 1; }
}
check "SELECT name || '|' || prumers FROM cars WHERE klic = 7" "Avia Daewoo|9.5"
check "SELECT trasa || '|' || ucel FROM putovky" "Brno - Boskovice|Servis"
check "SELECT obec || '|' || hmotnost FROM fa" "Kuřim|250"
check "SELECT tel || '|' || mob FROM adf" "111 000 111|777 000 777"
for picture in both-read vehicle-saved trip-saved order-saved customer-saved; do
  test -s "$artifacts/sharedfirm-$picture.png"
done
echo "saved $artifacts/sharedfirm-*.png"
