#!/usr/bin/env bash
# host_under_xvfb.sh SOURCE BUILD: starts ivexlor-host through scripts/run on a virtual display
# with a run home whose settings name the fixture firm, saves a picture of each view
# (build/artifacts/ivexlor-host-*.png), adds a planned row with sqlite3 and saves the panel after
# "Aktualizovat". The program must stay up throughout.
set -euo pipefail
src=$1 build=$2
. "$src/tests/common/runhome.sh"
firm="$work/home/program/Data/Firma_info.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" <"$src/tests/data/ivexlor/firma.sql"
"$build/bin/regtool" set 'HKEY_LOCAL_MACHINE\software\Korvana Software\Vexlor\ProgramSeting' \
  LastFullFileNameOpen string "$firm"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 firm=$3 work=$4 log=$4/run.log
  shotprefix=ivexlor-host
  . "$src/tests/common/xvfbshots.sh"
  start --program ivexlor-host -- --today 2003-03-05
  # the panel is only clicked
  window "Informační plocha programu Vexlor" >/dev/null
  shot start
  # the view buttons; "Naplánované akce" (Option1) is chosen at start, so it comes third
  for view in 3 2 1 4; do
    press Option$view 8
    until_probe checked Option$view
    shot Option$view
  done
  press Option1 8
  until_probe checked Option1
  shot planned
  sqlite3 "$firm" "INSERT INTO carservis (car, servis, stav, datum, km, mh, text1, castka) VALUES (-1, 0, 0, '"'"'2003-03-05 00:00:00'"'"', 0, 0, '"'"'Nová akce z sqlite3'"'"', 75)"
  # "Aktualizovat" at the top right corner
  press Command2
  shot refreshed
  finish
  exit 0
' "$src" "$build" "$artifacts" "$firm" "$work"
test -s "$artifacts/ivexlor-host-refreshed.png"
echo "saved $artifacts/ivexlor-host-*.png"
