#!/usr/bin/env bash
# Time from process start to the window shown: the main window over a full portfolio file against
# bare Qt windows built the same way (empty, one label, a table view with 60 labels), the four
# taken in turn in every round so that all see the same machine. Prints the medians.
# Usage: bench/startup.sh [build folder with PELM_BUILD_BENCH=ON] [runs] [Qt platform]
# The platform is offscreen unless given (xcb needs a display, see `make bench`).
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
runs=${2:-40}
platform=${3:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM="$platform" XDG_RUNTIME_DIR="$work"

# A full portfolio: all 12 instruments and 64 payments filled; the large one has 100 and 1 000.
portfolio() {  # holdings payments
  echo "[Instruments]"
  for r in $(seq 0 $(($1 - 1))); do
    printf '%sname=Instrument %s\r\n%snumber=%s\r\n%sbuyfirst=%s,5\r\n%sbuycurrent=%s,25\r\n' \
      "$r" "$r" "$r" $((r * 10 + 5)) "$r" $((r + 10)) "$r" $((r + 11))
    printf '%ssellcurrent=%s,75\r\n%sdividents wait=1,%s\r\n%snote=note %s\r\n' \
      "$r" $((r + 10)) "$r" "$r" "$r" "$r"
  done
  echo "[Dividents]"
  for r in $(seq 0 $(($2 - 1))); do
    printf '%sname=Instrument %s\r\n%sdivident=%s,%s\r\n%sdate=15-%02d-26\r\n' \
      "$r" $((r % 12)) "$r" $((r * 3 + 1)) $((r % 10)) "$r" $((r % 12 + 1))
  done
  printf '[Currency]\r\nKeeperRemain=12500,5\r\n'
}
portfolio 12 64 > "$work/mypelm.ini"
mkdir "$work/large"
portfolio 100 1000 > "$work/large/mypelm.ini"

measure() {  # prints one run's wall time in microseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

bare=() label=() table=() main=() large=()
for _ in $(seq "$runs"); do
  bare+=("$(measure "$build/bench/startup_bare")")
  label+=("$(measure "$build/bench/startup_bare" label)")
  table+=("$(measure "$build/bench/startup_bare" table)")
  # The probe ends without closing, which leaves its instance lock behind; a window that closed
  # leaves none, so none is there for the next start either.
  rm -f "$work/.mypelm.ini.lock"
  main+=("$(measure "$build/bench/startup_main" --file "$work/mypelm.ini")")
  rm -f "$work/large/.mypelm.ini.lock"
  large+=("$(measure "$build/bench/startup_main" --file "$work/large/mypelm.ini")")
done
b=$(printf '%s\n' "${bare[@]}" | median)
l=$(printf '%s\n' "${label[@]}" | median)
t=$(printf '%s\n' "${table[@]}" | median)
m=$(printf '%s\n' "${main[@]}" | median)
g=$(printf '%s\n' "${large[@]}" | median)
echo "start-up on $platform, median of $runs rounds:"
echo "  bare Qt window, empty:              ${b} us"
echo "  bare Qt window, one label:          ${l} us"
echo "  bare Qt window, table and 60 labels: ${t} us"
echo "  main window, full file:             ${m} us"
echo "  main window, 100 holdings, 1 000 payments: ${g} us"
awk -v b="$b" -v l="$l" -v t="$t" -v m="$m" 'BEGIN {
  printf "  ratio to the one-label window: %.2f, to the table window: %.2f, to the empty one: %.2f\n",
    m / l, m / t, m / b }'
awk -v m="$m" -v g="$g" 'BEGIN { printf "  large file to full file: %.2f (at most 1.25)\n", g / m }'
