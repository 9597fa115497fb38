# wareloom_cgilib.pl: what every request of the order script needs, with Perl's
# core modules only: reading the form a page posted, the store's settings and
# the shopper's cart id, and answering the browser; the catalog's prices, the
# cart's lines and their sums; and the cart store. Checking out is in
# wareloom_order_lib.pl, which only the requests that check out load.
package Wareloom::CgiLib;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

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

# A mail header value as RFC 2047 encoded words when it holds anything but
# printable ASCII (a store name in another alphabet): mail programs take only
# ASCII in headers. Each word holds whole UTF-8 characters; `separator` is the
# line break and blank between words, as the mail library writes lines.
sub encoded_header {
    my ($value, $separator) = @_;
    return $value unless $value =~ /[^\x20-\x7e]/;
    require MIME::Base64;
    my @words;
    while (length $value) {
        my $take = length($value) < 45 ? length($value) : 45;
        # A continuation byte is not cut from the character it belongs to.
        $take-- while $take < length($value) && $take > 1 && substr($value, $take, 1) =~ /[\x80-\xbf]/;
        push @words, '=?UTF-8?B?' . MIME::Base64::encode_base64(substr($value, 0, $take, ''), '') . '?=';
    }
    return join $separator, @words;
}

# Header lines every answer carries (the cart cookie), each ending in CR LF.
our $extra_headers = '';

