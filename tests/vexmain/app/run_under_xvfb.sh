#!/usr/bin/env bash
# run_under_xvfb.sh SOURCE BUILD PICTURE
set -euo pipefail
src=$1 build=$2 picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$picture")"
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  "$0/scripts/run" --no-build >"$2/run.log" 2>&1 &
  pid=$!
  # the program is up once it has written its defaults into the user settings
  for i in $(seq 1 600); do
    test -s "$VEXLOR_RUN_HOME"/settings/user.reg && break
    kill -0 $pid 2>/dev/null || { echo "the program ended early"; cat "$2/run.log"; exit 1; }
    sleep 0.2
  done
  sleep 3
  if ! kill -0 $pid 2>/dev/null; then echo "the program did not stay up"; cat "$2/run.log"; exit 1; fi
  "$1/bin/screengrab" "$3" || exit 1
  kill $pid; wait $pid 2>/dev/null
  exit 0
' "$src" "$build" "$work" "$picture" 
test -s "$picture"
echo "saved $picture"
