#!/bin/sh
# Runs a checking tool on the installed files. When the tool is not installed, says which Debian
# package brings it and reports the test as skipped (exit code 77).
# Usage: run-checker.sh <Debian package> <tool> [arguments...]
package=$1
shift
if ! command -v "$1" >/dev/null 2>&1; then
  echo "SKIPPED: $1 is not installed (Debian package $package)."
  exit 77
fi
exec "$@"
