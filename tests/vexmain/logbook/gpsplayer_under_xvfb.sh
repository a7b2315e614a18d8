#!/usr/bin/env bash
# gpsplayer_under_xvfb.sh SOURCE BUILD: the GPS player on a distribution window's map, walked as a
# user walks it. A track of 31 points from Bautzen over Stará Hůrečka to Dolní Rovenka on the demo
# atlas, written by tools/gpstrack.py into the run home's program/GPS; the main program through
# scripts/run on a virtual display, driven with xdotool: the firm opened, Ctrl+R, the page "Mapa",
# "Mapa" > "Přehrávač GPS...", "Otevřít" and the track, "Nejbližší obec", "Spustit...", then the
# save button with the name "jizda1". Checked: the player's caption names the track, the map
# changes while it plays, jizda1.xml holds the track's points in order under the fixed names.
# The picture goes to BUILD/artifacts/gps-player.png. Exit status 77 (skipped): no xvfb-run or no
# xdotool.
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
mkdir -p "$work/home/program/GPS"
firm="$work/home/program/Data/Mapa_2026.mdb"
"$build/bin/vxdbtool" create "$firm" >/dev/null
sqlite3 "$firm" "INSERT INTO firma (nazev, obec) VALUES ('Dopravní firma Vexlor', 'Brno');"
# Bautzen, Stará Hůrečka, Dolní Rovenka of the demo atlas: 15 and 16 points between them, a minute apart.
python3 - <<'EOF' | python3 "$src/tools/gpstrack.py" points "$work/home/program/GPS/trasa.xml" >/dev/null
import datetime, json
towns = [(51.191821, 14.412412), (51.147680, 14.280027), (51.073663, 14.295112)]
points, t = [], datetime.datetime(2026, 12, 1, 8, 0, 0)
for leg, count in ((0, 15), (1, 16)):
    (a, b), (c, d) = towns[leg], towns[leg + 1]
    for k in range(count):
        f = k / 15
        points.append({"lat": a + (c - a) * f, "lon": b + (d - b) * f, "speed": 60 + k,
                       "time": t.strftime("%Y-%m-%dT%H:%M:%S"), "dist": len(points) * 9})
        t += datetime.timedelta(minutes=1)
print(json.dumps(points))
EOF

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=gps
  . "$src/tests/common/xvfbshots.sh"
  at() { xdotool mousemove "$1" "$2" click 1; }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+r
  await plan "Vexlor 3 - [Rozvoz]"
  # the page "Mapa", then "Mapa" > "Přehrávač GPS..."
  at 541 147
  until_probe enabled MapArea
  at 357 8
  menu
  at 415 139
  # the player opens beside the main window, which keeps the keyboard: only clicked
  window "Přehráveč GPS" >/dev/null
  # "Otevřít": the file dialog starts in the folder GPS
  press PlayerGPS/SpeedButton1
  await opening "Otevřít"
  focused fileNameEdit
  typein "trasa.xml"
  xdotool key Return
  window "Přehráveč GPS - trasa.xml" >/dev/null
  until_probe shows PlayerGPS/Label2 31
  # "Nejbližší obec", then "Spustit...": 31 points at 100 ms, played to the last
  press PlayerGPS/CheckBox1 8
  until_probe checked PlayerGPS/CheckBox1
  shot opened
  press PlayerGPS/SpeedButton2
  until_probe shows PlayerGPS/TrackBar1 31
  # the map moved while the track played
  shot player
  # the save button, the name without ".xml"
  press PlayerGPS/SpeedButton5
  await saving "Uložit jako"
  focused fileNameEdit
  typein "$work/jizda1"
  xdotool key Return
  gone "Uložit jako"
  # the file is written once the program is back in its event loop, no dialog open
  until_probe idle
  until_file "$work/jizda1.xml"
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

[ -s "$work/jizda1.xml" ] || { echo "jizda1.xml was not written"; cat "$work/run.log"; exit 1; }
python3 - "$work/home/program/GPS/trasa.xml" "$work/jizda1.xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
RS, Z = "{urn:schemas-microsoft-com:rowset}", "{#RowsetSchema}"
def points(path):
    root = ET.parse(path).getroot()
    rows = [dict(r.attrib) for r in root.find(RS + "data").findall(Z + "row")]
    return [tuple(r.get(n) for n in ("ZEM_DELKA", "ZEM_SIRKA", "RYCHLOST")) for r in rows]
source, saved = points(sys.argv[1]), points(sys.argv[2])
assert len(source) == 31 and saved == source, (len(source), saved[:3], source[:3])
EOF
test -s "$artifacts/gps-player.png"
echo "saved $artifacts/gps-player.png"
