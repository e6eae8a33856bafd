#!/usr/bin/env bash
# Sets up what the tests need, builds them with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The desktop entry's and the AppStream metadata's validators check the installed files.
scripts/setup.sh libgtest-dev googletest desktop-file-utils appstream

build=build/test
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLET_WERROR=ON \
  -DQUILLET_SANITIZE=ON \
  -DQUILLET_TESTS=ON
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
