#!/bin/sh
# Test package: fails with exit code 3.
echo "balíček selhal" >&2
exit 3
