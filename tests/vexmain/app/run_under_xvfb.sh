#!/usr/bin/env bash
# run_under_xvfb.sh SOURCE BUILD PICTURE: the program started through scripts/run on a virtual
# display must come up, run its start sequence up to the question which firm to open ("Otevření
# firmy" with the keyboard) and stay up; PICTURE is the screen then.
set -euo pipefail
src=$1 build=$2 picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$picture")" "$build/artifacts"
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  src=$0 build=$1 work=$2 picture=$3 log=$2/run.log artifacts=$1/artifacts shotprefix=run
  . "$src/tests/common/xvfbshots.sh"
  start
  active "Otevření firmy"
  shot start
  cp "$artifacts/run-start.png" "$picture"
  # the time it must stay up after that
  sleep 3
  alive
  finish
  exit 0
' "$src" "$build" "$work" "$picture"
test -s "$picture"
echo "saved $picture"
