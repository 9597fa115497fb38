# wareloom_cgilib.pl: reading the form a page posted and answering the browser,
# with Perl's core modules only.
package Wareloom::CgiLib;
use strict;
use warnings;

# The posted or queried fields, decoded; a field sent twice keeps its first value.
sub read_form {
    my $input = '';
    my $method = $ENV{REQUEST_METHOD} // 'GET';
    if ($method eq 'POST') {
        my $length = $ENV{CONTENT_LENGTH} // 0;
        $length = 0 if $length !~ /^\d+$/ || $length > 1_000_000;
        read(STDIN, $input, $length) if $length;
    }
    my $query = $ENV{QUERY_STRING} // '';
    $input = join('&', grep { length } $input, $query);
    my %form;
    for my $pair (split /[&;]/, $input) {
        my ($name, $value) = split /=/, $pair, 2;
        next unless defined $name && length $name;
        $value //= '';
        for ($name, $value) {
            tr/+/ /;
            s/%([0-9A-Fa-f]{2})/chr(hex($1))/ge;
        }
        $form{$name} //= $value;
    }
    return %form;
}

# A cart identifier as the scripts make them: digits and letters only.
sub cart_id {
    my ($id) = @_;
    return $id if defined $id && $id =~ /^[A-Za-z0-9]{1,40}$/;
    return join '', time, map { ('a' .. 'z')[rand 26] } 1 .. 8;
}

sub print_page {
    my ($html) = @_;
    print "Content-Type: text/html; charset=utf-8\r\n\r\n", $html;
}

sub print_error {
    my ($message) = @_;
    print_page("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sorry</title></head><body><p>"
        . Wareloom::Html::escape($message) . "</p></body></html>");
}

1;
