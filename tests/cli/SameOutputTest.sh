#!/usr/bin/env bash
# komponens-count built for another system, run through an emulator, must
# write the same bytes to standard output and standard error and end with the
# same status as the build for this machine, on the same files, arguments and
# standard input. Where the systems differ by design, the other one's own
# result is checked instead. Then the same for komponens-compare, found
# beside each komponens-count.
# Usage: SameOutputTest.sh HOST-komponens-count OTHER-komponens-count [EMULATOR...]
set -uo pipefail
host=$(realpath "$1")
other=$(realpath "$2")
shift 2
emulator=("$@")
# Wine turns the arguments into UTF-16 by the locale's encoding; the names
# here are UTF-8.
export LC_ALL=C.UTF-8
support=$(dirname "$(realpath "$0")")
examples=$(realpath "$support/../../examples")

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
# shellcheck source=StandardInput.sh
source "$support/StandardInput.sh"
[ -d "$examples" ] && cp -r "$examples"/. .
write_input_files
printf '1 2\r\n\r\n3 4\r\n\x1a5 6\n' >crlf-ctrl-z.txt
printf '$10 0x1F\nx2 -0\n' >hex.txt
printf '1 x\n' >bad.txt
printf '1 10001\n' >out-of-range.txt
: >empty.txt
printf '7 8\n8 9\n' >'gráf ünnep.txt'
awk 'BEGIN { srand(3); for (i = 0; i < 100000; i++) printf "%d %d\n", 1 + int(rand() * 10000), 1 + int(rand() * 10000) }' >random.txt
# Over the size from which a file is read in two parts at once: its end, an
# error and a Ctrl-Z in the second part must come out as from one reading.
awk 'BEGIN { srand(4); for (i = 0; i < 300000; i++) printf "%d %d\n", 1 + int(rand() * 10000), 1 + int(rand() * 10000) }' >large.txt
{ cat large.txt; printf '1 x\n2 3\n'; } >large-bad.txt
{ cat large.txt; printf '1 2\x1a 1 x\n'; } >large-ctrl-z.txt
mkdir folder

failures=0

# compare NAME: host.* and other.* (status, out, err) must match.
compare() {
  local name=$1 want got
  want=$(cat host.status) got=$(cat other.status)
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit status $got, expected $want; standard output and error:"
    cat other.out other.err
    failures=$((failures + 1))
  elif ! cmp -s host.out other.out; then
    echo "FAIL $name: standard output differs"
    diff <(od -c host.out) <(od -c other.out) | head -20
    failures=$((failures + 1))
  elif ! cmp -s host.err other.err; then
    echo "FAIL $name: standard error differs"
    diff <(od -c host.err) <(od -c other.err) | head -20
    failures=$((failures + 1))
  fi
}

# The command and arguments that start each program.
host_run=("$host")
other_run=("${emulator[@]}" "$other")
run_host() { "${host_run[@]}" "$@"; }
run_other() { "${other_run[@]}" "$@"; }

# same NAME STDIN ARGS...: both programs on the same arguments and input.
same() {
  local name=$1 input=$2
  shift 2
  printf '%b' "$input" | run_host "$@" >host.out 2>host.err
  echo $? >host.status
  printf '%b' "$input" | run_other "$@" >other.out 2>other.err
  echo $? >other.status
  compare "$name"
}

# same_shell NAME COMMAND: the shell line COMMAND with "${run[@]}" standing
# for each program in turn, for what a pipe of printf cannot give: a file as
# standard input, read partly before, or a socket.
same_shell() {
  local side run
  for side in host other; do
    # shellcheck disable=SC2034  # COMMAND uses it
    if [ $side = host ]; then run=("${host_run[@]}"); else run=("${other_run[@]}"); fi
    eval "$2" >"$side.out" 2>"$side.err"
    echo $? >"$side.status"
  done
  compare "$1"
}

