#!/usr/bin/env bash
# komponens-count's --sizes and --members through the real program: the
# exact output for one file and for several, error files among them, and the
# exit status.
# Usage: DetailTest.sh PATH-OF-komponens-count
set -uo pipefail
count=$(realpath "$1")  # the test works in a folder of its own

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '1 2\n2 3\n' >path.txt
printf '9 5\r\n3 9\r\n10 2\r\n\r\n' >two.txt  # components {3,5,9} and {2,10}
printf '1 2\n3 x\n' >bad.txt
printf '10000 1\n' >last-first.txt
: >empty.txt

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# The lines "first" .. "last", one vertex each.
singletons() { [ "$1" -le "$2" ] && seq "$1" "$2"; }

# row NAME STATUS EXPECTED-FILE STDIN ARGS...: the whole standard output must
# equal the expected file, byte for byte; standard error must stay empty.
row() {
  local name=$1 status=$2 want=$3 input=$4
  shift 4
  printf '%b' "$input" | "$count" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$status" ] || fail "$name" "exit status $got, expected $status"
  cmp -s out.txt "$want" || fail "$name" "standard output differs: $(diff "$want" out.txt | head -5)"
  [ -s err.txt ] && fail "$name" "standard error was: $(cat err.txt)"
}

{
  printf 'Komponensek száma: 9998\n3\t1\n1\t9997\n'
} >want-path-sizes
row "--sizes" 0 want-path-sizes "" --sizes path.txt
row "--sizes after the file" 0 want-path-sizes "" path.txt --sizes

{
  printf 'Komponensek száma: 9997\n1\n2 10\n3 5 9\n4\n'
  singletons 6 8
  singletons 11 10000
} >want-two-members
row "--members" 0 want-two-members "" --members two.txt

{
  printf 'Komponensek száma: 9997\n3\t1\n2\t1\n1\t9995\n1\n2 10\n3 5 9\n4\n'
  singletons 6 8
  singletons 11 10000
} >want-two-both
row "sizes before members" 0 want-two-both "" --sizes --members two.txt
row "in either order of the options" 0 want-two-both "" --members --sizes two.txt

{
  printf 'Komponensek száma: 10000\n1\t10000\n'
  singletons 1 10000
} >want-empty
row "empty file: 10000 singletons" 0 want-empty "" --sizes --members empty.txt

{
  printf 'Komponensek száma: 9999\n1 10000\n'
  singletons 2 9999
} >want-last-first
row "10000 joined to 1" 0 want-last-first "" --members last-first.txt

printf 'Invalid numeric input.\n' >want-bad
row "a failing file prints its error alone" 1 want-bad "" --sizes --members bad.txt

printf 'Komponensek száma: 9998\nFile not found.\n' >want-after-dashes
row "--sizes after -- is a file" 1 want-after-dashes "" path.txt -- --sizes

{
  printf '==> path.txt <==\nKomponensek száma: 9998\n3\t1\n1\t9997\n'
  printf '\n==> missing.txt <==\nFile not found.\n'
  printf '\n==> bad.txt <==\nInvalid numeric input.\n'
  printf '\n==> - <==\nKomponensek száma: 9999\n2\t1\n1\t9998\n'
  printf '\n==> path.txt <==\nKomponensek száma: 9998\n3\t1\n1\t9997\n'
} >want-several
row "several files: headers and blank lines" 1 want-several '7 8\n' \
  --sizes path.txt missing.txt bad.txt - path.txt

{
  printf '==> empty.txt <==\nKomponensek száma: 10000\n'
  singletons 1 10000
  printf '\n==> two.txt <==\n'
  cat want-two-members
} >want-several-members
row "several files with --members" 0 want-several-members "" --members empty.txt two.txt

printf 'Komponensek száma: 9998\nFile not found.\nKomponensek száma: 9997\n' >want-plain
row "several files without a detail option: a line each" 1 want-plain "" path.txt missing.txt two.txt

# The larger components as a user filters them, behind the count line.
"$count" --members two.txt | awk 'NF > 1' >out.txt
printf 'Komponensek száma: 9997\n2 10\n3 5 9\n' >want-awk
cmp -s out.txt want-awk || fail "awk 'NF > 1'" "kept: $(cat out.txt)"

[ $failures = 0 ] && echo "all cases passed"
[ $failures = 0 ]
