#!/usr/bin/env bash
# komponens-count driven as a shell user drives it: what it writes to standard
# output and standard error, and its exit status.
# Usage: CountTest.sh PATH-OF-komponens-count VERSION
set -uo pipefail
count=$(realpath "$1")  # the test works in a folder of its own
version=$2
support=$(dirname "$(realpath "$0")")

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# shellcheck source=StandardInput.sh
source "$support/StandardInput.sh"
write_input_files
printf '1 x\n' >bad.txt
: >empty.txt
printf '5 6\n' >./-x
mkdir folder

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# Sets variable $1 to the whole text of file $2, trailing line ends included
# (which $(cat) would drop).
text() {
  local t
  t=$(cat "$2"; echo .)
  printf -v "$1" '%s' "${t%.}"
}

usage='Usage: komponens-count [--sizes] [--members] [--] FILE...'

# row NAME STATUS STDOUT STDERR STDIN ARGS...
#   STDOUT is a pattern (printf %b escapes, then * as anything), matched
#   against the whole output; STDERR is "" for nothing or "usage";
#   STDIN is fed to the program (printf %b escapes).
row() {
  local name=$1 status=$2 want_out want_err=$4 input=$5
  want_out=$(printf '%b.' "$3")
  want_out=${want_out%.}
  shift 5
  printf '%b' "$input" | "$count" "$@" >out.txt 2>err.txt
  local got=$?
  local out err
  text out out.txt
  text err err.txt
  [ "$got" = "$status" ] || fail "$name" "exit status $got, expected $status"
  # shellcheck disable=SC2053  # a pattern on purpose
  [[ $out == $want_out ]] || fail "$name" "standard output was: $out"
  case $want_err in
    "") [ -z "$err" ] || fail "$name" "standard error was: $err" ;;
    usage) [[ $err == *"$usage"* && $(wc -l <err.txt) -le 3 ]] || fail "$name" "standard error was: $err" ;;
  esac
}

row "files in order, a line each" 1 \
  'Komponensek száma: 9998\nFile not found.\nInvalid numeric input.\nKomponensek száma: 10000\n' "" "" \
  two-edges.txt missing.txt bad.txt empty.txt
row "every file counted" 0 'Komponensek száma: 9998\nKomponensek száma: 9998\n' "" "" \
  two-edges.txt two-edges.txt
row "- is standard input" 0 'Komponensek száma: 9998\nKomponensek száma: 9999\n' "" '7 8\r\n' \
  two-edges.txt -
row "-- ends the options" 0 'Komponensek száma: 9999\n' "" "" -- -x
row "an option after -- is a file" 1 'File not found.\n' "" "" -- --help
row "error text after a digit" 1 'I/O error 5.\n' "" "" /proc/self/mem
row "folder" 1 'File access denied.\n' "" "" folder
row "empty name" 1 'File not found.\n' "" "" ""
row "--help" 0 "${usage//[/\\[}\n*--help*--version*Exit status*\n" "" "" --help
row "--help after a file" 0 "${usage//[/\\[}\n*" "" "" two-edges.txt --help
row "--help before an unknown option" 0 "${usage//[/\\[}\n*" "" "" --help --bogus
row "--version" 0 "komponens-count $version\n" "" "" --version
row "no FILE" 2 "" usage ""
row "only --" 2 "" usage "" --
row "unknown option" 2 "" usage "" -x
row "unknown long option" 2 "" usage "" two-edges.txt --bogus

# Standard input as the program was given it, read from where it stands as
# cat reads it: whatever stands behind descriptor 0.
# input_row NAME STATUS STDOUT COMMAND: COMMAND, a shell line that runs
# "${run[@]}" (the program), must write exactly STDOUT (printf %b escapes)
# and end with STATUS (the status of the last command in it), with nothing
# on standard error.
input_row() {
  local name=$1 status=$2 want_out
  want_out=$(printf '%b.' "$3")
  want_out=${want_out%.}
  eval "$4" >out.txt 2>err.txt
  local got=$?
  local out err
  text out out.txt
  text err err.txt
  [ "$got" = "$status" ] || fail "$name" "exit status $got, expected $status"
  [ "$out" = "$want_out" ] || fail "$name" "standard output was: $out"
  [ -z "$err" ] || fail "$name" "standard error was: $err"
}

# The rows SameOutputTest.sh also runs (StandardInput.sh), then those of
# this system alone.
run=("$count")
for ((i = 0; i < ${#input_rows[@]}; i += 4)); do
  input_row "${input_rows[@]:i:4}"
done
input_row "a pipe read partly before" 0 'Komponensek száma: 9999\n' \
  'cat two-edges.txt | { read -r line; "$count" -; }'
input_row "- - on a pipe" 0 'Komponensek száma: 9998\nKomponensek száma: 10000\n' \
  'cat two-edges.txt | "$count" - -'
input_row "closed" 1 'I/O error 9.\n' '"$count" - <&-'
input_row "closed, after a file" 1 'Komponensek száma: 9998\nI/O error 9.\n' '"$count" two-edges.txt - <&-'
input_row "a folder" 1 'File access denied.\n' '"$count" - <folder'
# A file that only the parent may open, handed over open: run as nobody
# where root may start the program so (the folders on the way to it open to
# all, setpriv allowed to change the user).
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
cp two-edges.txt private.txt
chmod 600 private.txt
chmod 755 .
if [ "$(id -u)" = 0 ] && as_nobody "$count" --version >/dev/null 2>&1; then
  input_row "a file the program may not open itself" 0 'Komponensek száma: 9998\n' \
    'as_nobody "$count" - <private.txt'
else
  echo "note: not run as root, or nobody may not run $count: skipped the file only the parent may open"
fi

# Standard output that cannot be written: status 1 and one line on standard
# error, whatever was being written.
for args in "two-edges.txt" "missing.txt" "--help" "--version"; do
  "$count" $args >/dev/full 2>err.txt
  got=$?
  [ "$got" = 1 ] || fail "$args >/dev/full" "exit status $got, expected 1"
  text err err.txt
  [[ $err == "komponens-count: "*"write error"*$'\n' && $(wc -l <err.txt) = 1 ]] ||
    fail "$args >/dev/full" "standard error was: $err"
done

# A reader that leaves after the first line: the program ends by SIGPIPE at
# its next line and says nothing, also when it was started with SIGPIPE
# ignored. Standard input, the second file, only ends once the reader has
# gone, so the next line is sure to meet a closed pipe.
for start in default ignored; do
  rm -f gone
  (
    [ $start = ignored ] && trap '' PIPE
    { while [ ! -e gone ]; do sleep 0.02; done; } |
      "$count" two-edges.txt - two-edges.txt 2>err.txt |
      { head -n 1 >first.txt; exec 0<&-; touch gone; }
    echo "${PIPESTATUS[1]}" >status.txt
  )
  text status status.txt
  text err err.txt
  text first first.txt
  [ "$status" = $'141\n' ] || fail "pipe closed ($start SIGPIPE)" "exit status $status"
  [ -z "$err" ] || fail "pipe closed ($start SIGPIPE)" "standard error was: $err"
  [ "$first" = $'Komponensek száma: 9998\n' ] || fail "pipe closed ($start SIGPIPE)" "first line: $first"
done

[ $failures = 0 ] && echo "all cases passed"
[ $failures = 0 ]