# other_gives NAME STATUS STDOUT STDERR COMMAND: the other program alone, in
# COMMAND with "${run[@]}" standing for it, where the systems differ.
other_gives() {
  local run=("${other_run[@]}") want_out want_err
  want_out=$(printf '%b.' "$3")
  want_err=$(printf '%b.' "$4")
  eval "$5" >other.out 2>other.err
  local got=$? out err
  out=$(cat other.out; echo .) err=$(cat other.err; echo .)
  if [ "$got" != "$2" ] || [ "$out" != "$want_out" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $1: exit status $got, expected $2; standard output and error:"
    cat other.out other.err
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
same "unknown option" "" two-edges.txt --bogus

# Standard input as it stands, and each - going on where the last one
# stopped: the rows of StandardInput.sh, which CountTest.sh checks for this
# system's own output.
for ((i = 0; i < ${#input_rows[@]}; i += 4)); do
  same_shell "${input_rows[i]}" "${input_rows[i + 3]}"
done

# Wine hands a program whose standard input is closed a folder's handle, and
# reading that fails with its error 1; Linux says 9, Windows itself 6.
other_gives "closed standard input" 1 'I/O error 1.\n' "" '"${run[@]}" - <&-'

# reader_leaves NAME READER WANT ARGS...: the other program writes into a pipe
# whose reader, the shell command READER, reads WANT and then closes it. On
# Linux SIGPIPE ends the program; on Windows it ends just as quietly, with
# status 1. Its standard input only ends once the reader has gone, so a -
# waits for that.
reader_leaves() {
  local name=$1 reader=$2 want=$3 status
  shift 3
  rm -f gone
  { while [ ! -e gone ]; do sleep 0.02; done; } | run_other "$@" 2>other.err |
    { eval "$reader" >read.txt; exec 0<&-; touch gone; }
  status=${PIPESTATUS[1]}
  if [ "$status" != 1 ] || [ -s other.err ] || [ "$(cat read.txt)" != "$want" ]; then
    echo "FAIL pipe closed $name: exit status $status (expected 1), standard error and what was read:"
    cat other.err read.txt
    failures=$((failures + 1))
  fi
}

# Waits until the pipe on standard input holds more than $1 bytes, unread.
pipe_holds_more_than() {
  perl -e 'require "sys/ioctl.ph"; my $n = pack("L", 0);
    for (1 .. 1500) { ioctl(STDIN, FIONREAD(), $n) or die; exit if unpack("L", $n) > $ARGV[0];
      select(undef, undef, undef, 0.02) }
    die "the pipe never held more than $ARGV[0] bytes\n"' "$1"
}

# The --members block of a file is some 49 KB, so two of them are more than
# the 64 KiB a pipe holds: once it holds more than the first, the second
# write has begun and cannot end before the reader leaves, which cuts it
# short.
first_block=$({ echo "==> two-edges.txt <=="; run_host --members two-edges.txt; } | wc -c)
reader_leaves "before the first write" ":" "" - two-edges.txt
reader_leaves "between two writes" "head -n 1" "Komponensek száma: 9998" two-edges.txt - two-edges.txt
reader_leaves "in the middle of a write" "pipe_holds_more_than $first_block" "" \
  --members two-edges.txt two-edges.txt

# komponens-compare, beside each komponens-count with the same ending (.exe):
# pairs of the files above, large ones among them (read at once on two
# threads, and again for their edges' lines), errors and standard input.
host_run=("$(dirname "$host")/komponens-compare")
other_run=("${emulator[@]}" "$(dirname "$other")/komponens-compare${other##*komponens-count}")
same "compare: a merge, its edges" "" --edges triangle.txt two-components.txt
same "compare: random against large, every edge, the members" "" --edges --members random.txt large.txt
same "compare: the second part's Ctrl-Z" "" large.txt large-ctrl-z.txt
same "compare: CR LF and Ctrl-Z against hexadecimal" "" crlf-ctrl-z.txt hex.txt
same "compare: an error on each side" "" large-bad.txt missing.txt
same "compare: standard input as NEW" '1 2\r\n2 3\n' empty.txt -
same "compare: standard input as OLD, a UTF-8 name" '1 2\r\n2 3\n' - gráf*
same "compare: -s" "" -s path.txt triangle.txt
same "compare: --help" "" --help
same "compare: --version" "" --version
same "compare: standard input twice" "" - -

[ $failures = 0 ] && echo "all ${#files[@]} files and the runs over them gave the same output"
[ $failures = 0 ]
