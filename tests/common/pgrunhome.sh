# shellcheck shell=bash disable=SC2154
# Sourced by the walks on a server firm, with src and build set: exits with 77 (skipped) without
# xvfb-run, xdotool, psql or iconv; the run home of runhome.sh, and a private PostgreSQL server
# (scripts/pg-test-server) in $pg, its socket folder $pg/sock, stopped at exit.
for tool in xvfb-run xdotool psql iconv; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$src/tests/common/runhome.sh"
pg="$work/pg"
# The server may run as a user of its own, which passes through the run home to its folder.
chmod 0711 "$work"
trap '"$src/scripts/pg-test-server" stop "$pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$src/scripts/pg-test-server" start "$pg" >/dev/null

# udl FILE TEXT: a data link of the connection text TEXT in its OLE DB form (UTF-16 with its mark).
udl() {
  { printf '\xff\xfe'
    printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n%s\r\n' "$2" | iconv -f UTF-8 -t UTF-16LE
  } >"$1"
}

# planner_template: the role "planner", which may create databases but is no superuser, and the
# template data link of the run home's program naming it on the server's own database.
planner_template() {
  psql -X -q -v ON_ERROR_STOP=1 -h "$pg/sock" -U vexlor -d postgres \
    -c "CREATE ROLE planner LOGIN CREATEDB NOSUPERUSER" >/dev/null
  mkdir -p "$work/home/program/Data/SQL"
  udl "$work/home/program/Data/SQL/DefaultSQL.udl" \
    "Provider=SQLOLEDB.1;Data Source=$pg/sock;Initial Catalog=postgres;User ID=planner;Password="
}
