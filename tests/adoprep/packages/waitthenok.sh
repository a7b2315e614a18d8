#!/bin/sh
# Test package: marks that it started, prints its arguments one a line, waits until the test
# lets it go, marks that it is done and succeeds.
: >"$ADOPREP_TEST_STARTED"
printf '%s\n' "$@"
n=0
while [ ! -e "$ADOPREP_TEST_GO" ]; do
  n=$((n + 1))
  [ $n -gt 600 ] && exit 9
  sleep 0.02
done
: >"$ADOPREP_TEST_DONE"
exit 0
