#!/usr/bin/env bash
# System calls per file of a refresh of 10,000 files of 4 KiB, as strace -c counts them: a process
# that refreshes such a list once (refresh_list_once), less the same process over a list of one
# file, divided by the 9,999 files between them. The files are read from the page cache.
# Usage: bench/store/bench_syscalls.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/bench}
program=$build/bench/store/refresh_list_once
files=10000
if [[ ! -x "$program" ]]; then
  echo "no $program: build the benchmarks first (scripts/bench.sh)" >&2
  exit 1
fi
command -v strace >/dev/null || { echo "strace is missing (Debian package strace)" >&2; exit 1; }

many=$("$program" --make "$files" 4096)
one=$("$program" --make 1 4096)
"$program" "$many" >/dev/null
"$program" "$one" >/dev/null

counts=$(mktemp -d)
trap 'rm -rf "$counts"' EXIT
strace -f -c -o "$counts/many" "$program" "$many" >/dev/null
strace -f -c -o "$counts/one" "$program" "$one" >/dev/null

echo "system calls per file, refresh of $files files of 4 KiB:"
# A line of strace -c: % time, seconds, usecs/call, calls, [errors], name.
awk -v files="$files" '
  FNR == 1 { part++ }
  $1 ~ /^[0-9.]+$/ && $NF != "total" { calls[part, $NF] = $4; names[$NF] = 1 }
  END {
    for (name in names) {
      d = calls[1, name] - calls[2, name]
      total += d
      if (d / (files - 1) >= 0.0005 || d / (files - 1) <= -0.0005)
        printf "  %-16s %7.3f\n", name, d / (files - 1)
    }
    printf "  %-16s %7.3f\n", "all", total / (files - 1)
  }' "$counts/many" "$counts/one" | sort -k2 -n -r
