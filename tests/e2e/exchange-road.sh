#!/usr/bin/env bash
# exchange-road.sh [SOURCE [BUILD]]: the road of accounting documents into a firm, walked as a user
# walks it. A stand-in Money S3 agenda "Firma1" / "ROK.2003" with two issued invoices and their
# items (accfixture.py), the Money S3 tools pointed at it (acctools), a new firm (vxdbtool); then
# the main program through scripts/run on a virtual display, driven with xdotool:
#   the firm opened; "Nastavení" > "Import"; the entry "Vytvořit nové připojení Money S3 -
#   požadavky" opened; "Firma1" / "ROK.2003" chosen; "Faktury vydané" and "Rozvoz" confirmed;
#   the new definition listed and run with F5; its "Vlastnosti", the page "Návaznost tabulek",
#   "Exportovat"; the pairs deleted and read back from the file with "Importovat";
#   the agenda "Rozvoz", "Načíst" with this definition as the source and the days up to today;
#   the distribution saved as a new one.
# Checked: the invoices in fa and their items in fapol bear the definition's key in idinex; the
# exported file reads in Python's XML reader as the preset's pairs and the imported pairs are the
# same tree; the requests listed are the invoices (their addresses and goods added, the saved
# distribution's requests).
# Pictures go to BUILD/artifacts/road-*.png. Exit status 77: Xvfb or xdotool is missing.
set -euo pipefail

if [ "${1:-}" = --walk ]; then
  # The walk on the virtual display: --walk SOURCE BUILD ARTIFACTS WORK FIRM
  src=$2 build=$3 artifacts=$4 work=$5 firm=$6 log=$5/run.log
  shotprefix=road
  . "$src/tests/common/xvfbshots.sh"
  # at WINDOW X Y: a click at a place of the window.
  at() { click "$@"; }

  start
  open_firm
  # "Nastavení" > "Import", the first item
  click "$main" 146 8
  menu
  xdotool key Down Return
  await main "Vexlor 3 - [Výměna dat]"
  focused ListView1
  shot list
  # The second create entry, opened with Enter ("Vlastnosti")
  xdotool key Home Down Return
  await agenda "Výběr agendy"
  # The agenda and its year marked with the space bar, then "Ok"
  focused Agendas
  xdotool key space Tab space
  until_probe text "ROK.2003"
  until_probe enabled Ok
  shot agenda
  xdotool key Return
  await link "Nastavení připojení"
  # "Faktury vydané" and "Rozvoz" are preselected; "Ok"
  xdotool key Return
  gone "Nastavení připojení"
  until_firm "SELECT count(*) FROM imex WHERE od COLLATE BINARY = 'Money S3' AND pozadavky = 1" 1
  key=$(sqlite3 "$firm" "SELECT klic FROM imex WHERE od COLLATE BINARY = 'Money S3'")
  until_firm "SELECT count(*) FROM imextab WHERE idie = $key" 2
  # The new definition follows the five create entries: selected and run
  at "$main" 200 271
  shot row
  xdotool key F5
  until_firm "SELECT count(*) FROM fa WHERE idinex = $key" 2
  until_firm "SELECT count(*) FROM fapol WHERE idinex = $key" 3

  # "Vlastnosti": the wizard, three pages on to "Návaznost tabulek", "Exportovat"
  xdotool key Return
  await wizard "Nastavení výměny dat"
  for heading in "Vyberte agendu, s kterou chcete pracovat" "Vyberte externí zdroj dat" "Návaznost tabulek"; do
    press Button2
    until_probe shows Label1 "$heading"
  done
  shot pairs
  at "$wizard" 445 187
  await saving "Uložit jako"
  focused fileNameEdit
  typein "silnice"
  xdotool key Return
  gone "Uložit jako"
  exported="$work/home/program/Připojení/silnice.XML"
  until_file "$exported"
  cp "$exported" "$work/silnice.XML"

  # The first pair (with the one under it) deleted, "Ano"; then "Importovat" with the file
  at "$wizard" 241 44
  at "$wizard" 444 75
  await question "Dotaz"
  xdotool key Return
  until_firm "SELECT count(*) FROM imextab WHERE idie = $key" 0
  at "$wizard" 444 159
  await opening "Otevřít"
  focused fileNameEdit
  typein "silnice.XML"
  xdotool key Return
  gone "Otevřít"
  until_firm "SELECT count(*) FROM imextab WHERE idie = $key" 2
  until_firm "SELECT count(*) FROM imexpole WHERE idtab IN (SELECT klic FROM imextab WHERE idie = $key)" 9
  shot imported
  await wizard "Nastavení výměny dat"
  # "Storno" leaves the rest of the definition as it is
  xdotool key Escape
  gone "Nastavení výměny dat"
  await main "Vexlor 3 - [Výměna dat]"

  # "Agendy" > "Rozvoz" (Ctrl+R), "Načíst" (F3): this definition as the source, the days up to
  # today ("<=", the fourth condition), "Ok"
  xdotool key ctrl+r
  await main "Vexlor 3 - [Rozvoz]"
  xdotool key F3
  await reading "Načti požadavky"
  at "$reading" 331 269
  menu
  xdotool key Down Down Down Return
  at "$reading" 244 63
  shot source
  xdotool key Return
  gone "Načti požadavky"
  # Reading adds the requests' missing addresses and goods
  until_firm "SELECT count(*) FROM adf" 2
  until_firm "SELECT count(*) FROM zbozi" 3
  shot requests

  # "Uložit..." (Ctrl+S): "Nový", "Ok"
  await main "Vexlor 3 - [Rozvoz]"
  save_new_plan
  until_firm "SELECT count(*) FROM rozstop" 2
  finish
  exit 0
