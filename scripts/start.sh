#!/usr/bin/env bash
# Builds Quillet (Release, in build/release) and starts it from there, so its settings file
# Quillet.ini lies beside the executable. Installs what the build needs first.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) Quillet simply opens on it. Without one, Quillet
# opens on a virtual display: TigerVNC's Xvnc, reachable from this machine only (loopback) and
# protected by a password made up for this run. Once Quillet's window is on that display (start-up
# reads every listed file first), the script prints how to connect, also through an SSH tunnel from
# another machine. It stays in the foreground until Quillet exits, then stops the virtual display;
# Ctrl+C closes Quillet (which saves its list) and stops both.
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
  # xwininfo (x11-utils) tells when Quillet's window is on the virtual display.
  display_packages=(tigervnc-standalone-server tigervnc-tools x11-utils)
fi
scripts/setup.sh "${display_packages[@]}"

echo "Building Quillet (Release) in $build ..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build" --target quillet

if has_display; then
  exec "$program" "$@"
fi

# --- No display: a virtual one on the loopback interface -----------------------------------------

for tool in Xvnc vncpasswd xauth setsid xwininfo; do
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
# Qt keeps per-user runtime files there; a folder of this run's own (mode 0700, removed at exit)
# rather than a shared fallback it would warn about.
mkdir -m 700 "$state/runtime"
export XDG_RUNTIME_DIR=$state/runtime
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

# A small window manager, where one is installed, gives the windows title bars to move them by. It
# ends with the display.
window_manager=
for candidate in openbox fluxbox icewm twm matchbox-window-manager; do
  if command -v "$candidate" >/dev/null 2>&1; then
    window_manager=$candidate
    DISPLAY=":$number" setsid "$candidate" >"$state/window-manager.log" 2>&1 &
    break
  fi
done
if [[ -n $window_manager ]]; then
  window_manager_line="Windows are framed by $window_manager."
else
  window_manager_line="No window manager is installed (for example Debian package openbox): windows have no title
bars and cannot be moved."
fi

DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$program" "$@" &
quillet_pid=$!

# Whether one of Quillet's top-level windows (the main window, or a message it shows first) is
# mapped on the virtual display; nothing else runs there. The whole tree is searched: a window
# manager puts each window inside a frame of its own, so it is no longer a child of the root.
quillet_window_shown() {
  local id
  for id in $(DISPLAY=":$number" xwininfo -root -tree 2>/dev/null | awk '/\("quillet" / { print $1 }'); do
    if DISPLAY=":$number" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      return 0
    fi
  done
  return 1
}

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

echo "Starting Quillet. It reads every listed file before its window opens, which takes a while"
echo "when large files are listed; how to connect follows once the window is on screen."
until quillet_window_shown; do
  if ! kill -0 "$quillet_pid" 2>/dev/null; then
    status=0
    wait "$quillet_pid" || status=$?
    quillet_pid=
    if ((interrupts > 0)); then
      exit 130
    fi
    echo "Quillet ended (exit status $status) before its window was on screen." >&2
    exit "$status"
  fi
  sleep 0.2
done

cat <<EOF

Quillet's window is open on a virtual display that only this machine can reach.
  VNC server:  127.0.0.1:$port   (X display :$number)
  Password:    $password   (made up for this run)

Connect a VNC viewer, for example TigerVNC's (Debian package tigervnc-viewer):
  xtigervncviewer 127.0.0.1:$port
From another machine, first tunnel the port over SSH (put in your user name and this machine's
address), then connect the viewer there to localhost:$port:
  ssh -L $port:localhost:$port USER@HOST
  xtigervncviewer localhost:$port

$window_manager_line

Right-click, the Menu key or Shift+F10 opens the window's menu (add a folder, checksum files).
Esc (or Enter) closes Quillet's window, and Quillet saves its list as it closes. Ctrl+C here
closes Quillet the same way, so the list is saved, and then stops the virtual display.
EOF

status=0
while kill -0 "$quillet_pid" 2>/dev/null; do
  wait "$quillet_pid" && status=0 || status=$?
done
quillet_pid=
if ((interrupts > 0)); then
  exit 130
fi
exit "$status"
