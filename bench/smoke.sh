#!/bin/sh
# Runs every benchmark once on a tiny generated database: the generator, then
# each benchmark program given after it.
set -e
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$1" "$DIR/app" 0.02 20
shift
for bench in "$@"; do
  QT_QPA_PLATFORM=offscreen "$bench" "$DIR/app" 1
done
