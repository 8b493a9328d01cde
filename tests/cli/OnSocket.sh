# Sourced by the counter's tests.
# on_socket FILE COMMAND...: runs COMMAND with a socket as its standard
# input, one that holds the bytes of FILE and then ends.
on_socket() {
  perl -MSocket -e 'socketpair(my $a, my $b, AF_UNIX, SOCK_STREAM, 0) or die;
    open(my $f, "<", shift) or die; local $/; syswrite($b, <$f>) or die; close $b;
    open(STDIN, "<&", $a) or die; close $a; exec @ARGV or die' "$@"
}
