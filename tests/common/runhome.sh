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
