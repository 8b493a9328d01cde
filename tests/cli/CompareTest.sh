#!/usr/bin/env bash
# komponens-compare driven as a shell user drives it: a table of small pairs
# of files with the whole output each must give and the exit status, then
# standard input, pipes, the command line's mistakes and output that cannot
# be written.
# Usage: CompareTest.sh PATH-OF-komponens-compare VERSION
set -uo pipefail
compare=$(realpath "$1")  # the test works in a folder of its own
version=$2

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# Pieces of the expected output, as printf %b text: the two files' lines
# (a count, or an error message ending in "."), and the summary.
side() { case $2 in *.) printf '%s\\t%s\\t%s\\n' "$1" "$3" "$2" ;; *) printf '%s\\t%s\\tKomponensek száma: %s\\n' "$1" "$3" "$2" ;; esac; }
files() { side old "$1" "${3:-old.txt}"; side new "$2" "${4:-new.txt}"; }
# summary OLD-COUNT NEW-COUNT MERGED SPLIT REGROUPED UNCHANGED ADDED REMOVED
summary() {
  printf 'summary\\t%s old components\\t%s new components\\t%s merged\\t%s split\\t%s regrouped' "$1" "$2" "$3" "$4" "$5"
  printf '\\t%s unchanged\\t%s added edges\\t%s removed edges\\n' "$6" "$7" "$8"
}

# check NAME STATUS OLD NEW EXPECTED [ARGS...]: writes OLD and NEW (printf %b)
# as old.txt and new.txt and runs the program on ARGS (old.txt new.txt when
# none), an argument "-" reading the bytes of its side on standard input.
# The whole standard output must be EXPECTED (printf %b), standard error
# empty.
check() {
  local name=$1 status=$2 old=$3 new=$4 want=$5
  shift 5
  [ $# -gt 0 ] || set -- old.txt new.txt
  printf '%b' "$old" >old.txt
  printf '%b' "$new" >new.txt
  # The side of a "-": the first file argument is OLD.
  local input=/dev/null arg files=0
  for arg in "$@"; do
    case $arg in -?*) continue ;; esac
    [ "$arg" = - ] && { [ $files = 0 ] && input=old.txt || input=new.txt; }
    files=$((files + 1))
  done
  "$compare" "$@" <"$input" >out.txt 2>err.txt
  local got=$?
  printf '%b' "$want" >want.txt
  [ "$got" = "$status" ] || fail "$name" "exit status $got, expected $status"
  cmp -s out.txt want.txt || fail "$name" "standard output differs: $(diff want.txt out.txt | head -8)"
  [ -s err.txt ] && fail "$name" "standard error was: $(cat err.txt)"
}

merge="merged\t1\told 1 (size 2), 3 (size 2)\tnew 1 (size 4)\n"
check "a merge of two by one edge" 1 '1 2\n3 4\n' '1 2\n3 4\n2 3\n' \
  "$(files 9998 9997)$(summary 9998 9997 1 0 0 0 1 0)$merge\tjoining\t2 3\tnew line 3\n"
check "a split by removing a bridge" 1 '1 2\n3 4\n2 3\n' '1 2\n3 4\n' \
  "$(files 9997 9998)$(summary 9997 9998 0 1 0 0 0 1)split\t1\told 1 (size 4)\tnew 1 (size 2), 3 (size 2)\n\tparting\t2 3\told line 3\n"
check "a regrouping: old 1-2, new 2-3" 1 '1 2\n' '2 3\n' \
  "$(files 9999 9999)$(summary 9999 9999 0 0 1 0 1 1)regrouped\t1\told 1 (size 2), 3 (size 1)\tnew 1 (size 1), 2 (size 2)\n\tjoining\t2 3\tnew line 1\n\tparting\t1 2\told line 1\n"
check "edges moved inside one component: no change" 0 '1 2\n2 3\n' '1 3\n3 2\n' \
  "$(files 9998 9998)$(summary 9998 9998 0 0 0 1 1 1)"
