#!/bin/sh
# Runs every benchmark once on a tiny generated database: the generator, then
# each benchmark program given after it.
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
