# wareloom_cgilib.pl: reading the form a page posted, the store's settings and
# the shopper's cart id, and answering the browser, with Perl's core modules
# only.
package Wareloom::CgiLib;
use strict;
use warnings;

# A request whose form data is larger than this is refused unread.
our $max_request_bytes = 64 * 1024;

# The posted or queried fields, decoded, as a hash reference, and an error text
# (empty when the request could be read). A field sent twice keeps its first
# value; the bytes of a value are kept as they came (UTF-8 from the pages).
sub read_form {
    my $method = $ENV{REQUEST_METHOD} // 'GET';
    my $query = $ENV{QUERY_STRING} // '';
    return ({}, 'too large') if length($query) > $max_request_bytes;
    my $input = '';
    if ($method eq 'POST') {
        my $length = $ENV{CONTENT_LENGTH} // '';
        $length = 0 if $length eq '';
        return ({}, 'bad length') if $length !~ /^\d+$/;
        return ({}, 'too large') if $length > $max_request_bytes;
        binmode STDIN;
        while (length($input) < $length) {
            my $got = read(STDIN, $input, $length - length($input), length($input));
            last unless $got;
        }
        my $type = $ENV{CONTENT_TYPE} // 'application/x-www-form-urlencoded';
        return ({}, 'bad type') if length $input && $type !~ m{^application/x-www-form-urlencoded\b}i;
    }
    return (parse_fields(join('&', grep { length } $input, $query)), '');
}

# The fields of an x-www-form-urlencoded text.
sub parse_fields {
    my ($input) = @_;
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
    return \%form;
}

# True when the shopper pressed the button of this name: an image button posts
# "name.x" and "name.y", a submit button "name".
sub pressed {
    my ($form, $name) = @_;
    return defined $form->{$name} || defined $form->{"$name.x"};
}

# A cart id as the scripts make them: 128 random bits as 32 lower-case hex
# digits. Returns the id untainted, or nothing for any other text.
sub valid_cart_id {
    my ($id) = @_;
    return undef unless defined $id && $id =~ /^([0-9a-f]{32})\z/;
    return $1;
}

# 16 bytes from the system's random source as 32 hex digits; where there is no
# /dev/urandom, a digest of what the process can gather.
sub new_cart_id {
    if (open(my $random, '<:raw', '/dev/urandom')) {
        my $bytes = '';
        read($random, $bytes, 16);
        close $random;
        return unpack('H*', $bytes) if length $bytes == 16;
    }
    require Digest::SHA;
    require Time::HiRes;
    return substr(Digest::SHA::sha256_hex(join ':', Time::HiRes::time(), $$, rand(), \my $x, times), 0, 32);
}

# The shopper's cart id: the posted one when it is valid, else a new one.
sub cart_id {
    my ($id) = @_;
    return valid_cart_id($id) // new_cart_id();
}

# True when a value may stand in a mail header: no CR, LF or other control
# character that could start another header line.
sub header_value_ok {
    my ($value) = @_;
    return defined $value && $value !~ /[\x00-\x1f\x7f]/;
}

# The store's settings read from the settings file at `path`, as one hash
# reference: the keys of %setup, and the lists under the names fields,
# required, tax_locations, shipping, shift_schedule, cart_columns, cart_row.
# Nothing when the file cannot be read.
sub load_setup {
    my ($path) = @_;
    {
        package main;
        our (%setup, @initial_order_form_fields, @initial_order_form_required, @order_form_fields,
             @order_form_required, @sales_tax_locations, @shipping_logic, @billing_shift_schedule, @cart_columns);
        do $path or return undef;
    }
    my %config = %main::setup;
    $config{initial_fields} = pairs(@main::initial_order_form_fields);
    $config{initial_required} = [@main::initial_order_form_required];
    $config{final_fields} = pairs(@main::order_form_fields);
    $config{final_required} = [@main::order_form_required];
    $config{tax_locations} = [@main::sales_tax_locations];
    $config{shipping} = [@main::shipping_logic];
    $config{shift_schedule} = [@main::billing_shift_schedule];
    $config{cart_columns} = [@main::cart_columns];
    $config{cart_row} = \&main::cart_row if defined &main::cart_row;
    return \%config;
}

sub pairs {
    my @list = @_;
    my @pairs;
    push @pairs, [splice(@list, 0, 2)] while @list >= 2;
    return \@pairs;
}

sub print_page {
    my ($html, $status) = @_;
    print "Status: $status\r\n" if $status;
    print "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n\r\n", $html;
}

sub print_error {
    my ($message, $status) = @_;
    print_page(Wareloom::Html::message_page('Sorry', $message), $status);
}

# Sends the browser on to an address; nothing is sent for an address that
# could split the header.
sub print_redirect {
    my ($url) = @_;
    return 0 unless header_value_ok($url) && $url =~ m{^https?://}i;
    print "Status: 302 Found\r\nLocation: $url\r\n\r\n";
    return 1;
}

1;
