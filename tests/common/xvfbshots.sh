# shellcheck shell=bash disable=SC2154
# Helpers for the tests that walk a running program with xdotool on a virtual display; sourced
# inside the display's shell, with or without set -e. Needs: src (the source tree), build (the
# build tree), work (a scratch folder), artifacts, log (the program's output), shotprefix (the
# pictures' name before "-NAME.png"); pid (the program) is set by start, or by a walk that starts
# the program itself. A program started here loads the probe of tests/common/WalkProbe.cpp,
# which the waits ask for its active window, focused widget and buttons. Every wait gives up
# after $waitfor seconds (60 unless set before); a walk that fails then says why, where the
# picture of the screen is, what the program showed and its output. The Czech letters lie on
# keys of their own before the program starts, so that typing them changes no key map while the
# program reads keys.
waitfor=${waitfor:-60}
# WALK_TRACE=1 in the environment traces each command with the seconds since the start.
[ -z "${WALK_TRACE:-}" ] || { PS4='+ $SECONDS s: '; set -x; }
probe="$work/probe.sock"

# ask FIELD...: one request to the walks' helper (tests/common/walkprobe.py serve, started
# below); its answer into said. Fails when the helper answers "fail".
ask() {
  local IFS=$'\t' line
  kill -0 "$walkhelper" 2>/dev/null || { said="the walks' helper has ended"; return 1; }
  printf '%s\n' "$*" >&"$walkin"
  IFS= read -r line <&"$walkout" || line=$'fail\tthe walks\' helper has ended'
  said=${line#*$'\t'}
  [ "${line%%$'\t'*}" = ok ]
}

# fail TEXT: ends the walk (from a $(...) too): the reason, the screen's picture, the program's
# state and output on standard error; the program is ended.
fail() {
  local picture="$artifacts/$shotprefix-failed.png"
  {
    echo "$1"
    "$build/bin/screengrab" "$picture" >/dev/null 2>&1 && echo "the screen then: $picture"
    ask state "$probe" || true
    echo "the program's state: $said"
    echo "the program's output ($log):"
    cat "$log" 2>/dev/null
  } >&2
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ "$BASHPID" != "$$" ]; then kill -TERM "$$"; fi
  exit 1
}

# grab FILE: a picture of the whole screen into FILE.
grab() { "$build/bin/screengrab" "$1" || fail "no picture of the screen could be taken"; }

walkhelper="" python=/usr/bin/python3
[ -x "$python" ] || python=python3
mkfifo "$work/walk.in" "$work/walk.out"
"$python" -S "$src/tests/common/walkprobe.py" serve "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ" \
  <"$work/walk.in" >"$work/walk.out" &
walkhelper=$!
exec {walkin}>"$work/walk.in" {walkout}<"$work/walk.out"
read -r -u "$walkout" said || true
[ "${said:-}" = bound ] || fail "the Czech letters could not be put on keys"
last="$work/last.png" next="$work/next.png"
grab "$last"

# start ARGS...: scripts/run --no-build ARGS in the background with the probe, its output into
# $log; pid is its id.
start() {
  rm -f "$probe"
  QT_PLUGIN_PATH="$build/tests/qtplugins" QT_QPA_GENERIC_PLUGINS=vxwalkprobe VEXLOR_WALK_PROBE="$probe" \
    "$src/scripts/run" --no-build "$@" >"$log" 2>&1 {walkin}>&- {walkout}<&- &
  pid=$!
}

# alive: fails unless the program still runs.
alive() { kill -0 "${pid:-}" 2>/dev/null || fail "the program ended early"; }

# shot NAME: a picture of the screen once it differs from the last one and has stopped changing,
# saved as $artifacts/$shotprefix-NAME.png.
shot() {
  local seen=0 stable="$work/stable.png" end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    alive
    grab "$next"
    if cmp -s "$next" "$last"; then
      seen=0
    elif [ $seen -eq 1 ] && cmp -s "$next" "$stable"; then
      cp "$next" "$last"; cp "$next" "$artifacts/$shotprefix-$1.png"; return 0
    else
      cp "$next" "$stable"; seen=1
    fi
    sleep 0.1
  done
  fail "the screen did not change for $1"
}

# window PATTERN: the id of the shown window whose whole title matches PATTERN (an extended
# regular expression), once it shows; searched again while windows come and go.
window() {
  local w="" end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  fail "the window \"$1\" did not appear"
}

# pattern TITLE: TITLE as an extended regular expression that matches only itself.
pattern() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }

