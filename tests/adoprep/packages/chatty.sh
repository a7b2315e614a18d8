#!/bin/sh
# Test package: writes 10 MB to its output and a line to its error output, then succeeds.
dd if=/dev/zero bs=1048576 count=10 2>/dev/null
echo "konec výpisu" >&2
exit 0