fi

for tool in xvfb-run Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: the road is not walked"; exit 77; }
done
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
build=$(cd "${2:-$src/build}" && pwd)
. "$src/tests/common/runhome.sh"
mkdir -p "$work/money"

acc="$src/tools/accfixture/accfixture.py"
python3 "$acc" make "$src/tests/data/accounting/road.json" "$work/money" >/dev/null
"$build/bin/acctools" setup --kind 2 --root "$work/money"
firm="$work/home/program/Data/Silnice_2003.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Silnice', 'Brno');"

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$src/tests/e2e/exchange-road.sh" --walk "$src" "$build" \
  "$artifacts" "$work" "$firm"

# same NAME ACTUAL EXPECTED
same() {
  [ "$2" = "$3" ] && return 0
  printf '%s are not as expected:\n%s\nexpected:\n%s\n' "$1" "$2" "$3"
  exit 1
}
key=$(sqlite3 "$firm" "SELECT klic FROM imex WHERE od COLLATE BINARY = 'Money S3'")
same "the invoices" \
  "$(sqlite3 "$firm" "SELECT cislo, firma, obec FROM fa WHERE idinex = $key ORDER BY klic")" \
  "FV-2003-001|Pekařství Novák|Brno
FV-2003-002|Řeznictví Dvořák|Blansko"
same "the items" "$(sqlite3 "$firm" "SELECT f.cislo, p.text1, p.mn FROM fapol p JOIN fa f ON f.klic = p.idfa
  WHERE p.idinex = $key ORDER BY f.klic, p.text1 COLLATE BINARY")" "FV-2003-001|Droždí|5.0
FV-2003-001|Mouka hladká|20.0
FV-2003-002|Uzené maso|12.5"

preset="VFaktury|fa|
  Doklad|cislo
  Odberatel|idexad
  O_Nazev|firma
  O_Ulice|ulice
  O_Mesto|obec
  O_Psc|psc
  Vystaveno|datum
VFaktPol|fapol|Cislo=Cislo
  Popis|text1
  PocetMJ|mn"
same "the exported pairs" "$(python3 -c '
import sys, xml.etree.ElementTree as ET
for t in ET.parse(sys.argv[1]).getroot().iter("Tabulka"):
    print("|".join(t.findtext(n) or "" for n in ("OdTabulka", "DoTabulka", "Propojeni")))
    for d in t.find("Pole").findall("Dvojice"):
        print("  " + "|".join(d.findtext(n) or "" for n in ("OdPole", "DoPole")))
' "$work/silnice.XML")" "$preset"
# The pairs read back, each after the pair it is under: the same tree and fields
same "the imported pairs" "$(sqlite3 "$firm" "SELECT t.klic, coalesce(p.odtabulka, ''), t.odtabulka,
  t.dotabulka, coalesce(t.propojeni, '') FROM imextab t LEFT JOIN imextab p ON p.klic = t.idklic
  WHERE t.idie = $key ORDER BY t.klic" | while IFS='|' read -r pair parent from to link; do
  echo "$parent>$from|$to|$link"
  sqlite3 "$firm" "SELECT '  ' || odpole || '|' || dopole FROM imexpole WHERE idtab = $pair ORDER BY klic"
done)" "$(sed -e 's/^VFaktury|/>VFaktury|/' -e 's/^VFaktPol|/VFaktury>VFaktPol|/' <<<"$preset")"

# The requests: the invoices' addresses and goods, and the saved distribution's requests
same "the added addresses" \
  "$(sqlite3 "$firm" "SELECT firma, ulice, obec, psc FROM adf ORDER BY firma COLLATE BINARY")" \
  "Pekařství Novák|Masarykova 12|Brno|60200
Řeznictví Dvořák|Lidická 3|Blansko|67801"
same "the added goods" "$(sqlite3 "$firm" "SELECT nazev FROM zbozi ORDER BY nazev COLLATE BINARY")" "Droždí
Mouka hladká
Uzené maso"
same "the saved requests" "$(sqlite3 "$firm" "SELECT s.cislo, s.firma, a.firma, f.cislo FROM rozstop s
  JOIN rozvoz r ON r.klic = s.idrozvoz JOIN adf a ON a.klic = s.idadf JOIN fa f ON f.klic = s.iddoklad
  WHERE s.idtrasa = 0 ORDER BY s.cislo COLLATE BINARY")" \
  "FV-2003-001|Pekařství Novák|Pekařství Novák|FV-2003-001
FV-2003-002|Řeznictví Dvořák|Řeznictví Dvořák|FV-2003-002"
same "the distribution's reading" "$(sqlite3 "$firm" "SELECT znamenkoimportu, poleimportu FROM rozvoz")" \
  "<=|datum"
echo "saved $artifacts/road-*.png"
