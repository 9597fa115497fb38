#!/usr/bin/perl
# The order scripts shift billing information exactly as the program decodes it.
use strict;
use warnings;
use FindBin qw($Bin);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";

open(my $vectors, '<', "$Bin/shift_vectors.txt") or die "shift_vectors.txt: $!";
my @schedule;
my $count = 0;
while (my $line = <$vectors>) {
    chomp $line;
    next if $line =~ /^#/ || $line eq '';
    my @parts = split / /, $line;
    if ($parts[0] eq 'schedule') {
        @schedule = split /,/, $parts[1];
        next;
    }
    if ($parts[0] eq 'refuse') {
        my $text = pack('H*', $parts[2]);
        is(Wareloom::Order::shift_text($parts[1], $text, @schedule), undef, "refuses to $parts[1] $parts[2]");
        next;
    }
    my ($plain, $shifted) = map { $_ eq '-' ? '' : pack('H*', $_) } @parts;
    is(unpack('H*', Wareloom::Order::shift_text('encode', $plain, @schedule)), unpack('H*', $shifted),
       "encodes $parts[0]");
    is(Wareloom::Order::shift_text('decode', $shifted, @schedule), $plain, "decodes $parts[1]");
    $count++;
}
ok($count >= 5, 'read the vectors');
done_testing();
