#!/usr/bin/env bash
# komponens-count built for another system, run through an emulator, must
# write the same bytes to standard output and end with the same status as the
# build for this machine, on the same files and arguments.
# Usage: SameOutputTest.sh HOST-komponens-count OTHER-komponens-count [EMULATOR...]
set -uo pipefail
host=$(realpath "$1")
other=$(realpath "$2")
shift 2
emulator=("$@")
# Wine turns the arguments into UTF-16 by the locale's encoding; the names
# here are UTF-8.
export LC_ALL=C.UTF-8
examples=$(realpath "$(dirname "$0")/../../examples")

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
[ -d "$examples" ] && cp -r "$examples"/. .
printf '1 2\n3 4\n' >two-edges.txt
printf '1 2\r\n\r\n3 4\r\n\x1a5 6\n' >crlf-ctrl-z.txt
printf '$10 0x1F\nx2 -0\n' >hex.txt
printf '1 x\n' >bad.txt
printf '1 10001\n' >out-of-range.txt
: >empty.txt
printf '7 8\n8 9\n' >'gráf ünnep.txt'
awk 'BEGIN { srand(3); for (i = 0; i < 100000; i++) printf "%d %d\n", 1 + int(rand() * 10000), 1 + int(rand() * 10000) }' >random.txt
mkdir folder

failures=0

# same NAME STDIN ARGS...: both programs on the same arguments and input.
same() {
  local name=$1 input=$2
  shift 2
  printf '%b' "$input" | "$host" "$@" >host.out 2>/dev/null
  local want=$?
  printf '%b' "$input" | "${emulator[@]}" "$other" "$@" >other.out 2>other.err
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit status $got, expected $want; standard output and error:"
    cat other.out other.err
    failures=$((failures + 1))
  elif ! cmp -s host.out other.out; then
    echo "FAIL $name: standard output differs"
    diff <(od -c host.out) <(od -c other.out) | head -20
    failures=$((failures + 1))
  fi
}

files=(*)
for f in "${files[@]}"; do same "$f" "" "$f"; done
same "all files in one run" "" "${files[@]}" missing.txt missing-folder/x.txt ""
same "standard input" '1 2\r\n3 4\n' two-edges.txt - gráf*
same "--help" "" --help
same "--version" "" --version
same "no FILE" "" --

[ $failures = 0 ] && echo "all ${#files[@]} files and the runs over them gave the same output"
[ $failures = 0 ]
