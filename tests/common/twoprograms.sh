# shellcheck shell=bash disable=SC2154,SC2034
# Sourced after xvfbshots.sh by the walks that drive two copies of the program on one display.
# With firmdb set (a server firm of the role "planner" on $pg): sql and until_pg.

# planner A|B: the probe, program and main window that the helpers then ask and wait for
planner() {
  probe="$work/probe-$1.sock"
  eval "pid=\${pid_$1:-}"
  eval "main=\${main_$1:-}"
}
# to WINDOW: that window over the other program's, with the keyboard
to() { xdotool windowraise "$1"; xdotool windowfocus --sync "$1"; }

if [ -n "${firmdb:-}" ]; then
  sql() { psql -X -q -A -t -h "$pg/sock" -U planner -d "$firmdb" -c "$1" 2>&1; }
  # until_pg QUERY TEXT: waits until the query on the firm database prints TEXT
  until_pg() {
    local end=$((SECONDS + waitfor))
    while [ $SECONDS -le $end ]; do
      [ "$(sql "$1")" = "$2" ] && return 0
      alive
      sleep 0.1
    done
    fail "the firm does not show $2 for: $1 (it shows: $(sql "$1"))"
  }
fi