# gone TITLE: waits until no shown window is titled TITLE.
gone() {
  local end=$((SECONDS + waitfor)) match
  match=$(pattern "$1")
  while [ $SECONDS -le $end ]; do
    xdotool search --onlyvisible --name "^$match\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}

# until_probe WHAT [ARGUMENT...]: waits until the program shows WHAT (see walkprobe.py); what the
# wait found into said.
until_probe() { ask wait "$probe" "$waitfor" "$@" || fail "$said"; }

# active TITLE: waits until the program's active window (the one with the keyboard) is titled
# TITLE and no menu is open.
active() { until_probe window "$1"; }

# await VAR TITLE: the id of the shown window titled TITLE into VAR, once it is the active one.
await() {
  local found
  found=$(window "$(pattern "$2")")
  active "$2"
  printf -v "$1" %s "$found"
}

# another VAR TITLE OTHER: the id of a shown window titled TITLE other than the window OTHER
# into VAR, once the program's active window is titled TITLE (a dialog over one of its name).
another() {
  local match found="" end=$((SECONDS + waitfor))
  match=$(pattern "$2")
  while [ $SECONDS -le $end ]; do
    found=$(xdotool search --onlyvisible --name "^$match\$" 2>/dev/null | grep -vx "$3" | tail -1) || true
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no second window \"$2\" appeared"
  active "$2"
  printf -v "$1" %s "$found"
}

# open_firm: the main program's firm that "Otevření firmy" offers, opened with Enter; main is the
# main window's id once the firm is open (its agenda buttons enabled).
open_firm() {
  # shellcheck disable=SC2034
  local opening
  await opening "Otevření firmy"
  xdotool key Return
  gone "Otevření firmy"
  await main "Vexlor 3"
  until_probe enabled ToolButton4
}

# open_month_plan: "Agendy > Rozvoz" and, in "Načtení rozvozu", the stored plan of this month (its
# day "Středa") opened with "Ok"; agenda is the distribution window's id.
open_month_plan() {
  # shellcheck disable=SC2034
  local open
  click "$main" 89 8
  menu
  xdotool key Down Down Down Down Return
  await agenda "Vexlor 3 - [Rozvoz]"
  click "$agenda" 325 116
  await open "Načtení rozvozu"
  click "$open" 219 81
  until_probe text "Středa"
  press Button2
  gone "Načtení rozvozu"
  active "Vexlor 3 - [Rozvoz]"
}

# print_to FILE [SHOT]: the printer dialog over the print dialog "Tisk" (window id $dialog), its
# picture SHOT when given, writes FILE ("Print to File (PDF)" is the printer here; the output file
# box is the row under "Typ").
print_to() {
  # shellcheck disable=SC2034
  local printer
  another printer "Tisk" "$dialog"
  [ -z "${2:-}" ] || shot "$2"
  click "$printer" 235 118
  focused filename
  xdotool key ctrl+a
  typein "$1"
  xdotool key Return
  until_pdf "$1"
}

# choose_report FIRST DOWNS NAME: in the print dialog (window id $dialog) the first report,
# FIRST, clicked, then DOWNS times Down to the report NAME.
choose_report() {
  click "$dialog" 320 60
  until_probe text "$1"
  local i
  for ((i = 0; i < $2; i++)); do xdotool key Down; done
  until_probe text "$3"
}

# choose_agenda AGENDA YEAR: in the invoicing wizard, the tool library's "Výběr agendy" answered
# with its first agenda and first year, which must be AGENDA and YEAR; back in the wizard, its
# "Rok" shows the year.
choose_agenda() {
  # shellcheck disable=SC2034
  local choice
  await choice "Výběr agendy"
  press Agendas 40 10
  until_probe text "$1"
  press Years 40 10
  until_probe text "$2"
  press Ok
  gone "Výběr agendy"
  active "Průvodce fakturací"
  until_probe shows Edit14 "$2/"
}

# invoicing_settings: "Nastavení > Programu..." from the menu bar of the main window $main, on
# the page "Fakturace" (the one before the last, "Webové adresy": Ctrl+Shift+Tab twice from the
# first); settings is the dialog's id.
invoicing_settings() {
  click "$main" 173 8
  menu
  xdotool mousemove 201 97 click 1
  await settings "Nastavení programu"
  press PageControl1 30 10
  xdotool key ctrl+shift+Tab ctrl+shift+Tab
}

# wizard_next HEADING: "Další >" of the active wizard; waits until its heading shows HEADING.
wizard_next() {
  press Button2
  until_probe shows Label1 "$1"
}

# invoice_buyer ICO: the invoicing wizard ("Fakturace") on to "Jak fakturu vystavit?", the
# buyer's ICO typed into "IČO", "..." pressed: what asks for the agenda comes next.
invoice_buyer() {
  # shellcheck disable=SC2034
  local wizard
  await wizard "Průvodce fakturací"
  wizard_next "Jak fakturu vystavit?"
  press Edit15
  focused Edit15
  typein "$1"
  press Button4
}

# invoice_last_page: the invoicing wizard, back from the agenda choice, on to its last page.
invoice_last_page() {
  wizard_next "Faktura a její náležitosti..."
  wizard_next "Dokončení fakturace..."
  until_probe shows Button2 "Dokončit"
}

# save_new_plan: "Uložit rozvoz" (Ctrl+S) of the distribution window as a new plan ("Nový"), its
# note closed; the firm (\$firm) then holds that one plan.
save_new_plan() {
  # shellcheck disable=SC2034
  local saving
  xdotool key ctrl+s
  await saving "Uložení rozvozu"
  press Button3
  until_firm "SELECT count(*) FROM rozvoz" 1
  xdotool key Return
  gone "Uložení rozvozu"
}

# route_wizard HEADING...: "Další >" of the route-calculation wizard once for each heading, each
# shown before the next.
route_wizard() {
  local heading
  for heading in "$@"; do
    press Button2
    until_probe shows Label1 "$heading"
  done
}

# drag X Y TO_X TO_Y: the pointer pressed at X, Y, moved there in ten steps and released
drag() {
  xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool sleep 0.1 mousemove $(($1 + ($3 - $1) * step / 10)) $(($2 + ($4 - $2) * step / 10))
  done
  xdotool sleep 0.3 mouseup 1
}

# placed NAME PLACE: waits until the widget NAME is somewhere else than PLACE ("X Y W H").
placed() {
  local end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    until_probe enabled "$1"
    [ "$said" != "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 stayed at $2"
}

# logbook_beside_plan: "Jízdy" (Ctrl+J) opened beside "Rozvoz": the windows restored (the middle
# button at the right of the menu bar of a main window 1400 wide), "Jízdy" moved down to the
# right by its title bar, "Rozvoz" made taller by its lower edge.
logbook_beside_plan() {
  # shellcheck disable=SC2034
  local logbook before x y height
  xdotool key ctrl+j
  await logbook "Vexlor 3 - [Jízdy]"
  xdotool mousemove 1368 8 click 1
  active "Vexlor 3"
  until_probe enabled ChildPutovky
  before=$said
  read -r x y _ _ <<<"$said"
  drag $((x + 300)) $((y - 12)) $((x + 900)) $((y + 288))
  placed ChildPutovky "$before"
  until_probe enabled MDIChild
  before=$said
  read -r x y _ height <<<"$said"
  drag $((x + 200)) $((y + height + 3)) $((x + 200)) $((y + height + 233))
  placed MDIChild "$before"
}

# drop_route ROW: the first route of the distribution window's list dragged onto the ROWth row
# (from 0) of the log book's tree; tx and ty are then the tree's place.
drop_route() {
  local x y
  until_probe enabled MDIChild/ListView2
  read -r x y _ _ <<<"$said"
  until_probe enabled ChildPutovky/TreeView1
  read -r tx ty _ _ <<<"$said"
  drag $((x + 60)) $((y + 27)) $((tx + 90)) $((ty + 8 + 18 * $1))
}

# invoice_trips: "Fakturace" of the log book's listed trips into the tool library's first agenda
# ("Doprava", "ROK.2024") for the buyer 25596641, "Dokončit"; pictures wizard-total and invoiced,
# the done message closed.
invoice_trips() {
  # shellcheck disable=SC2034
  local info
  press SpeedButton43
  invoice_buyer "25596641"
  choose_agenda "Doprava" "ROK.2024"
  invoice_last_page
  shot wizard-total
  press Button2
  await info "Informace"
  shot invoiced
  xdotool key Return
}

# focused NAME: waits until the program's focused widget is the one of object name NAME.
focused() { until_probe focus "$1"; }

# menu: waits until a menu of the program is open (after a click on its menu bar).
menu() { until_probe popup; }

# press NAME [X Y]: a click at X, Y inside the widget of object name NAME (at its middle unless
# given) once it is shown and enabled; the active window's widget of that name comes first, and
# NAME may be a path of names ("PlayerGPS/CheckBox1"): the widget's own last, before it some of
# its owners' in their order. A check
# or radio box takes a click on its box or caption only: "press NAME 8" hits its box.
press() {
  local x y width height
  until_probe enabled "$1"
  read -r x y width height <<<"$said"
  xdotool mousemove $((x + ${2:-$((width / 2))})) $((y + ${3:-$((height / 2))})) click 1
}

# click WINDOW X Y: a click at X, Y inside the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# typein TEXT [SHOWN]: TEXT typed into the focused widget, which must then show SHOWN (TEXT
# unless given).
typein() {
  ask typein "$1" || fail "$said"
  until_probe text "${2-$1}"
}

# until_firm QUERY TEXT: waits until the query on the firm database $firm prints TEXT.
until_firm() {
  local end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    [ "$(sqlite3 "$firm" "$1" 2>/dev/null)" = "$2" ] && return 0
    alive
    sleep 0.1
  done
  fail "the firm does not show $2 for: $1 (it shows: $(sqlite3 "$firm" "$1" 2>&1))"
}

# until_file FILE: waits until FILE is there and not empty.
until_file() {
  local end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    [ -s "$1" ] && return 0
    alive
    sleep 0.1
  done
  fail "$1 was not written"
}

# until_pdf FILE: waits until FILE is a whole PDF file (written up to its end mark).
until_pdf() {
  local end=$((SECONDS + waitfor))
  while [ $SECONDS -le $end ]; do
    tail -c 32 "$1" 2>/dev/null | grep -q "%%EOF" && return 0
    alive
    sleep 0.1
  done
  fail "$1 was not written whole"
}

# finish: ends the program and waits for it.
finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
