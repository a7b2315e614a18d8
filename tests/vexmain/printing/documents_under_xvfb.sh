#!/usr/bin/env bash
# documents_under_xvfb.sh SOURCE BUILD: the documents a dispatcher hands out, printed from their
# windows. The main program through scripts/run on a virtual display over the planning fixture
# firm with the printing rows, where a stop of "Trasa Sever", a request and an order have a
# weight only, no goods lines; driven with xdotool: in "Rozvoz" the plan "Středa" with that stop
# and that request selected prints "Trasy a zastávky rozvozu", "Zastávky se zbožím a mapou",
# "Nezařazený požadavek", "Zařazený požadavek", "Rozpis trasy" and "Seznam požadavků - všech";
# in "Objednávky" the order prints "Objednávka"; in "Jízdy" the vehicle 1B2 3456 prints
# "Plánované servisní úkony vozidla" over the period the dialog offers. Each goes to a PDF file
# through "Tisk do souboru (PDF)"; pdftotext must find every row and the footer. Pictures of the
# walk go to build/artifacts/documents-*.png, the first page of each PDF beside them
# (documents-*-page.png).
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool sqlite3 pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
firm_of planning/firm.sql planning/plans.sql printing/print.sql
# The plan dated today, so that the open dialog lists it; a stop of "Trasa Sever" and a request
# of a weight only with their orders (the request with the program's unset date); two service
# actions of the vehicle 1B2 3456 planned ahead.
sqlite3 "$firm" <<'SQL'
UPDATE rozvoz SET datvyt = strftime('%Y-%m-%d 10:00:00', 'now', 'localtime') WHERE klic = 7;
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (706, 7, 70, 0, 905, 'OBJ-905', 'Trafika Na Rohu', 'Brno', 'Krátká 1', '602 00', 2, 2500, 0, 0, 1, '1899-12-30 16:00:00', ' ', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'));
INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni)
  VALUES (707, 7, 0, 0, 906, 'OBJ-906', 'Papírnictví Bez Položek', 'Vyškov', 'Úzká 6', '682 01', 1, 3500, 0, 0, 3, '1899-12-30 18:00:00', ' ', '2000-01-01 00:00:00');
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, g)
  VALUES (905, 'OBJ-905', 'Trafika Na Rohu', 'Krátká 1', 'Brno', '602 00', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), -1, 2500);
INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, g)
  VALUES (906, 'OBJ-906', 'Papírnictví Bez Položek', 'Úzká 6', 'Vyškov', '682 01', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), -1, 3500);
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (210, 1, -1, 0, 0, strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '+10 days'), 'Výměna rozvodů', 90000, 0, 5000, 'Servis');
INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, ucel)
  VALUES (211, 1, -1, 0, 0, strftime('%Y-%m-%d 00:00:00', 'now', 'localtime', '+40 days'), 'Technická kontrola', 0, 0, 1200, 'STK');
