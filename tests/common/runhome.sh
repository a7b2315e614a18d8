# shellcheck shell=bash disable=SC2154
# Sourced by the scripts that walk the running program, with src and build set: a scratch run
# home in a temporary folder $work (removed at exit) holding the program's Data and settings
# folders, the variables scripts/run reads pointed at it, and $artifacts (BUILD/artifacts) for
# the pictures.
artifacts="$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts" "$work/home/program/Data" "$work/home/settings"
export VEXLOR_BUILD_DIR="$build" VEXLOR_RUN_HOME="$work/home" HOME="$work"
export VEXLOR_REGISTRY_DIR="$work/home/settings"
unset QT_QPA_PLATFORM

# firm_of SCRIPT...: the firm file $work/home/program/Data/Ukazka_2026.mdb (in $firm) made by
# vxdbtool and filled by the SQL scripts of tests/data. The scripts write dates as Jet literals
# (#month/day/year time#); the file keeps them as text.
firm_of() {
  firm="$work/home/program/Data/Ukazka_2026.mdb"
  "$build/bin/vxdbtool" create "$firm" >/dev/null
  local script
  for script in "$@"; do
    perl -pe 's/#(\d+)\/(\d+)\/(\d+)(?: (\d+):(\d+):(\d+))?#/sprintf("\x27%04d-%02d-%02d %02d:%02d:%02d\x27",$3,$1,$2,$4,$5,$6)/ge' \
      "$src/tests/data/$script" | sqlite3 "$firm"
  done
}
