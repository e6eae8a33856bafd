#!/usr/bin/env bash
# Makes the README's picture of Quillet's window, doc/window.png, from the real program: builds it
# as scripts/start.sh does (Release, in build/release), starts a copy on a private virtual display
# (Xvfb, with openbox to frame the window as a desktop does) over a list of a few sample files, and
# takes the framed window once it is drawn. Run it again after a change that shows in the window.
#
#   scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-doc/window.png}
build=build/release

# xwininfo (x11-utils) finds the window; ImageMagick's import takes it.
scripts/setup.sh xvfb openbox x11-utils imagemagick

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build" --target quillet

state=$(mktemp -d "${TMPDIR:-/tmp}/quillet-screenshot.XXXXXX")
mkdir -m 700 "$state/runtime"
export XDG_RUNTIME_DIR=$state/runtime
xvfb_pid=
quillet_pid=
# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup() {
  for pid in $quillet_pid $xvfb_pid; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$state" "${files:-}"
}
trap cleanup EXIT

# The sample list: a few files of a user's kind, in a folder of a fixed name and with fixed times,
# so that the picture does not change from one run to the next but for the time of the checksums.
files=${TMPDIR:-/tmp}/quillet-sample
rm -rf "$files"
mkdir -p "$files"
printf 'Quillet keeps a list of files with their MD5 checksums.\n' >"$files/README.txt"
printf '議事録: チェックサムの確認\n' >"$files/議事録.txt"
head -c 1048576 /dev/zero | tr '\0' 'q' >"$files/backup-2024-05.tar"
printf '\x89PNG\r\n\x1a\n' >"$files/photo-0001.png"
touch -d '2024-05-12 09:30:00' "$files"/*
program_folder=$state/program
mkdir -p "$program_folder"
cp "$build/quillet" "$program_folder/quillet"
{
  printf '[SYSTEM]\r\nITEMCOUNT=4\r\n'
  index=0
  for name in README.txt 議事録.txt backup-2024-05.tar photo-0001.png; do
    printf '[ITEM%d]\r\nFILEPATH=%s\r\n' "$index" "$files/$name"
    index=$((index + 1))
  done
} >"$program_folder/Quillet.ini"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x640x24 3>"$state/display" 2>"$state/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $state/display ]] && break
  sleep 0.1
done
if [[ ! -s $state/display ]]; then
  echo "The virtual display did not start. Its log:" >&2
  cat "$state/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(cat "$state/display")
openbox >"$state/openbox.log" 2>&1 &

TZ=UTC QT_QPA_PLATFORM=xcb "$program_folder/quillet" >"$state/quillet.log" 2>&1 &
quillet_pid=$!

# The frame that openbox puts around Quillet's main window, once the window is viewable: the
# frame is the root window's child that holds the window titled "Quillet".
frame=
for _ in $(seq 300); do
  frame=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }' | while read -r id; do
    if xwininfo -id "$id" -tree 2>/dev/null | grep -q '"Quillet": ("quillet"'; then
      echo "$id"
    fi
  done | head -n 1)
  if [[ -n $frame ]] && xwininfo -id "$frame" | grep -q 'Map State: IsViewable'; then
    break
  fi
  frame=
  sleep 0.1
done
if [[ -z $frame ]]; then
  echo "Quillet's window did not appear within 30 seconds. Its output:" >&2
  cat "$state/quillet.log" >&2
  exit 1
fi
# The first paint follows the map within moments.
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$frame" "$output"
echo "Wrote $output"
