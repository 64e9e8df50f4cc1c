#!/bin/sh
# bench/table.sh BUILD ONE_YEAR_DIR TEN_YEAR_DIR [RUNS] [DISPLAY_NUMBER]
# Runs every benchmark program on both folders (made by generate_data) and
# prints Markdown tables: action | 1 year | 10 years | bare | ratio, the bare
# figure and the ratio of the ten-year run, with the machine's load. A folder
# given as "-" is left out (its column reads "-"; the bare figure and ratio are
# then the other folder's).
#
# The first table is taken inside the program (the offscreen platform, keys
# sent to the widget, painted when the program has painted). With
# DISPLAY_NUMBER a second table is taken on the screen: the same programs run
# through bench/on_screen.sh on that X display (Xvfb, a window manager,
# accessibility on), keys typed through the X server and paints waited for
# until the server has them.
set -e
BUILD=$1
ONE=$2
TEN=$3
RUNS=${4:-9}
SCREEN=$5
HERE=$(dirname "$0")
PROGRAMS="bench_frontdesk bench_results bench_bill_edit bench_reportlist bench_textreports bench_sales bench_dues_list bench_stock"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# run WHERE DIR OUTFILE: every program on DIR, in the program or on the screen.
run() {
  : >"$3"
  [ "$2" = "-" ] && return 0
  for p in $PROGRAMS; do
    if [ "$1" = screen ]; then
      sh "$HERE/on_screen.sh" "$SCREEN" "$BUILD/bench/$p" "$2" "$RUNS" 2>/dev/null >>"$3"
    else
      QT_QPA_PLATFORM=offscreen "$BUILD/bench/$p" "$2" "$RUNS" 2>/dev/null >>"$3"
    fi
  done
}

# table ONE_FILE TEN_FILE: one Markdown table of the two runs.
table() {
  echo "| action | 1 year | 10 years | bare | ratio |"
  echo "|---|---:|---:|---:|---:|"
  # A line reads "<action>   <ms> ms   bare <ms> ms   x <ratio>[   note]".
  # Rows follow the ten-year run, or the one-year run when there is none.
  main="$2"; other="$1"; mainIsTen=1
  if [ ! -s "$2" ]; then main="$1"; other="$2"; mainIsTen=0; fi
  awk -v mainIsTen=$mainIsTen '
    function parse(line,   m) {
      if (match(line, /[ ]+[0-9.]+ ms[ ]+bare[ ]+[0-9.]+ ms[ ]+x[ ]*[0-9.]+/) == 0) return 0
      name = substr(line, 1, RSTART - 1); sub(/[ ]+$/, "", name)
      rest = substr(line, RSTART); n = split(rest, f, /[ ]+/)
      action = f[2]; bare = f[5]; ratio = f[8]; sub(/^x/, "", ratio); if (ratio == "") ratio = f[9]
      return 1
    }
    FILENAME == ARGV[1] { if (parse($0)) other[key(name)] = action; next }
    {
      if (!parse($0)) next
      o = (key(name) in other) ? other[key(name)] " ms" : "-"
      if (mainIsTen) printf "| %s | %s | %s ms | %s ms | x %s |\n", name, o, action, bare, ratio
      else printf "| %s | %s ms | %s | %s ms | x %s |\n", name, action, o, bare, ratio
    }
    # Counts in parentheses differ between the sizes: the action is the same.
    function key(n,   k) { k = n; gsub(/\([^)]*\)/, "", k); gsub(/[0-9,]+ (grid )?(lines|visits|rows|numbers)/, "", k); return k }
  ' "$other" "$main"
}

run program "$ONE" "$OUT/one"
run program "$TEN" "$OUT/ten"
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; median of $RUNS runs."
echo
echo "Inside the program (offscreen platform):"
echo
table "$OUT/one" "$OUT/ten"
if [ -n "$SCREEN" ]; then
  run screen "$ONE" "$OUT/screen-one"
  run screen "$TEN" "$OUT/screen-ten"
  echo
  echo "On the screen (Xvfb display :$SCREEN, openbox, accessibility on; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end):"
  echo
  table "$OUT/screen-one" "$OUT/screen-ten"
fi
