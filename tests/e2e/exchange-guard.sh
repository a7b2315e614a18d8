#!/usr/bin/env bash
# exchange-guard.sh SOURCE BUILD: a definition from outside on a server firm whose document
# condition hides a parenthesis and a comment behind a Unicode digit after "$" (PostgreSQL reads
# "$١$'$١$" as a quoted text, a reader that takes the digit for an ASCII one does not). A private
# PostgreSQL server (scripts/pg-test-server) holds a firm made by vxdbtool with the definition
# ("smazat doklady" on), two of its documents and two documents entered by hand; its data link
# lies in the run home's program/Data. The main program through scripts/run on a virtual display,
# driven with xdotool: the firm opened; "Nastavení" > "Import"; the definition run with F5.
# Checked: the run is refused with the message naming the condition (picture
# guard-refused.png), and fa keeps its four rows. Exit status 77 (skipped): no xvfb-run, xdotool,
# psql, iconv or sqlite3.
set -euo pipefail
src=$1 build=$2
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing"; exit 77; }
. "$src/tests/common/pgrunhome.sh"

udl "$work/server.udl" "Provider=SQLOLEDB.1;Data Source=$pg/sock;Initial Catalog=postgres;User ID=vexlor;Password="
"$build/bin/vxdbtool" create "$work/server.udl" Prenosy >/dev/null
mv "$work/Prenosy.udl" "$work/home/program/Data/Prenosy.udl"
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -h "$pg/sock" -U vexlor -d Prenosy "$@"; }
# The source: another program's file with two documents.
sqlite3 "$work/zdroj.mdb" "CREATE TABLE doklady (cislo TEXT, firma TEXT);
  INSERT INTO doklady VALUES ('1', 'Nová 1'), ('2', 'Nová 2');"
condition=$(printf '$\u0661$'"'"'$\u0661$ is not null or 1=1) --'"'")
sql -v cond="$condition" -v src="$work/zdroj.mdb" >/dev/null <<'SQL'
INSERT INTO firma (nazev, obec) VALUES ('Přenosy Vexlor', 'Brno');
INSERT INTO imex (nazev, typzdroje, od, "do", zpusob, nove, rozvoz, smazatfa, synpoleod, synpoledo, podminkafa)
  VALUES ('Doklady s podmínkou', 1, :'src', '[:Aktualni databaze:]', 2, 1, 1, 1, 'cislo', 'cislo', :'cond');
INSERT INTO imextab (idie, idklic, odtabulka, dotabulka) SELECT klic, 0, 'doklady', 'fa' FROM imex;
INSERT INTO imexpole (idtab, odpole, dopole) SELECT klic, 'cislo', 'cislo' FROM imextab;
INSERT INTO imexpole (idtab, odpole, dopole) SELECT klic, 'firma', 'firma' FROM imextab;
INSERT INTO fa (cislo, firma, idinex) SELECT '1', 'Stará 1', klic FROM imex;
INSERT INTO fa (cislo, firma, idinex) SELECT '9', 'Stará 9', klic FROM imex;
INSERT INTO fa (cislo, firma) VALUES ('R1', 'Ručně 1'), ('R2', 'Ručně 2');
SQL
rows() { sql -c "SELECT cislo, firma, coalesce(kesmazani, 0) FROM fa ORDER BY klic"; }
before=$(rows)

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=guard
  . "$src/tests/common/xvfbshots.sh"
  start
  open_firm
  # "Nastavení" > "Import", the definition after the create entries, "Spustit" (F5)
  click "$main" 146 8
  menu
  xdotool key Down Return
  await main "Vexlor 3 - [Výměna dat]"
  focused ListView1
  xdotool key End
  xdotool key F5
  await box "Chyba"
  ask state "$probe" || fail "$said"
  case $said in
    *"Podmínka definice (podminkafa)"*"není jeden výraz"*"Přenos dat nebyl proveden."*) ;;
    *) fail "the refusal does not say why: $said" ;;
  esac
  # The progress window behind the box keeps turning: the picture is taken as it stands.
  grab "$artifacts/guard-refused.png"
  xdotool key Return
  gone "Chyba"
  active "Vexlor 3 - [Výměna dat]"
  finish
' "$src" "$build" "$artifacts" "$work"

after=$(rows)
[ "$after" = "$before" ] || { printf 'fa changed:\n%s\nwas:\n%s\n' "$after" "$before"; exit 1; }
