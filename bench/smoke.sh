#!/bin/sh
# Runs every benchmark once on a tiny generated database.
set -e
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$1" "$DIR/app" 0.02 20
QT_QPA_PLATFORM=offscreen "$2" "$DIR/app" 1
if [ -n "$3" ]; then
  QT_QPA_PLATFORM=offscreen "$3" "$DIR/app" 1
fi
if [ -n "$4" ]; then
  QT_QPA_PLATFORM=offscreen "$4" "$DIR/app" 1
fi
if [ -n "$5" ]; then
  QT_QPA_PLATFORM=offscreen "$5" "$DIR/app" 1
fi
