#!/usr/bin/env bash
# run_on_vnc.sh SOURCE BUILD: scripts/run with no display prints a VNC address on the loopback
# address, and a VNC client there sees the program.
set -euo pipefail
src=$1 build=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
"$src/scripts/run" --no-build >"$work/run.log" 2>&1 &
pid=$!
address=""
for _ in $(seq 1 300); do
  address=$(sed -n 's/.*connect a VNC viewer to \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$work/run.log")
  [ -n "$address" ] && break
  kill -0 $pid 2>/dev/null || { echo "scripts/run ended early"; cat "$work/run.log"; exit 1; }
  sleep 0.2
done
[ -n "$address" ] || { echo "no VNC address printed"; cat "$work/run.log"; exit 1; }
echo "address: $address"
# the program is up once its settings folder holds the map-engine defaults
for _ in $(seq 1 300); do
  ls "$VEXLOR_RUN_HOME"/settings/*.reg >/dev/null 2>&1 && break
  kill -0 $pid 2>/dev/null || { echo "the program ended early"; cat "$work/run.log"; exit 1; }
  sleep 0.2
done
sleep 2
kill -0 $pid 2>/dev/null || { echo "the program did not stay up"; cat "$work/run.log"; exit 1; }
port=${address##*:}
if ss -ltnH "( sport = :$port )" 2>/dev/null | awk '{print $4}' | grep -qv '^127\.0\.0\.1:\|^\[::1\]:'; then
  echo "the VNC server listens beyond the loopback address"; ss -ltn; exit 1
fi
python3 "$(dirname "$0")/rfb_check.py" 127.0.0.1 "$port"
kill $pid
wait $pid 2>/dev/null || true
pid=""
