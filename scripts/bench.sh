#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them one after another. Pass benchmark
# program names (e.g. bench_md5_digest) to run only those. The file benchmarks write their data
# files to $QUILLET_BENCH_DIR (default /tmp) and keep them for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh libbenchmark-dev libssl-dev libgtest-dev googletest

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=ON -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build"

if (($# == 0)); then
  mapfile -t programs < <(find "$build/bench" -type f -perm -u+x -name 'bench_*' -printf '%f\n' | sort)
else
  programs=("$@")
fi
for program in "${programs[@]}"; do
  path=$(find "$build/bench" -type f -name "$program" | head -n 1)
  if [[ -z "$path" ]]; then
    echo "no benchmark named $program" >&2
    exit 1
  fi
  echo "== $program"
  QT_QPA_PLATFORM=offscreen "$path" --benchmark_color=false
done
