#!/usr/bin/env bash
# run_on_vnc.sh SOURCE BUILD: scripts/run with no display prints a VNC address on the loopback
# address with a one-time password; a VNC client with that password sees the program, one
# without it or with another is refused.
set -euo pipefail
src=$1 build=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work" TMPDIR="$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
# The log is there before the first look at it, however late the background start opens it.
: >"$work/run.log"
"$src/scripts/run" --no-build >"$work/run.log" 2>&1 &
pid=$!
address=""
password=""
for _ in $(seq 1 300); do
  address=$(sed -n 's/.*connect a VNC viewer to \(127\.0\.0\.1:[0-9]*\) with the password .*/\1/p' "$work/run.log")
  password=$(sed -n 's/.*connect a VNC viewer to 127\.0\.0\.1:[0-9]* with the password \([A-Za-z0-9]*\) .*/\1/p' "$work/run.log")
  [ -n "$address" ] && break
  kill -0 $pid 2>/dev/null || { echo "scripts/run ended early"; cat "$work/run.log"; exit 1; }
  sleep 0.2
done
[ -n "$address" ] || { echo "no VNC address printed"; cat "$work/run.log"; exit 1; }
[ ${#password} -eq 8 ] || { echo "no password of eight characters printed"; cat "$work/run.log"; exit 1; }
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
check="$(dirname "$0")/rfb_check.py"
passwd_file=$(find "$work" -maxdepth 2 -path '*/vexlor-vnc.*/passwd' | head -n 1)
[ -n "$passwd_file" ] || { echo "no password file in the VNC folder"; exit 1; }
if [ "$(stat -c %a "$passwd_file")" != 600 ]; then
  echo "the password file $passwd_file is readable by others"; exit 1
fi
if out=$(python3 "$check" 127.0.0.1 "$port" 2>&1); then
  echo "a client without the password was let in: $out"; exit 1
fi
echo "without the password: $out"
wrong=$( [ "$password" = 00000000 ] && echo 11111111 || echo 00000000 )
if out=$(python3 "$check" 127.0.0.1 "$port" "$wrong" 2>&1); then
  echo "a client with another password was let in: $out"; exit 1
fi
echo "with another password: $out"
# under load the first frames can come before the main window is drawn: look again a while
for try in $(seq 1 30); do
  if out=$(python3 "$check" 127.0.0.1 "$port" "$password" 2>&1); then
    echo "$out"
    break
  fi
  case "$out" in
    *"the frame is blank"*) [ "$try" -lt 30 ] && { sleep 1; continue; } ;;
  esac
  echo "with the password: $out"; exit 1
done
kill $pid
wait $pid 2>/dev/null || true
pid=""
