#!/usr/bin/env bash
# Builds Quillet (Release, in build/release) and starts it from there, so its settings file
# Quillet.ini lies beside the executable. Installs what the build needs first.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) Quillet simply opens on it. Without one, Quillet
# opens on a virtual display: TigerVNC's Xvnc, reachable from this machine only (loopback) and
# protected by a password made up for this run; the script prints how to connect, also through an
# SSH tunnel from another machine. It stays in the foreground until Quillet exits, then stops the
# virtual display; Ctrl+C closes Quillet (which saves its list) and stops both.
#
# Qt's own "vnc" platform is never used: it listens on every address and asks for no password.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
program=$build/quillet

has_display() {
  [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]
}

if [[ "${QT_QPA_PLATFORM:-}" == vnc* ]]; then
  echo "Ignoring QT_QPA_PLATFORM=$QT_QPA_PLATFORM: that platform would serve the window to every network without a password." >&2
  unset QT_QPA_PLATFORM
fi

display_packages=()
if ! has_display; then
  display_packages=(tigervnc-standalone-server tigervnc-tools)
fi
scripts/setup.sh "${display_packages[@]}"

echo "Building Quillet (Release) in $build ..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build" --target quillet

if has_display; then
  exec "$program" "$@"
fi

# --- No display: a virtual one on the loopback interface -----------------------------------------

for tool in Xvnc vncpasswd xauth setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing although its package was installed; cannot open a virtual display." >&2
    exit 1
  fi
done

# The first display number that no X server holds.
number=1
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do
  number=$((number + 1))
  if ((number > 99)); then
    echo "No free X display number between 1 and 99." >&2
    exit 1
  fi
done
port=$((5900 + number))

umask 077
state=$(mktemp -d "${TMPDIR:-/tmp}/quillet-vnc.XXXXXX")
xvnc_pid=
quillet_pid=

# shellcheck disable=SC2317  # runs from the EXIT trap
cleanup() {
  if [[ -n "$quillet_pid" ]] && kill -0 "$quillet_pid" 2>/dev/null; then
    kill -TERM "$quillet_pid" 2>/dev/null || true
    wait "$quillet_pid" 2>/dev/null || true
  fi
  if [[ -n "$xvnc_pid" ]] && kill -0 "$xvnc_pid" 2>/dev/null; then
    kill -TERM "$xvnc_pid" 2>/dev/null || true
    wait "$xvnc_pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap cleanup EXIT

# VNC passwords count eight characters; these come from the kernel's random source.
random=$(head -c 48 /dev/urandom | base64 -w0 | tr -d '+/=')
password=${random:0:8}
printf '%s\n' "$password" | vncpasswd -f >"$state/passwd"
chmod 600 "$state/passwd"

# The X display itself asks for a cookie too, so other users of this machine cannot reach it either.
: >"$state/Xauthority"
xauth -q -f "$state/Xauthority" add ":$number" MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
export XAUTHORITY=$state/Xauthority

# In a session of its own, out of reach of the terminal's Ctrl+C: the X server ends on SIGINT, and
# Quillet must be stopped while its display is still there, not end on a broken connection.
setsid Xvnc ":$number" -localhost -UseIPv6=0 -rfbport "$port" -rfbauth "$state/passwd" -SecurityTypes VncAuth \
  -auth "$state/Xauthority" -nolisten tcp -geometry 1280x800 -depth 24 -desktop Quillet \
  >"$state/xvnc.log" 2>&1 &
xvnc_pid=$!

# Xvnc is ready once its X socket exists; it either gets there or exits within moments.
for _ in $(seq 100); do
  [[ -S /tmp/.X11-unix/X$number ]] && break
  if ! kill -0 "$xvnc_pid" 2>/dev/null; then
    echo "The virtual display did not start. Its log:" >&2
    cat "$state/xvnc.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ ! -S /tmp/.X11-unix/X$number ]]; then
  echo "The virtual display :$number did not become ready within 10 seconds. Its log:" >&2
  cat "$state/xvnc.log" >&2
  exit 1
fi

DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$program" "$@" &
quillet_pid=$!

cat <<EOF

Quillet is running on a virtual display that only this machine can reach.
  VNC server:  127.0.0.1:$port   (X display :$number)
  Password:    $password   (made up for this run)

Connect a VNC viewer on this machine to 127.0.0.1:$port.
From another machine, tunnel the port over SSH first, then connect the viewer to localhost:$port:
  ssh -L $port:localhost:$port $(id -un)@$(hostname -f 2>/dev/null || hostname)

Quillet saves its list when its window closes (Esc). Ctrl+C here closes Quillet the same
way, so the list is saved, and then stops the virtual display.
EOF

interrupts=0
# shellcheck disable=SC2317  # runs from the INT and TERM traps
stop() {
  interrupts=$((interrupts + 1))
  if ((interrupts == 1)); then
    echo
    echo "Stopping Quillet and the virtual display ..."
    kill -TERM "$quillet_pid" 2>/dev/null || true
  else
    kill -KILL "$quillet_pid" 2>/dev/null || true
  fi
}
trap stop INT TERM

status=0
while kill -0 "$quillet_pid" 2>/dev/null; do
  wait "$quillet_pid" && status=0 || status=$?
done
quillet_pid=
if ((interrupts > 0)); then
  exit 130
fi
exit "$status"
