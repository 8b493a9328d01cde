# Sourced by the counter's tests: standard input as the program was given
# it, read from where it stands as cat reads it.

# on_socket FILE COMMAND...: runs COMMAND with a socket as its standard
# input, one that holds the bytes of FILE and then ends.
on_socket() {
  perl -MSocket -e 'socketpair(my $a, my $b, AF_UNIX, SOCK_STREAM, 0) or die;
    open(my $f, "<", shift) or die; local $/; syswrite($b, <$f>) or die; close $b;
    open(STDIN, "<&", $a) or die; close $a; exec @ARGV or die' "$@"
}

# The files the rows below read, written into the current folder.
write_input_files() {
  printf '1 2\n3 4\n' >two-edges.txt
  printf '1 2\n\x1a3 4\n5 6\n' >ctrl-z.txt
  printf '1 x\n3 4\n' >bad-first.txt
}

# Four fields a row: NAME, the exit status, what standard output must hold
# (printf %b escapes), and the shell line that runs the program, in which
# "${run[@]}" stands for it (a command and its arguments, so that on_socket
# can start it). Standard error stays empty.
# shellcheck disable=SC2016  # expanded when each test runs the line
input_rows=(
  "a file read partly before" 0 'Komponensek száma: 9999\n'
  '{ read -r line; "${run[@]}" -; } <two-edges.txt'
  "- - on a file: nothing after the whole" 0 'Komponensek száma: 9998\nKomponensek száma: 10000\n'
  '"${run[@]}" - - <two-edges.txt'
  "- - split at a Ctrl-Z" 0 'Komponensek száma: 9999\nKomponensek száma: 9998\n'
  '"${run[@]}" - - <ctrl-z.txt'
  "- - split at a bad number's line" 1 'Invalid numeric input.\nKomponensek száma: 9999\n'
  '"${run[@]}" - - <bad-first.txt'
  "what the counter leaves, cat reads" 0 'Komponensek száma: 9999\n3 4\n5 6\n'
  '{ "${run[@]}" -; cat; } <ctrl-z.txt'
  "a socket" 0 'Komponensek száma: 9998\n'
  'on_socket two-edges.txt "${run[@]}" -'
)