# True when the request came over HTTPS: the server says so, or it reached the
# host and port of an https:// order script address (a server behind a proxy
# that ends the encryption and forwards port 443 as it is). The same host on
# another port (plain http on 80) is not the secure address.
sub secure_request {
    my ($setup) = @_;
    return 1 if lc($ENV{HTTPS} // '') eq 'on';
    my ($host, $port) = ($setup->{order_script_url} // '') =~ m{^https://([^/:?#]+)(?::(\d+))?}i or return 0;
    return 0 unless lc($host) eq request_host();
    my ($asked) = ($ENV{HTTP_HOST} // '') =~ /:(\d+)\z/;
    $asked //= $ENV{SERVER_PORT} // '';
    return $asked eq ($port // '443') ? 1 : 0;
}

# The host the browser asked for, lower case and without the port.
sub request_host {
    my ($host) = ($ENV{HTTP_HOST} // $ENV{SERVER_NAME} // '') =~ /^\[?([^\]\/]*?)\]?(?::\d+)?\z/;
    return lc($host // '');
}

# The cart id the browser's cookie names, untainted; nothing without one.
sub cookie_cart_id {
    my ($id) = ($ENV{HTTP_COOKIE} // '') =~ /(?:^|[;,]\s*)wareloom_cart=([0-9a-f]{32})(?:[;,\s]|\z)/;
    return valid_cart_id($id);
}

# The cookie that keeps the cart id in the browser: sent to this script only,
# out of reach of the pages' scripts and of other sites' forms. Nothing is
# sent when the browser's cookie (`cookie`) already names the cart. It is
# Secure only when the pages themselves are served over https: with http
# pages the id travels in their links anyway, and a Secure cookie, which http
# can neither read nor replace, would part the cart of the pages from the
# cart at an https checkout.
sub set_cart_cookie {
    my ($setup, $id, $cookie) = @_;
    $extra_headers = '';
    return if defined $cookie && $cookie eq $id;
    my ($path) = ($ENV{SCRIPT_NAME} // '') =~ m{^(/[A-Za-z0-9._~/-]*)\z};
    my $secure = ($setup->{search_url} // '') =~ m{^https://}i && secure_request($setup);
    $extra_headers = "Set-Cookie: wareloom_cart=$id; Path=" . ($path // '/') . '; HttpOnly; SameSite=Lax'
        . ($secure ? '; Secure' : '') . "\r\n";
}

sub print_page {
    my ($html, $status) = @_;
    print "Status: $status\r\n" if $status;
    print "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n$extra_headers\r\n", $html;
}

sub print_error {
    my ($message, $status) = @_;
    print_page(Wareloom::Html::message_page('Sorry', $message), $status);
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
# after it and one blank when the settings place it there; a minus sign goes
# before both ("-$1.25", "-1.25 EUR").
sub money {
    my ($setup, $cents) = @_;
    my $symbol = $setup->{money_symbol} // '';
    my $sign = $cents < 0 ? '-' : '';
    my $number = format_number(abs $cents);
    return $sign . (($setup->{money_symbol_placement} // '') eq 'back' ? "$number $symbol" : "$symbol$number");
}

# An option's difference as every page and mail writes it: "(+$10.00)",
# "(-$1.25)".
sub difference_text {
    my ($setup, $cents) = @_;
    return '(' . ($cents < 0 ? '' : '+') . money($setup, $cents) . ')';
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
# nothing when the file cannot be read or is not a price file. The pages the
# script may deliver are left out: `page_listed` reads those.
sub read_prices {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or return undef;
    my $first = <$in>;
    return undef unless defined $first && $first =~ /^wareloom prices 1\r?\n?\z/;
    my %items;
    while (my $line = <$in>) {
        next if $line =~ /^P\t/;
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

# True when the price file lists `page` (a name valid_page took) among the
# pages the script may deliver: any other file of the catalog directory, a
# left-over backup or a page of a disabled category, is not served.
sub page_listed {
    my ($path, $page) = @_;
    open(my $in, '<:raw', $path) or return 0;
    local $/;
    my $text = <$in>;
    close $in;
    return 0 unless defined $text && $text =~ /\Awareloom prices 1\r?\n/;
    return $text =~ /^P\t\Q$page\E\r?$/m ? 1 : 0;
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
    # One pass over the fields: the item fields, and the option fields by the
    # item they belong to, so that a request of many fields costs its length.
    my (@items, %option_fields);
    for my $name (keys %$form) {
        if ($name =~ /^item-/) {
            push @items, $name;
        } elsif ($name =~ /^option\|(\d+)\|(\d+)\z/) {
            push @{$option_fields{$2}}, [$1, $name];
        }
    }
    # A page posts one item, a list page one per item; a request with hundreds
    # is no shopper's.
    return (undef, 'too many lines') if @items > $max_posted_items;
    my @lines;
    for my $name (sort @items) {
        my ($counter, @parts) = split /\|/, substr($name, 5), -1;
        return (undef, 'unknown item') unless defined $counter && $counter =~ /^\d+\z/ && $prices->{$counter};
        my $item = $prices->{$counter};
        my $posted_price = @parts ? cents($parts[-1]) : undef;
        return (undef, 'price changed') unless defined $posted_price && $posted_price == $item->{price};
        my $quantity = quantity($form->{$name});
        return (undef, 'quantity') unless defined $quantity;
        my %options;
        for my $field (@{$option_fields{$counter} // []}) {
            my ($number, $key) = @$field;
            my $option = $item->{options}{$number} or return (undef, 'unknown option');
            my $value = $form->{$key};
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
# cart's lock file is held, readable by the owner only. No file of the
# directory is opened through a symbolic link: whoever else can write there
# must not make the scripts read or write elsewhere.

package Wareloom::Cart;

# How long an untouched cart is kept, in days, when the settings do not say.
our $default_days = 2;

# The most directory entries one request looks at when it removes old carts.
our $expire_batch = 200;

# The open flags. Loading Fcntl (or Config to learn the machine) costs as much
# as the rest of an add to the cart, so the values of x86 Linux, which the
# kernel names in one small file, are written here; elsewhere Fcntl gives them.
our %flag;

sub flags {
    return \%flag if %flag;
    my $machine = '';
    if ($^O eq 'linux' && open(my $arch, '<', '/proc/sys/kernel/arch')) {
        $machine = <$arch> // '';
        close $arch;
    }
    if ($machine =~ /^(?:x86_64|i[3-6]86)$/) {
        %flag = (RDONLY => 0, WRONLY => 1, RDWR => 2, CREAT => 0100, EXCL => 0200, APPEND => 02000,
                 NOFOLLOW => 0400000);
    } else {
        require Fcntl;
        %flag = (RDONLY => Fcntl::O_RDONLY(), WRONLY => Fcntl::O_WRONLY(), RDWR => Fcntl::O_RDWR(),
                 CREAT => Fcntl::O_CREAT(), EXCL => Fcntl::O_EXCL(), APPEND => Fcntl::O_APPEND(),
                 NOFOLLOW => eval { Fcntl::O_NOFOLLOW() } // 0);
    }
    return \%flag;
}
sub LOCK_EX () { 2 }

# Opens a file of the carts directory without following a symbolic link:
# `mode` is "<" (read), ">>" (append, made when missing) or "+<" (read and
# write, made when missing). A link, or anything but a plain file, is refused
# also where the system has no O_NOFOLLOW: the opened file must be the one the
# name holds.
sub open_plain {
    my ($path, $mode, $permissions) = @_;
    my $f = flags();
    my $how = $mode eq '<' ? $f->{RDONLY} : $mode eq '>>' ? $f->{WRONLY} | $f->{APPEND} | $f->{CREAT}
        : $f->{RDWR} | $f->{CREAT};
    return undef if -l $path;
    sysopen(my $handle, $path, $how | $f->{NOFOLLOW}, $permissions // 0600) or return undef;
    my @opened = stat $handle;
    my @named = lstat $path;
    return undef unless @named && -f _ && $opened[0] == $named[0] && $opened[1] == $named[1];
    binmode $handle;
    return $handle;
}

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
    return 0 unless -d $directory && !-l $directory;
    for my $denied ($directory, "$setup->{base_dir}/admin") {
        next unless -d $denied && !-e "$denied/.htaccess" && !-l "$denied/.htaccess";
        if (my $out = open_plain("$denied/.htaccess", '>>', 0644)) {
            print $out "<IfModule mod_authz_core.c>\nRequire all denied\n</IfModule>\n"
                . "<IfModule !mod_authz_core.c>\nOrder allow,deny\nDeny from all\n</IfModule>\n";
            close $out;
        }
    }
    return 1;
}

# True when the script gave out this cart id: it has a file, or carries the
# proof new_id gives it.
sub issued {
    my ($setup, $id) = @_;
    $id = Wareloom::CgiLib::valid_cart_id($id) // return 0;
    my $base = directory($setup) . "/$id";
    return 1 if grep { -f "$base.$_" } qw(cart lock order);
    seldom();
    return proven($setup, $id);
}

# Loads what only some requests need (making and proving cart ids, the
# clean-up of old carts), which is kept with the checkout code so that adding
# to a cart compiles none of it.
sub seldom {
    require "$main::Bin/wareloom_order_lib.pl" unless defined &Wareloom::Cart::new_id;
}

# The request's cart id: the page's when it is one the script issued and the
# browser's cookie (if it sent one) names the same cart; the cookie's when
# the page names none; a new one otherwise.
sub choose_id {
    my ($setup, $posted, $cookie) = @_;
    $posted = Wareloom::CgiLib::valid_cart_id($posted);
    if (defined $posted) {
        return $posted if (defined $cookie ? $cookie eq $posted : issued($setup, $posted));
    } elsif (defined $cookie && issued($setup, $cookie)) {
        return $cookie;
    }
    seldom();
    return new_id($setup);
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
    return [] unless -e $path || -l $path;
    my $in = open_plain($path, '<') or return [];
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

# Replaces a file of the carts directory whole: a new file (which O_EXCL never
# makes through a link) renamed over the old name (which replaces a link
# rather than following it).
sub replace_file {
    my ($path, $text) = @_;
    my $f = flags();
    my $temporary = "$path.$$.tmp";
    unlink $temporary;
    sysopen(my $out, $temporary, $f->{WRONLY} | $f->{CREAT} | $f->{EXCL} | $f->{NOFOLLOW}, 0600) or return 0;
    binmode $out;
    my $written = print $out $text;
    $written = close($out) && $written;
    return 1 if $written && rename $temporary, $path;
    unlink $temporary;
    return 0;
}

sub write_file {
    my ($path, $lines) = @_;
    my $text = "wareloom cart 1\n";
    for my $line (@$lines) {
        $text .= join("\t", map { escape_field($_) } $line->{counter}, $line->{quantity},
                      map { ($_, $line->{options}{$_}) } sort { $a <=> $b } keys %{$line->{options}}) . "\n";
    }
    return replace_file($path, $text);
}

# The lines of a cart (an empty list for a cart that has none).
sub load {
    my ($setup, $id) = @_;
    $id = Wareloom::CgiLib::valid_cart_id($id) or return [];
    return read_file(directory($setup) . "/$id.cart");
}

# Takes the lock of a cart: the lock file opened and locked, and still the one
# its name holds (a cart emptied meanwhile removes its lock file, and a request
# that waited on the removed one must take the new one). A lock file this
# request makes puts the cart in the index of the carts directory.
sub lock_cart {
    my ($base, $directory, $id) = @_;
    my $f = flags();
    for (1 .. 5) {
        if (sysopen(my $made, "$base.lock", $f->{WRONLY} | $f->{CREAT} | $f->{EXCL} | $f->{NOFOLLOW}, 0600)) {
            close $made;
            index_cart($directory, $id);
        }
        my $lock = open_plain("$base.lock", '>>') or return undef;
        flock($lock, LOCK_EX) or return undef;
        my @held = stat $lock;
        my @named = lstat "$base.lock";
        return $lock if @named && $held[0] == $named[0] && $held[1] == $named[1];
        close $lock;
    }
    return undef;
}

# Adds a cart id to the index of the carts directory: where the web server
# may not list the directory (it belongs to another user, who lets others
# make files there but not read its names), the clean-up of old carts finds
# them by the index.
sub index_cart {
    my ($directory, $id) = @_;
    my $index = open_plain("$directory/.index", '>>') or return 0;
    my $written = flock($index, LOCK_EX) && print $index "$id\n";
    close $index;
    return $written ? 1 : 0;
}

# Changes a cart under its lock: `change` gets the lines and returns the new
# lines, or (undef, error text) to leave the cart as it was. Returns (lines) or
# (undef, error text). A cart left empty keeps no file, not even its lock.
sub update {
    my ($setup, $id, $change) = @_;
    $id = Wareloom::CgiLib::valid_cart_id($id) or return (undef, 'cart id');
    prepare_directory($setup) or return (undef, 'store');
    my $base = directory($setup) . "/$id";
    my $lock = lock_cart($base, directory($setup), $id) or return (undef, 'store');
    utime undef, undef, "$base.lock";    # a lock in use is never old enough to expire
    my ($lines, $error) = $change->(read_file("$base.cart"));
    if (!defined $lines) {
        unlink "$base.lock" unless -e "$base.cart";
        close $lock;
        return (undef, $error);
    }
    my $stored = @$lines ? write_file("$base.cart", $lines) : (!-e "$base.cart" && !-l "$base.cart")
        || unlink "$base.cart";
    unlink "$base.lock" if $stored && !@$lines;
    close $lock;
    return $stored ? ($lines) : (undef, 'store');
}

# Removes old carts now and then: the sweep itself (expire_sweep) is loaded
# only when one is due, at most once an hour as the time of a stamp file in
# the carts directory tells, or while one that stopped is going on. Returns
# the number of files removed.
sub expire {
    my ($setup, $now) = @_;
    $now //= time;
    my @stamp = lstat(directory($setup) . '/.expired');
    return 0 if @stamp && !-s _ && $now - $stamp[9] < 3600 && $now >= $stamp[9];
    seldom();
    return expire_sweep($setup, $now);
}

1;
