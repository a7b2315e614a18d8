#!/usr/bin/env bash
# help_under_xvfb.sh SOURCE BUILD: the help as a user meets it. A new firm (vxdbtool); the main
# program through scripts/run on a virtual display, driven with xdotool: Ctrl+J opens the log
# book, F1 there shows the help window at the log book's page ("Nápověda – Kniha jízd"); back in
# the main window, "Nápověda › Témata nápovědy" (Alt+N, Enter) shows the contents ("Nápověda –
# Obsah"). Pictures go to BUILD/artifacts/help-*.png. Exit status 77 (skipped): no xvfb-run or no
# xdotool.
set -euo pipefail
src=$1 build=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
"$build/bin/vxdbtool" create "$work/home/program/Data/Napoveda_2026.mdb" >/dev/null

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  src=$0 build=$1 artifacts=$2 work=$3 log=$3/run.log
  shotprefix=help
  . "$src/tests/common/xvfbshots.sh"

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  xdotool key F1
  await help "Nápověda – Kniha jízd"
  xdotool windowmove --sync "$help" 650 300
  shot logbook-page
  # back in the main window (a click on its status bar), the help menu by its letter
  xdotool mousemove --window "$main" 100 890 click 1
  active "Vexlor 3 - [Jízdy]"
  xdotool key alt+n
  menu
  xdotool key Return
  await help "Nápověda – Obsah"
  shot contents
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

for picture in logbook-page contents; do
  test -s "$artifacts/help-$picture.png"
done
echo "saved $artifacts/help-*.png"