check "edges moved inside one component, --edges" 0 '1 2\n2 3\n' '1 3\n3 2\n' \
  "$(files 9998 9998)$(summary 9998 9998 0 0 0 1 1 1)unchanged\t1\told 1 (size 3)\tnew 1 (size 3)\n\tadded\t1 3\tnew line 1\n\tremoved\t1 2\told line 1\n" \
  --edges old.txt new.txt
check "a lone vertex leaves, two lone ones join: in order of the smallest vertex" 1 '1 2\n2 5\n' '1 2\n8 7\n' \
  "$(files 9998 9998)$(summary 9998 9998 1 1 0 0 1 1)split\t1\told 1 (size 3)\tnew 1 (size 2), 5 (size 1)\n\tparting\t2 5\told line 2\nmerged\t7\told 7 (size 1), 8 (size 1)\tnew 7 (size 2)\n\tjoining\t7 8\tnew line 2\n"
check "the same file twice" 0 '1 2\n3 4\n2 3\n' '1 2\n3 4\n2 3\n' \
  "$(files 9997 9997)$(summary 9997 9997 0 0 0 1 0 0)"
check "an empty file against a full one" 1 '' '1 2\n2 3\n' \
  "$(files 10000 9998)$(summary 10000 9998 1 0 0 0 2 0)merged\t1\told 1 (size 1), 2 (size 1), 3 (size 1)\tnew 1 (size 3)\n\tjoining\t1 2\tnew line 1\n\tjoining\t2 3\tnew line 2\n"
check "a full file against an empty one, --members" 1 '1 2\n2 3\n' '' \
  "$(files 9998 10000)$(summary 9998 10000 0 1 0 0 0 2)split\t1\told 1 2 3\tnew 1, 2, 3\n\tparting\t1 2\told line 1\n\tparting\t2 3\told line 2\n" \
  --members old.txt new.txt
check "repeats, reversed pairs, self-loops and 0 0 on one side: no edge added" 0 '1 2\n' '2 1\n1 2\n2 1\n3 3\n0 0\n' \
  "$(files 9999 9999)$(summary 9999 9999 0 0 0 1 0 0)" --edges old.txt new.txt
check "an edge's line is its first pair's, that pair's second number's" 1 '' '3 3\n\n6 5\n1\n2\n2 1\n6 5\n' \
  "$(files 10000 9998)$(summary 10000 9998 2 0 0 0 2 0)merged\t1\told 1 (size 1), 2 (size 1)\tnew 1 (size 2)\n\tjoining\t1 2\tnew line 5\nmerged\t5\told 5 (size 1), 6 (size 1)\tnew 5 (size 2)\n\tjoining\t5 6\tnew line 3\n"
check "--edges: a change's other edges, the new file's first, each in file order" 1 '1 2\n2 3\n4 5\n' '4 5\n1 3\n3 4\n2 1\n' \
  "$(files 9997 9996)$(summary 9997 9996 1 0 0 0 2 1)merged\t1\told 1 (size 3), 4 (size 2)\tnew 1 (size 5)\n\tadded\t1 3\tnew line 2\n\tjoining\t3 4\tnew line 3\n\tremoved\t2 3\told line 2\n" \
  --edges old.txt new.txt
check "an error in the old file" 2 '1 x\n' '1 2\n' "$(files 'Invalid numeric input.' 9999)"
check "an error in the new file" 2 '1 2\n' '1 10001\n' "$(files 9999 'Vertex number out of range.')"
mkdir folder
check "an error in both" 2 '' '' "$(files 'File not found.' 'File access denied.' missing.txt folder)" missing.txt folder
check "-s: the components the same" 0 '1 2\n' '2 1\n' "" -s old.txt new.txt
check "--quiet: the components differ" 1 '1 2\n' '2 3\n' "" --quiet old.txt new.txt
check "-s: a file that fails" 2 '1 2\n' '' "" -s old.txt missing.txt
check "- as OLD" 1 '1 2\n3 4\n2 3\n' '1 2\n3 4\n' \
  "$(files 9997 9998 -)$(summary 9997 9998 0 1 0 0 0 1)split\t1\told 1 (size 4)\tnew 1 (size 2), 3 (size 2)\n\tparting\t2 3\told line 3\n" \
  - new.txt
