#!/usr/bin/env bash
# help_under_xvfb.sh SOURCE BUILD: the help as a user meets it. A new firm (vxdbtool); the main
# program through scripts/run on a virtual display, driven with xdotool. F1 in five agenda
# windows, each the active one while the others stay open: the log book (Ctrl+J), the address
# book (Ctrl+A), the orders and the favourite routes (their buttons on the agenda bar) and the
# distribution (Ctrl+R); then the log book again. F1 in three dialogs: the tab "Fakturace" of
# "Nastavení programu", the route wizard "Výpočet tras" (F11) and the address book's print dialog
# "Tisk" (Ctrl+T). Each time the help window shows the page of the window ("Nápověda – <page>").
# Last, "Nápověda › Témata nápovědy" (Alt+N, Enter) shows the contents ("Nápověda – Obsah").
# Pictures go to BUILD/artifacts/help-*.png. Exit status 77 (skipped): no xvfb-run or no xdotool.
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

  # F1 in the active window: the help window titled "Nápověda – PAGE", moved aside, pictured.
  page() {
    xdotool key F1
    await help "Nápověda – $1"
    xdotool windowmove --sync "$help" 650 300
    shot "$2"
  }
  # back in the main window (a click on its status bar), whose agenda window TITLE is active
  back() {
    xdotool mousemove --window "$main" 100 890 click 1
    active "Vexlor 3 - [$1]"
  }
  # the help of a dialog is the dialog own window: moved off the screen, a click in the corner of
  # the dialog (window id DIALOG, titled TITLE) and Escape close the dialog
  close_dialog() {
    xdotool windowmove --sync "$help" 1590 990
    click "$1" 4 4
    active "$2"
    xdotool key Escape
    gone "$2"
  }

  start
  open_firm
  xdotool windowsize --sync "$main" 1400 900
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  page "Kniha jízd" logbook-page

  back "Jízdy"
  invoicing_settings
  page "Nastavení programu a firmy" settings-invoicing
  close_dialog "$settings" "Nastavení programu"

  back "Jízdy"
  xdotool key ctrl+a
  await book "Vexlor 3 - [Adresář]"
  page "Adresář" address-book
  # the address book print dialog
  back "Adresář"
  xdotool key ctrl+t
  await dialog "Tisk"
  page "Tisk a editor tiskových sestav" print-dialog
  close_dialog "$dialog" "Tisk"

  back "Adresář"
  press ToolButton13
  active "Vexlor 3 - [Objednávky]"
  page "Objednávky" orders
  back "Objednávky"
  press ToolButton14
  active "Vexlor 3 - [Oblíbené trasy pro rozvoz]"
  page "Plánování rozvozu" favourite-routes

  back "Oblíbené trasy pro rozvoz"
  xdotool key ctrl+r
  active "Vexlor 3 - [Rozvoz]"
  page "Plánování rozvozu" distribution
  back "Rozvoz"
  xdotool key F11
  await wizard "Výpočet tras"
  page "Výpočet tras a jeho nastavení" route-wizard
  close_dialog "$wizard" "Výpočet tras"

  # the log book again, the other windows still open: its page, not the first window of the list
  back "Rozvoz"
  xdotool key ctrl+j
  active "Vexlor 3 - [Jízdy]"
  page "Kniha jízd" logbook-again

  back "Jízdy"
  xdotool key alt+n
  menu
  xdotool key Return
  await help "Nápověda – Obsah"
  shot contents
  finish
  exit 0
' "$src" "$build" "$artifacts" "$work"

for picture in logbook-page settings-invoicing address-book print-dialog orders favourite-routes \
  distribution route-wizard logbook-again contents; do
  test -s "$artifacts/help-$picture.png"
done
echo "saved $artifacts/help-*.png"
