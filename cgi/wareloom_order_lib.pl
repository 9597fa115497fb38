# wareloom_order_lib.pl: orders, and the shifted form of the billing
# information mailed to the merchant.
package Wareloom::Order;
use strict;
use warnings;

our $catalog_name = "<-- Catalog Name -->";

# Shifts every byte of a text by the schedule's amount for its position,
# counted from the first; "encode" adds, "decode" subtracts. This only keeps
# the billing information from being read at a glance in a mail: it is
# obfuscation, not encryption. Returns nothing when a shifted byte would leave
# 0 to 255.
sub shift_text {
    my ($direction, $text, @schedule) = @_;
    return undef unless @schedule;
    my $sign = $direction eq 'encode' ? 1 : -1;
    my @bytes = unpack('C*', $text);
    for my $i (0 .. $#bytes) {
        my $code = $bytes[$i] + $sign * $schedule[$i % @schedule];
        return undef if $code < 0 || $code > 255;
        $bytes[$i] = $code;
    }
    return pack('C*', @bytes);
}

1;
