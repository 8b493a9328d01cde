#!/usr/bin/env bash
# komponens-count under address-space limits (ulimit -v) from 3 MB to 8 MB,
# every 20 KB: it must never end by a signal. Each run either counts, or says
# "Out of memory." in place of a file's block (status 1), or says
# "komponens-count: Out of memory" on standard error and nothing else
# (status 1) when memory runs out outside any file. Below the limit at which
# the loader can map the program at all, the loader's own failure (status
# 127) is outside the program. A build under the sanitizers reserves far more
# address space and is not run here.
# Usage: MemoryLimitTest.sh PATH-OF-komponens-count
set -uo pipefail
count=$(realpath "$1")

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '1 2\n3 4\n' >small.txt
# Over 2 MiB, so that the counter tries to read it in two parts at once.
awk 'BEGIN { srand(5); for (i = 0; i < 240000; i++) printf "%d %d\n", 1 + int(rand() * 10000), 1 + int(rand() * 10000) }' >large.txt

failures=0
fail() {
  [ $failures -lt 20 ] && echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# The runs tried at each limit: each file's line, and with --sizes and
# --members each file's block of many lines under a header.
runs=("small.txt large.txt" "--sizes --members small.txt large.txt")

# Each file's line and block without a limit.
for f in small large; do
  "$count" $f.txt >line.$f && "$count" --sizes --members $f.txt >block.$f ||
    { echo "FAIL $f.txt: not counted without a limit"; exit 1; }
done
echo "Out of memory." >line.none
cp line.none block.none

# Whether out.txt is what run $1 writes with each file counted, or with its
# line or block replaced by "Out of memory.". Sets full when all counted.
counted_or_out_of_memory() {
  local small large
  for small in small none; do
    for large in large none; do
      if [ "$1" = 0 ]; then
        cat line.$small line.$large
      else
        echo "==> small.txt <=="
        cat block.$small
        printf '\n==> large.txt <==\n'
        cat block.$large
      fi >want.txt
      if cmp -s out.txt want.txt; then
        full=$([ $small$large = smalllarge ] && echo 1)
        return 0
      fi
    done
  done
  return 1
}

declare -A seen
for kb in $(seq 3000 20 8000); do
  for i in "${!runs[@]}"; do
    name="${runs[i]} under ${kb} KB"
    # shellcheck disable=SC2086
    (ulimit -v "$kb" && exec "$count" ${runs[i]}) >out.txt 2>err.txt
    status=$?
    if [ $status = 0 ]; then
      counted_or_out_of_memory "$i" && [ -n "$full" ] && [ ! -s err.txt ] ||
        fail "$name" "status 0, but the output differs"
      seen[counted]=1
    elif [ $status = 127 ] && [ ! -s out.txt ] && ! grep -q '^komponens-count:' err.txt; then
      # The loader's "error while loading shared libraries" or "out of memory".
      seen[loader]=1
    elif [ $status = 1 ] && [ ! -s out.txt ] && [ "$(cat err.txt)" = "komponens-count: Out of memory" ]; then
      seen[outside]=1
    elif [ $status = 1 ] && [ ! -s err.txt ] && counted_or_out_of_memory "$i" && [ -z "$full" ]; then
      seen[file]=1
    else
      fail "$name" "status $status, standard error: $(head -c 200 err.txt), output: $(head -c 200 out.txt)"
    fi
  done
done

# Which ends the range reached, for whoever reads the log; only a count is
# required, without which the range would be too low to test anything.
for outcome in loader outside file counted; do
  [ -n "${seen[$outcome]:-}" ] || echo "note: no run ended as '$outcome'"
done
[ -n "${seen[counted]:-}" ] || fail "8 MB" "no limit counted the files"
[ $failures -gt 20 ] && echo "... $failures failures in all"
[ $failures = 0 ] && echo "no run ended by a signal; outcomes seen: ${!seen[*]}"
[ $failures = 0 ]
