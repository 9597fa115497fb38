# wareloom_cgilib.pl: what every request of the order script needs, with Perl's
# core modules only: reading the form a page posted, the store's settings and
# the shopper's cart id, and answering the browser; the catalog's prices, the
# cart's lines and their sums; and the cart store. Checking out is in
# wareloom_order_lib.pl, which only the requests that check out load.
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

# ---------------------------------------------------------------------------
# The cart's prices, lines and sums. Money is counted in whole cents.

package Wareloom::Order;

# The most a line may hold, and the most lines a cart may hold.
our $max_quantity = 9999;
our $max_lines = 200;

# ---------------------------------------------------------------------------
# Numbers

# A decimal text ("19.95", "-2.5", "0", "0,0825" from a comma locale) as a pair
# (whole number, power of ten) so that the value is number / 10 ** power
# exactly; nothing for any other text.
sub decimal {
    my ($text) = @_;
    return () unless defined $text && $text =~ /^\s*([+-]?)(\d*)(?:[.,](\d*))?\s*\z/;
    my ($sign, $whole, $fraction) = ($1, $2, $3 // '');
    return () unless length($whole) || length($fraction);
    $fraction = substr($fraction, 0, 9);
    my $number = ($whole || 0) * 10**length($fraction) + ($fraction eq '' ? 0 : $fraction);
    return ($sign eq '-' ? -$number : $number, length $fraction);
}

# A whole number divided by another, rounded half up (away from zero for
# negative values); the divisor is positive.
sub divide_round {
    my ($number, $divisor) = @_;
    my $half = int($divisor / 2);
    return $number >= 0 ? int(($number + $half) / $divisor) : -int((-$number + $half) / $divisor);
}

# A decimal text in cents, rounded half up to the cent; nothing when it is not
# a number.
sub cents {
    my ($number, $power) = decimal($_[0]);
    return undef unless defined $number;
    return $number * 10**(2 - $power) if $power <= 2;
    return divide_round($number, 10**($power - 2));
}

# Cents written "#,##0.00".
sub format_number {
    my ($cents) = @_;
    my $sign = $cents < 0 ? '-' : '';
    $cents = abs $cents;
    my $whole = int($cents / 100);
    1 while $whole =~ s/^(\d+)(\d{3})/$1,$2/;
    return sprintf('%s%s.%02d', $sign, $whole, $cents % 100);
}

# Cents as a price in the catalog's form: the symbol in front of the value, or
# after it and one blank when the settings place it there.
sub money {
    my ($setup, $cents) = @_;
    my $symbol = $setup->{money_symbol} // '';
    my $number = format_number($cents);
    return ($setup->{money_symbol_placement} // '') eq 'back' ? "$number $symbol" : "$symbol$number";
}

# ---------------------------------------------------------------------------
# The price file the generator writes beside the scripts

sub unescape_field {
    my ($text) = @_;
    my %codes = ('\\' => '\\', t => "\t", n => "\n", r => "\r");
    $text =~ s/\\([\\tnr])/$codes{$1}/g;
    return $text;
}

# The items of a price file: a hash reference from counter to
# { counter, name, sku, price (cents), weight (text), options => { number =>
# { name, values => [value ...], difference => { value => cents } } } };
# nothing when the file cannot be read or is not a price file.
sub read_prices {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or return undef;
    my $first = <$in>;
    return undef unless defined $first && $first =~ /^wareloom prices 1\r?\n?\z/;
    my %items;
    while (my $line = <$in>) {
        $line =~ s/\r?\n\z//;
        next if $line eq '';
        my @fields = map { unescape_field($_) } split /\t/, $line, -1;
        my $kind = shift @fields;
        if ($kind eq 'I' && @fields == 5 && $fields[0] =~ /^\d+\z/) {
            my $price = cents($fields[3]);
            next unless defined $price;
            $items{$fields[0]} = {counter => $fields[0], name => $fields[1], sku => $fields[2], price => $price,
                                  weight => (defined decimal($fields[4]) ? $fields[4] : 0), options => {}};
        } elsif ($kind eq 'O' && @fields == 5 && $fields[1] =~ /^\d+\z/ && $items{$fields[0]}) {
            my $difference = cents($fields[4]);
            next unless defined $difference;
            my $option = $items{$fields[0]}{options}{$fields[1]} //= {name => $fields[2], values => [], difference => {}};
            next if exists $option->{difference}{$fields[3]};
            push @{$option->{values}}, $fields[3];
            $option->{difference}{$fields[3]} = $difference;
        }
    }
    close $in;
    return \%items;
}

# ---------------------------------------------------------------------------
# Cart lines

# A quantity as the shopper typed it: a whole number from 1 to 9999, or nothing.
sub quantity {
    my ($text) = @_;
    return undef unless defined $text && $text =~ /^\s*0*(\d{1,4})\s*\z/;
    my $quantity = $1 + 0;
    return $quantity >= 1 && $quantity <= $max_quantity ? $quantity : undef;
}

# The lines an add-to-cart form posted: every hidden item field
# "item-counter|name|sku|category|weight|price" = quantity and the option lists
# "option|number|counter" = "value|difference". Each line is { counter,
# quantity, options => { number => value } }, checked against the price file:
# returns (lines) or (undef, error text) when a price was changed, an item or
# option value is unknown or a quantity is out of range.
our $max_posted_items = 200;

sub posted_lines {
    my ($form, $prices) = @_;
    my @lines;
    my @items = sort grep { /^item-/ } keys %$form;
    # A page posts one item, a list page one per item; a request with hundreds
    # is no shopper's, and each costs a look at every field.
    return (undef, 'too many lines') if @items > $max_posted_items;
    for my $name (@items) {
        my ($counter, @parts) = split /\|/, substr($name, 5), -1;
        return (undef, 'unknown item') unless defined $counter && $counter =~ /^\d+\z/ && $prices->{$counter};
        my $item = $prices->{$counter};
        my $posted_price = @parts ? cents($parts[-1]) : undef;
        return (undef, 'price changed') unless defined $posted_price && $posted_price == $item->{price};
        my $quantity = quantity($form->{$name});
        return (undef, 'quantity') unless defined $quantity;
        my %options;
        for my $field (grep { /^option\|\d+\|\Q$counter\E\z/ } keys %$form) {
            my (undef, $number) = split /\|/, $field;
            my $option = $item->{options}{$number} or return (undef, 'unknown option');
            my $value = $form->{$field};
            $value =~ s/\|[^|]*\z//;    # the posted difference is not trusted
            return (undef, 'unknown option') unless exists $option->{difference}{$value};
            $options{$number} = $value;
        }
        # An option list the form did not send gets its first value, as the
        # page showed it.
        for my $number (keys %{$item->{options}}) {
            $options{$number} //= $item->{options}{$number}{values}[0];
        }
        push @lines, {counter => $counter, quantity => $quantity, options => \%options};
    }
    return (undef, 'no item') unless @lines;
    return @lines;
}

# The key that tells two lines of the same item and options apart from others.
sub line_key {
    my ($line) = @_;
    return join "\t", $line->{counter}, map { ($_, $line->{options}{$_}) } sort { $a <=> $b } keys %{$line->{options}};
}

# The cart's lines with `added` put in: the quantity of a line of the same
# item and options grows. Returns (lines array reference) or (undef, error text).
sub add_lines {
    my ($lines, @added) = @_;
    my @result = map { {%$_} } @$lines;
    for my $new (@added) {
        my ($same) = grep { line_key($_) eq line_key($new) } @result;
        if ($same) {
            $same->{quantity} += $new->{quantity};
            return (undef, 'quantity') if $same->{quantity} > $max_quantity;
        } else {
            return (undef, 'too many lines') if @result >= $max_lines;
            push @result, {%$new};
        }
    }
    return \@result;
}

# The cart's lines priced from the price file: each line gets name, sku,
# weight, option texts ([option name, value, difference cents]), unit and line
# cents. Lines whose item or option value has left the catalog are dropped.
sub priced_lines {
    my ($lines, $prices) = @_;
    my @priced;
    LINE: for my $index (0 .. $#$lines) {
        my $line = $lines->[$index];
        my $item = $prices->{$line->{counter}} or next;
        my $unit = $item->{price};
        my @options;
        for my $number (sort { $a <=> $b } keys %{$item->{options}}) {
            my $option = $item->{options}{$number};
            my $value = $line->{options}{$number};
            next LINE unless defined $value && exists $option->{difference}{$value};
            push @options, [$option->{name}, $value, $option->{difference}{$value}];
            $unit += $option->{difference}{$value};
        }
        next if grep { !$item->{options}{$_} } keys %{$line->{options}};
        push @priced, {%$line, index => $index, name => $item->{name}, sku => $item->{sku}, weight => $item->{weight},
                       option_texts => \@options, unit => $unit, total => $unit * $line->{quantity}};
    }
    return @priced;
}

# ---------------------------------------------------------------------------
# Sums

# The count (items), subtotal (cents) and weight (a decimal text) of priced
# lines: all the cart page shows.
sub sums {
    my ($priced) = @_;
    my ($count, $subtotal, $weight) = (0, 0, '0');
    for my $line (@$priced) {
        $count += $line->{quantity};
        $subtotal += $line->{total};
        my ($number, $power) = decimal($line->{weight});
        if (defined $number) {
            my ($sum, $sum_power) = decimal($weight);
            my $scale = $power > $sum_power ? $power : $sum_power;
            my $total = $sum * 10**($scale - $sum_power) + $number * $line->{quantity} * 10**($scale - $power);
            $weight = $scale ? sprintf('%s%d.%0*d', $total < 0 ? '-' : '', int(abs($total) / 10**$scale), $scale,
                                       abs($total) % 10**$scale) : "$total";
        }
    }
    return {count => $count, subtotal => $subtotal, weight => $weight};
}

# ---------------------------------------------------------------------------
# The cart store: one file per cart in the carts directory, named only from a
# validated cart id, replaced whole (a temporary file renamed over it) while the
# cart's lock file is held, readable by the owner and group only.

package Wareloom::Cart;
# Fcntl is loaded by the functions that lock and write a cart, not by those
# that only read one (a cart page); its constants are called by their full
# names, as importing them costs more than adding to a cart.

# How long an untouched cart is kept, in days, when the settings do not say.
our $default_days = 2;

sub directory {
    my ($setup) = @_;
    return "$setup->{base_dir}/carts";
}

# The directory ready for carts: made when missing, with a file that tells the
# web server to serve nothing of it.
sub prepare_directory {
    my ($setup) = @_;
    my $directory = directory($setup);
    mkdir $directory, 0750 unless -d $directory;
    return 0 unless -d $directory;
    for my $denied ($directory, "$setup->{base_dir}/admin") {
        next unless -d $denied && !-e "$denied/.htaccess";
        if (open(my $out, '>', "$denied/.htaccess")) {
            print $out "<IfModule mod_authz_core.c>\nRequire all denied\n</IfModule>\n"
                . "<IfModule !mod_authz_core.c>\nOrder allow,deny\nDeny from all\n</IfModule>\n";
            close $out;
        }
    }
    return 1;
}

sub escape_field {
    my ($text) = @_;
    $text =~ s/\\/\\\\/g;
    $text =~ s/\t/\\t/g;
    $text =~ s/\n/\\n/g;
    $text =~ s/\r/\\r/g;
    return $text;
}

sub read_file {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or return [];
    my $first = <$in>;
    return [] unless defined $first && $first eq "wareloom cart 1\n";
    my @lines;
    while (my $line = <$in>) {
        chomp $line;
        my ($counter, $quantity, @options) = map { Wareloom::Order::unescape_field($_) } split /\t/, $line, -1;
        next unless defined $quantity && $counter =~ /^\d+\z/ && $quantity =~ /^\d+\z/;
        my %options;
        while (@options >= 2) {
            my ($number, $value) = splice @options, 0, 2;
            $options{$number} = $value if $number =~ /^\d+\z/;
        }
        push @lines, {counter => $counter, quantity => $quantity + 0, options => \%options};
    }
    close $in;
    return \@lines;
}

sub write_file {
    my ($path, $lines) = @_;
    require Fcntl;
    my $temporary = "$path.$$.tmp";
    unlink $temporary;
    sysopen(my $out, $temporary, Fcntl::O_WRONLY() | Fcntl::O_CREAT() | Fcntl::O_EXCL(), 0600) or return 0;
    binmode $out;
    my $text = "wareloom cart 1\n";
    for my $line (@$lines) {
        $text .= join("\t", map { escape_field($_) } $line->{counter}, $line->{quantity},
                      map { ($_, $line->{options}{$_}) } sort { $a <=> $b } keys %{$line->{options}}) . "\n";
    }
    my $written = print $out $text;
    $written = close($out) && $written;
    if ($written && rename $temporary, $path) {
        return 1;
    }
    unlink $temporary;
    return 0;
}

# The lines of a cart (an empty list for a cart that has none).
sub load {
    my ($setup, $id) = @_;
    $id = Wareloom::CgiLib::valid_cart_id($id) or return [];
    return read_file(directory($setup) . "/$id.cart");
}

# Changes a cart under its lock: `change` gets the lines and returns the new
# lines, or (undef, error text) to leave the cart as it was. Returns (lines) or
# (undef, error text).
sub update {
    my ($setup, $id, $change) = @_;
    $id = Wareloom::CgiLib::valid_cart_id($id) or return (undef, 'cart id');
    prepare_directory($setup) or return (undef, 'store');
    require Fcntl;
    my $base = directory($setup) . "/$id";
    open(my $lock, '>>', "$base.lock") or return (undef, 'store');
    flock($lock, Fcntl::LOCK_EX()) or return (undef, 'store');
    utime undef, undef, "$base.lock";    # a lock in use is never old enough to expire
    my ($lines, $error) = $change->(read_file("$base.cart"));
    if (!defined $lines) {
        close $lock;
        return (undef, $error);
    }
    my $stored = @$lines ? write_file("$base.cart", $lines) : (!-e "$base.cart" || unlink "$base.cart");
    close $lock;
    return $stored ? ($lines) : (undef, 'store');
}

# Removes the carts, locks and left-over temporary files not touched for the
# configured number of days. Runs at most once an hour, as the time of a stamp
# file in the carts directory tells. Returns the number of files removed.
sub expire {
    my ($setup, $now) = @_;
    $now //= time;
    my $directory = directory($setup);
    my $days = $setup->{cart_expiry_days};
    $days = $default_days unless defined $days && $days =~ /^\d+(?:\.\d+)?\z/ && $days > 0;
    my $stamp = "$directory/.expired";
    my @stamp = stat $stamp;
    return 0 if @stamp && $now - $stamp[9] < 3600 && $now >= $stamp[9];
    if (open(my $touch, '>', $stamp)) { close $touch }
    utime $now, $now, $stamp;
    opendir(my $dir, $directory) or return 0;
    my $removed = 0;
    for my $name (readdir $dir) {
        next unless $name =~ /^([0-9a-f]{32}\.(?:cart|lock)|[0-9a-f]{32}\.cart\.\d+\.tmp)\z/;
        my $path = "$directory/$1";
        my @info = stat $path or next;
        $removed += unlink($path) if $now - $info[9] > $days * 86400;
    }
    closedir $dir;
    return $removed;
}

1;
