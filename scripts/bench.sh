#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them one after another: every bench_*
# program of the build, then every bench_*.sh script under bench/ (given the build folder). Pass
# names (e.g. bench_md5_digest, bench_syscalls.sh) to run only those; arguments after -- go to
# each benchmark program (e.g. -- --benchmark_filter=BM_Refresh). The file benchmarks write their
# data files to $QUILLET_BENCH_DIR (default /tmp) and keep them for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb and the X libraries for the start-up benchmark, strace for the system call count.
scripts/setup.sh libbenchmark-dev libssl-dev libgtest-dev googletest xvfb libxcb1-dev libxcb-damage0-dev strace

names=()
while (($# > 0)) && [[ "$1" != "--" ]]; do
  names+=("$1")
  shift
done
if (($# > 0)); then
  shift
fi
options=("$@")

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=ON -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build"

if ((${#names[@]} == 0)); then
  mapfile -t names < <(
    find "$build/bench" -type f -perm -u+x -name 'bench_*' -printf '%f\n' | sort
    find bench -type f -name 'bench_*.sh' -printf '%f\n' | sort
  )
fi
for name in "${names[@]}"; do
  echo "== $name"
  if [[ "$name" == *.sh ]]; then
    path=$(find bench -type f -name "$name" | head -n 1)
    [[ -n "$path" ]] || { echo "no benchmark script named $name" >&2; exit 1; }
    "$path" "$build"
    continue
  fi
  path=$(find "$build/bench" -type f -name "$name" | head -n 1)
  [[ -n "$path" ]] || { echo "no benchmark named $name" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen "$path" --benchmark_color=false "${options[@]}"
done