check "- as NEW" 1 '1 2\n3 4\n' '1 2\n3 4\n2 3\n' \
  "$(files 9998 9997 old.txt -)$(summary 9998 9997 1 0 0 0 1 0)$merge\tjoining\t2 3\tnew line 3\n" old.txt -
printf '1 2\n' >./-s
check "-- ends the options" 1 '' '' "$(files 9999 10000 -s new.txt)$(summary 9999 10000 0 1 0 0 0 1)split\t1\told 1 (size 2)\tnew 1 (size 1), 2 (size 1)\n\tparting\t1 2\told line 1\n" \
  -- -s new.txt

# Pipes: the shell's <(...) names a pipe, read once. One pipe is read after
# the regular file; two can be compared when only the one read first holds
# no edges to list.
printf '1 2\n3 4\n' >a.txt
printf '1 2\n3 4\n2 3\n' >b.txt
"$compare" a.txt <(cat b.txt) >out.txt 2>/dev/null
[ $? = 1 ] && grep -q "joining	2 3	new line 3" out.txt || fail "a pipe against a file" "$(cat out.txt)"
"$compare" <(cat b.txt) <(cat a.txt) >out.txt 2>/dev/null
[ $? = 1 ] && grep -q "parting	2 3	old line 3" out.txt || fail "two pipes, a split" "$(cat out.txt)"
"$compare" <(cat a.txt) <(cat b.txt) >out.txt 2>/dev/null
[ $? = 2 ] && grep -q "^new	.*	File cannot be read twice.$" out.txt || fail "two pipes, a merge" "$(cat out.txt)"

# The command line: nothing on standard output, the usage on standard error.
usage='Usage: komponens-compare [-s] [--members] [--edges] [--] OLD NEW'
for args in "" "a.txt" "a.txt b.txt a.txt" "- -" "--bogus a.txt b.txt" "a.txt -x b.txt"; do
  # shellcheck disable=SC2086  # split on purpose
  "$compare" $args </dev/null >out.txt 2>err.txt
  got=$?
  [ $got = 2 ] || fail "mistake '$args'" "exit status $got"
  [ -s out.txt ] && fail "mistake '$args'" "standard output was: $(cat out.txt)"
  [[ $(cat err.txt) == "komponens-compare: "*"$usage"* ]] || fail "mistake '$args'" "standard error was: $(cat err.txt)"
done
"$compare" --help >out.txt 2>err.txt
[ $? = 0 ] && [[ $(cat out.txt) == "$usage"*--members*--edges*Example*"Exit status"* ]] && [ ! -s err.txt ] ||
  fail "--help" "$(cat out.txt err.txt)"
"$compare" a.txt --version b.txt >out.txt 2>err.txt
[ $? = 0 ] && [ "$(cat out.txt)" = "komponens-compare $version" ] || fail "--version" "$(cat out.txt)"

# Output that cannot be written is trouble, whatever was being written.
for args in "a.txt b.txt" "a.txt a.txt" "--help"; do
  # shellcheck disable=SC2086  # split on purpose
  "$compare" $args >/dev/full 2>err.txt
  got=$?
  [ $got = 2 ] || fail "$args >/dev/full" "exit status $got, expected 2"
  [[ $(cat err.txt) == "komponens-compare: write error"* ]] || fail "$args >/dev/full" "standard error was: $(cat err.txt)"
done

[ $failures = 0 ] && echo "all cases passed"
[ $failures = 0 ]
