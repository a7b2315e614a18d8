#!/usr/bin/env bash
# oneplan_under_xvfb.sh SOURCE BUILD: two planners save one plan of a server firm. A private
# PostgreSQL server (scripts/pg-test-server) with a role that may create databases but is no
# superuser; the template data link Data/SQL/DefaultSQL.udl names it and the server's own
# database. Two copies of the main program through scripts/run on one virtual display, driven
# with xdotool: the first makes the firm in the firm dialog ("Nová", "Využít MS SQL server"),
# three orders for tomorrow go into it, it reads them in "Rozvoz" and saves them as a new plan;
# the second opens the firm and that plan ("Otevřít rozvoz"), takes one request out and saves it;
# then the first saves its plan again. Checked: the firm database is the role's, the first
# program's second save is refused with the message of a plan saved meanwhile (picture
# oneplan-refused.png), its "Tisk..." asks to save, is refused again and prints nothing, and the
# server keeps the second program's plan. Exit
# status 77 (skipped): no xvfb-run, xdotool, psql or iconv.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/pgrunhome.sh"
planner_template

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 pg=$3/pg log=$3/run.log
  shotprefix=oneplan
  . "$src/tests/common/xvfbshots.sh"
  firmdb=Rozvozy
  . "$src/tests/common/twoprograms.sh"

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
  typein Rozvozy
  shot new-firm
  press Button2
  gone "Založení nové firmy"
  active "Otevření firmy"
  shot firm-list
  # made by the role, which owns it
  until_pg "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = '"'"'Rozvozy'"'"'" planner
  xdotool key Return
  gone "Otevření firmy"
  await main_A "Vexlor 3"
  until_probe enabled ToolButton4
  xdotool windowsize --sync "$main_A" 790 980
  # three orders for tomorrow, as the orders window writes them
  made=$(sql "INSERT INTO firma (nazev, obec) VALUES ('"'"'Dopravní firma Vexlor'"'"', '"'"'Habřinov'"'"');
INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES
  (11, '"'"'Pekárna U Mlýna'"'"', '"'"'Mlýnská 3'"'"', '"'"'Jablonec Malinký'"'"', '"'"'78868'"'"', '"'"'-6745'"'"', '"'"'-14972'"'"'),
  (12, '"'"'Květinářství Lilie'"'"', '"'"'Náměstí 1'"'"', '"'"'Bystřice pod Hájkem'"'"', '"'"'70173'"'"', '"'"'-7362'"'"', '"'"'-15783'"'"'),
  (13, '"'"'Řeznictví Dvořák'"'"', '"'"'Polní 8'"'"', '"'"'Zahrádkovice'"'"', '"'"'73961'"'"', '"'"'-6067'"'"', '"'"'-15674'"'"');
INSERT INTO fa (idinex, idadf, cislo, firma, ulice, obec, psc, hmotnost, jh, g, objem, jo, datum, datumv,
  zdrzeni, svoz, rozvoz)
  SELECT -1, klic, '"'"'OBJ-'"'"' || klic, firma, ulice, obec, psc, 120, '"'"'kg'"'"', 120000, 0, '"'"''"'"',
    current_date + 1, current_date, '"'"'1899-12-30 00:15:00'"'"', 0, 1 FROM adf;")
  [ -z "$made" ] || fail "the orders were not stored: $made"
  shot opened

  # "Rozvoz", "Načíst požadavky" of the offered day, "Uložit rozvoz" as a new plan
  xdotool key ctrl+r
  await plan "Vexlor 3 - [Rozvoz]"
  xdotool key F3
  await reading "Načti požadavky"
  until_probe shows DateTimePicker1 "$(date -d tomorrow +%-d.%-m.%Y)"
  xdotool key Return
  gone "Načti požadavky"
  active "Vexlor 3 - [Rozvoz]"
  until_probe enabled SpeedButton6
  xdotool key ctrl+s
  await saving "Uložení rozvozu"
  press Button3
  until_pg "SELECT count(*) FROM rozvoz" 1
  xdotool key Return
  gone "Uložení rozvozu"
  active "Vexlor 3 - [Rozvoz]"
  until_pg "SELECT count(*) FROM rozstop" 3
  shot first-saved

  # the second program: the firm that the dialog offers, "Rozvoz", "Otevřít rozvoz" of that plan
  planner B
  log=$work/run-B.log
  start
  pid_B=$pid
  open_firm
  main_B=$main
  xdotool windowmove --sync "$main_B" 805 0
  xdotool windowsize --sync "$main_B" 790 980
  to "$main_B"
  xdotool key ctrl+r
  active "Vexlor 3 - [Rozvoz]"
  press SpeedButton13
  await opening "Načtení rozvozu"
  shot open-dialog
  press Button2
  gone "Načtení rozvozu"
  active "Vexlor 3 - [Rozvoz]"
  until_probe enabled SpeedButton6
  # its first request taken out ("Smazat požadavek")
  press SpeedButton6
  await question "Dotaz"
  until_probe shows qt_msgbox_label "Opravdu si přejete smazat aktuální požadavek?"
  xdotool key Return
  gone "Dotaz"
  active "Vexlor 3 - [Rozvoz]"
  # saved over in the second program: the plan'"'"'s change mark moves on
  mark=$(sql "SELECT datzmen, caszmen FROM rozvoz")
  xdotool key ctrl+s
  end=$((SECONDS + waitfor))
  while [ "$(sql "SELECT datzmen, caszmen FROM rozvoz")" = "$mark" ]; do
    [ $SECONDS -le $end ] || fail "the second program did not save the plan"
    alive
    sleep 0.1
  done
  until_pg "SELECT count(*) FROM rozstop" 2
  shot second-saved
  mark=$(sql "SELECT datzmen, caszmen FROM rozvoz")

  # the first program saves its plan again: refused, the second program'"'"'s save stays
  planner A
  to "$main_A"
  active "Vexlor 3 - [Rozvoz]"
  xdotool key ctrl+s
  await refused "Chyba"
  until_probe shows qt_msgbox_label "Rozvoz mezitím uložil jiný uživatel. Uložte jej jako nový, nebo jej otevřete znovu."
  shot refused
  xdotool key Return
  gone "Chyba"
  active "Vexlor 3 - [Rozvoz]"
  [ "$(sql "SELECT datzmen, caszmen FROM rozvoz")" = "$mark" ] || fail "the refused save changed the plan"
  until_pg "SELECT count(*) FROM rozstop" 2

  # "Tisk..." in the first program: the stored plan is the other one, so it asks to save first;
  # the save is refused and nothing is printed
  press SpeedButton15
  await question "Dotaz"
  shot print-question
  xdotool key Return
  gone "Dotaz"
  await refused "Chyba"
  until_probe shows qt_msgbox_label "Rozvoz mezitím uložil jiný uživatel. Uložte jej jako nový, nebo jej otevřete znovu."
  shot print-refused
  xdotool key Return
  gone "Chyba"
  active "Vexlor 3 - [Rozvoz]"
  sleep 1
  ! xdotool search --onlyvisible --name "^Tisk\$" >/dev/null 2>&1 || fail "the refused plan went to print"
  [ "$(sql "SELECT datzmen, caszmen FROM rozvoz")" = "$mark" ] || fail "the refused save changed the plan"
  finish
  planner B
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

sql() { psql -X -q -A -t -h "$pg/sock" -U vexlor -d Rozvozy -c "$1"; }
[ "$(sql "SELECT count(*) FROM rozvoz")" = 1 ] || { echo "not one plan on the server"; exit 1; }
stops=$(sql "SELECT firma FROM rozstop ORDER BY firma")
[ "$stops" = "Květinářství Lilie
Pekárna U Mlýna" ] || { echo "the server does not keep the second program's plan: $stops"; exit 1; }
for picture in new-firm firm-list first-saved open-dialog second-saved refused print-question print-refused; do
  test -s "$artifacts/oneplan-$picture.png"
done
echo "saved $artifacts/oneplan-*.png"
