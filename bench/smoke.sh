#!/bin/sh
# Runs every benchmark once on a tiny generated database: the generator, then
# each benchmark program given after it; then, where an X server can be
# started here (Xvfb, openbox, dbus-run-session), the dues list's and the
# result screen's programs once more on the screen (bench/on_screen.sh).
set -e
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$1" "$DIR/app" 0.02 20
# Then each benchmark program given (front desk, results, sales, bill edit,
# dues list).
shift
for program in "$@"; do
  QT_QPA_PLATFORM=offscreen "$program" "$DIR/app" 1
done
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v dbus-run-session >/dev/null \
   && command -v xdotool >/dev/null; then
  n=$(( 700 + $$ % 200 ))
  for program in "$@"; do
    case "$program" in
      *bench_dues_list|*bench_results)
        # A display number of its own for each run, free on this machine.
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        sh "$(dirname "$0")/on_screen.sh" "$n" "$program" "$DIR/app" 1
        n=$((n + 1)) ;;
    esac
  done
fi
