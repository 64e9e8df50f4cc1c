#!/bin/sh
# bench/on_screen.sh DISPLAY_NUMBER PROGRAM [ARGUMENTS...]
# Runs a benchmark program on the screen, as the operator has the program: a
# virtual X server of 1366x768 (Xvfb) on DISPLAY_NUMBER with a window manager
# (openbox), a session bus with the accessibility bus, Qt on the xcb platform
# with accessibility on, and VARNOLAB_BENCH_ON_SCREEN=1 (keys typed through
# the X server, paints waited for until the server has them). The X server
# and window manager are started when the display is not already there, and
# stopped afterwards.
set -e
N=$1
shift
export DISPLAY=":$N"
started=""
if ! xdpyinfo >/dev/null 2>&1 && ! xdotool getmouselocation >/dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  started="$!"
  for i in $(seq 1 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  started="$started $!"
  sleep 0.5
fi
status=0
dbus-run-session -- env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
  VARNOLAB_BENCH_ON_SCREEN=1 "$@" || status=$?
# Each one stopped and gone before the next run looks for a server on this
# display: a dying server still answers, then leaves the next run's program
# without its screen.
for pid in $started; do
  kill "$pid" 2>/dev/null || true
done
for pid in $started; do
  wait "$pid" 2>/dev/null || true
done
exit $status
