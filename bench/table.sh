#!/bin/sh
# bench/table.sh BUILD ONE_YEAR_DIR TEN_YEAR_DIR [RUNS]
# Runs every benchmark program on both folders (made by generate_data) and
# prints one Markdown table: action | 1 year | 10 years | bare | ratio, the
# bare figure and the ratio of the ten-year run, with the machine's load.
set -e
BUILD=$1
ONE=$2
TEN=$3
RUNS=${4:-9}
PROGRAMS="bench_frontdesk bench_results bench_bill_edit bench_reportlist bench_sales bench_dues_list bench_stock"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for p in $PROGRAMS; do
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/$p" "$ONE" "$RUNS" 2>/dev/null >>"$OUT/one"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/$p" "$TEN" "$RUNS" 2>/dev/null >>"$OUT/ten"
done
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; median of $RUNS runs."
echo
echo "| action | 1 year | 10 years | bare | ratio |"
echo "|---|---:|---:|---:|---:|"
# A line reads "<action>   <ms> ms   bare <ms> ms   x <ratio>[   note]".
awk '
  function parse(line,   m) {
    if (match(line, /[ ]+[0-9.]+ ms[ ]+bare[ ]+[0-9.]+ ms[ ]+x[ ]*[0-9.]+/) == 0) return 0
    name = substr(line, 1, RSTART - 1); sub(/[ ]+$/, "", name)
    rest = substr(line, RSTART); n = split(rest, f, /[ ]+/)
    action = f[2]; bare = f[5]; ratio = f[8]; sub(/^x/, "", ratio); if (ratio == "") ratio = f[9]
    return 1
  }
  FNR == NR { if (parse($0)) one[key(name)] = action; next }
  { if (parse($0)) printf "| %s | %s ms | %s ms | %s ms | x %s |\n", name, (key(name) in one ? one[key(name)] : "-"), action, bare, ratio }
  # Counts in parentheses differ between the sizes: the action is the same.
  function key(n,   k) { k = n; gsub(/\([^)]*\)/, "", k); gsub(/[0-9,]+ (grid )?(lines|visits|rows)/, "", k); return k }
' "$OUT/one" "$OUT/ten"
