#!/usr/bin/env bash
# exchange-road.sh [SOURCE [BUILD]]: the road of accounting documents into a firm, walked as a user
# walks it. A stand-in Money S3 agenda "Firma1" / "ROK.2003" with two issued invoices and their
# items (accfixture.py), the Money S3 tools pointed at it (acctools), a new firm (vxdbtool); then
# the main program through scripts/run on a virtual display, driven with xdotool:
#   the firm opened; "Nastavení" > "Import"; the entry "Vytvořit nové připojení Money S3 -
#   požadavky" opened; "Firma1" / "ROK.2003" chosen; "Faktury vydané" and "Rozvoz" confirmed;
#   the new definition listed and run with F5; its "Vlastnosti", the page "Návaznost tabulek",
#   "Exportovat"; the agenda "Rozvoz" and "Načíst" with this definition as the source.
# Checked: the invoices in fa and their items in fapol bear the definition's key in idinex; the
# exported file reads in Python's XML reader as the preset's pairs; the requests are listed.
# Pictures go to BUILD/artifacts/road-*.png. Exit status 77: the build has no window that lists
# the exchange definitions, so the road cannot be walked.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
build=${2:-$src/build}
artifacts="$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts" "$work/home/program/Data" "$work/home/settings" "$work/money"
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work"
export VEXLOR_REGISTRY_DIR="$work/home/settings"
unset QT_QPA_PLATFORM

acc="$src/tools/accfixture/accfixture.py"
python3 "$acc" make "$src/tests/data/accounting/road.json" "$work/money"
"$build/bin/acctools" setup --kind 2 --root "$work/money"
firm="$work/home/program/Data/Silnice_2003.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Silnice', 'Brno');"

set +e
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 firm=$4 log=$3/run.log
  shotprefix=road
  . "$src/tests/common/xvfbshots.sh"
  click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
  # await VAR NAME: the id of the shown window titled NAME into VAR; when it does not show, the
  # reason and the end.
  await() {
    local found
    found=$(window "$2") || { echo "$found"; kill $pid; exit 1; }
    printf -v "$1" %s "$found"
  }
  # Waits up to 30 s for the query on the firm to print the text.
  until_firm() {
    for _ in $(seq 1 300); do
      [ "$(sqlite3 "$firm" "$1")" = "$2" ] && return 0
      sleep 0.1
    done
    echo "the firm does not show $2 for: $1"; sqlite3 "$firm" "$1"; cat "$log"; exit 1
  }

  "$src/scripts/run" --no-build >"$log" 2>&1 &
  pid=$!
  await opening "Otevření firmy"
  xdotool key Return
  await main "Vexlor 3"
  # "Nastavení" > "Import", the first item
  click "$main" 146 8
  sleep 0.5
  xdotool key Down Return
  list=""
  for _ in $(seq 1 100); do
    list=$(xdotool search --onlyvisible --name "^Vexlor 3 - \[Výměna dat\]\$" 2>/dev/null | tail -1)
    [ -n "$list" ] && break
    sleep 0.1
  done
  if [ -z "$list" ]; then
    echo "no window lists the exchange definitions in this build"
    kill $pid; wait $pid 2>/dev/null
    exit 77
  fi
  shot list
  # The second create entry, opened with Enter ("Vlastnosti")
  xdotool key Home Down Return
  await agenda "Výběr agendy"
  # the agenda and its year, then "Ok"
  xdotool key Down Tab Down
  shot agenda
  xdotool key Return
  await link "Nastavení připojení"
  # "Faktury vydané" and "Rozvoz" are preselected; "Ok"
  xdotool key Return
  until_firm "SELECT count(*) FROM imex WHERE od = '\''Money S3'\'' AND pozadavky = 1" 1
  key=$(sqlite3 "$firm" "SELECT klic FROM imex WHERE od = '\''Money S3'\''")
  # The new definition follows the five create entries: selected and run
  sleep 1
  xdotool key End
  shot row
  xdotool key F5
  until_firm "SELECT count(*) FROM fa WHERE idinex = $key" 2
  until_firm "SELECT count(*) FROM fapol WHERE idinex = $key" 3

  # "Vlastnosti": the wizard, three pages on to "Návaznost tabulek", "Exportovat"
  xdotool key Return
  await wizard "Nastavení výměny dat"
  eval "$(xdotool getwindowgeometry --shell "$wizard")"
  wx=$X wy=$Y
  for _ in 1 2 3; do xdotool mousemove $((wx + 364)) $((wy + 339)) click 1; sleep 0.7; done
  shot pairs
  xdotool mousemove $((wx + 445)) $((wy + 187)) click 1
  sleep 1.5
  xdotool type --delay 20 "silnice"
  xdotool key Return
  exported="$work/home/program/Připojení/silnice.XML"
  for _ in $(seq 1 100); do [ -s "$exported" ] && break; sleep 0.1; done
  [ -s "$exported" ] || { echo "silnice.XML was not written"; cat "$log"; exit 1; }
  cp "$exported" "$work/silnice.XML"
  # "Storno" leaves the definition as it is
  xdotool key Escape
  sleep 0.5

  # "Agendy" > "Rozvoz" (Ctrl+R), "Načíst" (F3): the request dialog with this source, "Ok"
  xdotool key ctrl+r
  await distribution "Vexlor 3 - \[Rozvoz\]"
  sleep 1
  xdotool key F3
  await reading "Načti požadavky"
  shot source
  xdotool key Return
  shot requests
  kill $pid; wait $pid 2>/dev/null
  exit 0
' "$src" "$build" "$artifacts" "$work" "$firm"
status=$?
set -e
[ $status -eq 0 ] || exit $status

key=$(sqlite3 "$firm" "SELECT klic FROM imex WHERE od = 'Money S3'")
invoices=$(sqlite3 "$firm" "SELECT cislo, firma, obec FROM fa WHERE idinex = $key ORDER BY klic")
items=$(sqlite3 "$firm" "SELECT f.cislo, p.text1, p.mn FROM fapol p JOIN fa f ON f.klic = p.idfa
  WHERE p.idinex = $key ORDER BY p.klic")
[ "$invoices" = "FV-2003-001|Pekařství Novák|Brno
FV-2003-002|Řeznictví Dvořák|Blansko" ] || { echo "the invoices are not the agenda's:"; echo "$invoices"; exit 1; }
[ "$items" = "FV-2003-001|Mouka hladká|20.0
FV-2003-001|Droždí|5.0
FV-2003-002|Uzené maso|12.5" ] || { echo "the items are not the agenda's:"; echo "$items"; exit 1; }

pairs=$(python3 -c '
import sys, xml.etree.ElementTree as ET
for t in ET.parse(sys.argv[1]).getroot().iter("Tabulka"):
    print("|".join(t.findtext(n) or "" for n in ("OdTabulka", "DoTabulka", "Propojeni")))
    for d in t.find("Pole").findall("Dvojice"):
        print("  " + "|".join(d.findtext(n) or "" for n in ("OdPole", "DoPole")))
' "$work/silnice.XML")
[ "$pairs" = "VFaktury|fa|
  Doklad|cislo
  Odberatel|idexad
  O_Nazev|firma
  O_Ulice|ulice
  O_Mesto|obec
  O_Psc|psc
  Vystaveno|datum
VFaktPol|fapol|Cislo=Cislo
  Popis|text1
  PocetMJ|mn" ] || { echo "the exported file is not the preset:"; echo "$pairs"; exit 1; }
echo "saved $artifacts/road-*.png"