SQL

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=documents
  . "$src/tests/common/xvfbshots.sh"
  # layout DOWNS NAME SHOT: "Tisk..." of the distribution window, the report DOWNS below the
  # first one, "Tisk" to $work/SHOT.pdf.
  layout() {
    press SpeedButton15
    await dialog "Tisk"
    choose_report "Trasy a zastávky rozvozu" "$1" "$2"
    shot "$3"
    press Button2
    print_to "$work/$3.pdf"
    gone "Tisk"
    active "Vexlor 3 - [Rozvoz]"
  }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900

  open_month_plan
  # the first route, "Trasa Sever", as loaded; its third stop and the second request: those of
  # a weight only
  press ListView3 60 70
  until_probe text "Trafika Na Rohu"
  press ListView1 60 50
  until_probe text "Papírnictví Bez Položek"
  shot plan
  layout 0 "Trasy a zastávky rozvozu" trasy
  layout 1 "Zastávky se zbožím a mapou" zastavky
  layout 2 "Nezařazený požadavek" nezarazeny
  layout 3 "Zařazený požadavek" zarazeny
  layout 4 "Rozpis trasy" rozpis
  # "Seznam požadavků - všech", the third report from the end: shown in the standard preview,
  # printed from there
  press SpeedButton15
  await dialog "Tisk"
  click "$dialog" 320 60
  until_probe text "Trasy a zastávky rozvozu"
  xdotool key End Up Up
  until_probe text "Seznam požadavků - všech"
  press Button2
  preview=$(window "Tisk - Vexlor")
  shot seznam
  click "$preview" 671 18
  print_to "$work/seznam.pdf"
  # printed, the preview closes with the print dialog
  gone "Tisk - Vexlor"
  gone "Tisk"
  active "Vexlor 3 - [Rozvoz]"

  # "Agendy > Objednávky": the order of a weight only, "Tisk" and "Objednávka"
  click "$main" 89 8
  menu
  xdotool key Down Down Return
  await orders "Vexlor 3 - [Objednávky]"
  xdotool mousemove 380 538 click 1
  until_probe shows Edit1 "Trafika Na Rohu"
  shot objednavky
  xdotool mousemove 121 184 click 1
  await dialog "Tisk"
  click "$dialog" 320 60
  until_probe text "Objednávka"
  press Button2
  print_to "$work/objednavka.pdf"
  gone "Tisk"

  # "Jízdy" (Ctrl+J): the first vehicle under "Vozidla", "Tisk..." and the planned service
  # actions over the period offered
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  xdotool mousemove 159 139 click 1
  until_probe text "Vozidla"
  xdotool key Down
  until_probe text "1B2 3456"
  press SpeedButton33
  await dialog "Tisk"
  choose_report "Záznam o jízdě" 6 "Plánované servisní úkony vozidla"
  shot servis
  press Button2
  print_to "$work/servis.pdf"
  gone "Tisk"
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

# check NAME TEXT...: NAME.pdf shows each TEXT, "Strana 1 z 1" and the program's line (a compiled
# report its own footer); its first page is kept as a picture.
check() {
  local name=$1 text
  shift
  text=$(pdftotext -layout "$work/$name.pdf" -)
  for want in "$@"; do
    grep -q -- "$want" <<<"$text" || { echo "$name.pdf does not show $want:"; echo "$text"; exit 1; }
  done
  pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/$name.pdf" "$artifacts/documents-$name-page"
}
footer=("Strana 1 z 1" "Vytištěno programem Vexlor 3")
check trasy "${footer[@]}" "Trasa Sever" "Trasa Jih" "1 Pekárna U Mlýna" "2 Květinářství Lilie" \
  "3 Trafika Na Rohu" "Krátká 1" "Dlouhá 8" "2,5" "Celkem rozvoz:" "32,5"
check zastavky "${footer[@]}" "Mražené pečivo" "Chléb" "Mlýnská 5" "Květná 2" "Trafika Na Rohu" "Dlouhá 8" \
  "2,5" "32,5"
check nezarazeny "${footer[@]}" "OBJ-906" "Papírnictví Bez Položek" "Úzká 6" "Vyškov" "682 01" "3,5"
check zarazeny "${footer[@]}" "OBJ-905" "Trafika Na Rohu" "Krátká 1" "Brno" "602 00" "2,5"
check rozpis "${footer[@]}" "Jan Novák" "1B2 3456 Avia" "1 Pekárna U Mlýna" "2 Květinářství Lilie" \
  "3 Trafika Na Rohu" "OBJ-900" "OBJ-901" "OBJ-905" "Zastávek: 3"
check seznam "Seznam všech požadavků" OBJ-900 OBJ-901 OBJ-902 OBJ-903 OBJ-905 OBJ-906 \
  "Papírnictví Bez Položek" "Trafika Na Rohu" "Celkem:"
check objednavka "${footer[@]}" "OBJ-905" "Trafika Na Rohu" "Krátká 1" "Brno" "602 00" "2,5"
check servis "${footer[@]}" "Výměna rozvodů" "Technická kontrola" "1B2 3456"
if grep -q "1\.1\.2000" <<<"$(pdftotext -layout "$work/nezarazeny.pdf" -)"; then
  echo "nezarazeny.pdf shows the unset date"; exit 1
fi
echo "saved $artifacts/documents-*.png"
