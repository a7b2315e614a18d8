# Pictures and windows of a virtual display for the tests that drive a program with xdotool;
# sourced inside the display's shell. Needs: build (the build tree), work (a scratch folder), artifacts, log
# (the program's output), pid (the program), shotprefix (the pictures' name before "-NAME.png").
grab() { "$build/bin/screengrab" "$1" || exit 1; }
last="$work/last.png" next="$work/next.png"
grab "$last"
# A picture of the screen once it differs from the last one and has stopped changing (10 s at
# most), saved as $artifacts/$shotprefix-NAME.png.
shot() {
  local seen=0 stable="$work/stable.png"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early"; cat "$log"; exit 1; }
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
  echo "the screen did not change for $1"; exit 1
}
# The id of the shown window titled exactly NAME, searched again until it shows (30 s at most):
# a search fails when a window goes while it is walked.
window() {
  local w=""
  for _ in $(seq 1 300); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  if [ -z "$w" ]; then echo "the window \"$1\" did not appear"; cat "$log"; exit 1; fi
  echo "$w"
}
