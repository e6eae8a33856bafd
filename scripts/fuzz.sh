#!/usr/bin/env bash
# Fuzzes the settings-file handling with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh [--update-corpus] [SECONDS] [TARGET...]
#
# Builds the fuzz targets of tests/fuzz with clang in build/fuzz and runs each TARGET (default:
# all) for SECONDS (default 60), one after another. Every run starts from the committed corpus
# (tests/fuzz/corpus/TARGET) copied into build/fuzz/corpus/TARGET, where new inputs go, so the
# committed corpus stays as it is; --update-corpus merges the inputs that reach new code back into
# it afterwards. An input that breaks a property or crashes is saved in tests/fuzz/crashes/TARGET/,
# where scripts/test.sh replays it from then on. Exits non-zero when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."

update_corpus=0
seconds=60
targets=()
for argument in "$@"; do
  case "$argument" in
    --update-corpus) update_corpus=1 ;;
    -h | --help)
      sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *[!0-9]*) targets+=("$argument") ;;
    *) seconds=$argument ;;
  esac
done
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(find tests/fuzz/corpus -mindepth 1 -maxdepth 1 \( -type d -o -type l \) -printf '%f\n' | sort)
fi
for target in "${targets[@]}"; do
  if [[ ! -d tests/fuzz/corpus/$target ]]; then
    echo "no fuzz target named $target (targets: $(ls tests/fuzz/corpus | tr '\n' ' '))" >&2
    exit 1
  fi
done

scripts/setup.sh clang libclang-rt-dev libgtest-dev googletest

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DQUILLET_SANITIZE=ON \
  -DQUILLET_LIBFUZZER=ON \
  -DQUILLET_TESTS=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

# The settings-file targets write a file for every input: a folder in memory spares the disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

found=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=tests/fuzz/crashes/$target
  mkdir -p "$corpus" "$crashes" "$build/logs"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/
  log=$build/logs/$target.log
  echo "== $target: ${seconds} s, corpus $corpus, log $log"
  set +e
  "$build/tests/fuzz/$target" "$corpus" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" 2>&1 | tee "$log" \
    | grep --line-buffered -E '^#[0-9]+[[:space:]]+(INITED|DONE)|ERROR|property broken|Test unit written|^stat::'
  status=${PIPESTATUS[0]}
  set -e
  if ((status != 0)); then
    found+=("$target")
    echo "== $target stopped with status $status; the input is in $crashes/ (see $log)"
  fi
  if ((update_corpus)); then
    "$build/tests/fuzz/$target" -merge=1 -max_len=4096 tests/fuzz/corpus/"$target" "$corpus" >>"$log" 2>&1
  fi
done

if ((${#found[@]} > 0)); then
  echo "Found faults in: ${found[*]}" >&2
  exit 1
fi
