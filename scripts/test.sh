#!/usr/bin/env bash
# Sets up what the tests need, builds them with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all (as root, the file and store tests once more as an
# unprivileged user); then every test program whose code runs threads (the store's, where files are
# read on several threads at once, and the window's and start-up's, where background work hands its
# results to the window) once more under ThreadSanitizer. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The desktop entry's and the AppStream metadata's validators check the installed files; a virtual X
# server stands in for a display whose connection breaks.
scripts/setup.sh libgtest-dev googletest desktop-file-utils appstream xvfb clang-format-14

# The code keeps one style (.clang-format); a change that leaves it fails here, before anything builds.
find app bench checksumfile engine messages platform store tests ui main.cpp \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format-14 --dry-run --Werror

build=build/test
# The sanitized builds are optimised at -O1 with line tables only (-g1): what the sanitizers' reports
# need, in a fraction of the compile time of -O2 -g, which is most of this command's time.
sanitized_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

cmake -S . -B "$build" -G Ninja \
  "${sanitized_flags[@]}" \
  -DQUILLET_WERROR=ON \
  -DQUILLET_SANITIZE=ON \
  -DQUILLET_TESTS=ON
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The superuser may read and write everything, so the tests of a refused permission skip themselves
# there. Run as root (as CI is), the file and store tests run once more as the unprivileged user
# nobody, from a copy of their programs in a folder that user may enter.
if [[ "$(id -u)" == 0 ]]; then
  unprivileged=$(mktemp -d)
  trap 'rm -rf "$unprivileged"' EXIT
  chmod 0755 "$unprivileged"
  programs=(platform/platform_tests engine/engine_tests store/store_tests checksumfile/checksumfile_tests)
  for program in "${programs[@]}"; do
    cp "$build/tests/$program" "$unprivileged/"
  done
  for program in "${programs[@]##*/}"; do
    (cd "$unprivileged" && setpriv --reuid=65534 --regid=65534 --clear-groups \
      env HOME="$unprivileged" QT_QPA_PLATFORM=offscreen TZ=UTC "./$program" --gtest_brief=1)
  done
fi

tsan=build/tsan
cmake -S . -B "$tsan" -G Ninja \
  "${sanitized_flags[@]}" \
  -DQUILLET_WERROR=ON \
  -DQUILLET_TSAN=ON \
  -DQUILLET_TESTS=ON
cmake --build "$tsan" --target store_tests checksumfile_tests ui_tests app_tests
# GLib, under Qt's event loop in every Qt thread, keeps freed blocks in caches of its own and hands
# them from thread to thread under locks the sanitizer cannot see, so that it takes their reuse for
# a race; G_SLICE=always-malloc makes it use malloc and free, which the sanitizer follows.
for program in store/store_tests checksumfile/checksumfile_tests ui/ui_tests app/app_tests; do
  QT_QPA_PLATFORM=offscreen TZ=UTC G_SLICE=always-malloc \
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan-suppressions.txt" \
    "$tsan/tests/$program" --gtest_brief=1
done
