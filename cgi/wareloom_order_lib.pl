# wareloom_order_lib.pl: checking out: shipping, sales tax and totals, the
# order forms, the order mail with its billing part, and the hand-off to a
# merchant service; and what the main script needs seldom (new cart ids, the
# clean-up of old carts). The main script loads it only for the requests that
# need it; the prices, lines and sums of the cart it builds on are in
# wareloom_cgilib.pl.
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

package Wareloom::Order;

# The store's name, for the order mail.
our $catalog_name = "<-- Catalog Name -->";

# ---------------------------------------------------------------------------
# Shipping, tax and totals

# `cents` multiplied by a decimal rate text (0.0825), rounded half up to the
# cent; nothing when the rate is not a number.
sub cents_times {
    my ($cents, $rate) = @_;
    my ($number, $power) = decimal($rate);
    return undef unless defined $number;
    return divide_round($cents * $number, 10**$power);
}

sub compare_decimal {
    my ($a_text, $b_text) = @_;
    my ($a_number, $a_power) = decimal($a_text);
    my ($b_number, $b_power) = decimal($b_text);
    my $power = $a_power > $b_power ? $a_power : $b_power;
    return $a_number * 10**($power - $a_power) <=> $b_number * 10**($power - $b_power);
}

# The shipping charge in cents for an order of `subtotal` cents, `units`
# items and `weight` (a decimal text), from the shipping entries
# "price range|unit range|weight range|amount", "%" at the end for a
# percentage of the subtotal. The range that is filled in says what an entry
# measures. The first entry whose range holds the value (both ends included)
# gives the charge; a value in a gap between ranges, or above the last one,
# takes the entry with the highest start at or below it; a value below every
# range costs nothing.
sub shipping {
    my ($entries, $subtotal, $units, $weight) = @_;
    my @measured = (sprintf('%s%d.%02d', $subtotal < 0 ? '-' : '', int(abs($subtotal) / 100), abs($subtotal) % 100),
                    $units, $weight);
    my ($inside, $below);
    for my $entry (@$entries) {
        my @parts = split /\|/, $entry, -1;
        next unless @parts == 4;
        my ($position) = grep { $parts[$_] =~ /\S/ } 0 .. 2;
        next unless defined $position;
        next unless $parts[$position] =~ /^\s*([\d.,]+)\s*-\s*([\d.,]+)\s*\z/;
        my ($low, $high) = ($1, $2);
        my $value = $measured[$position];
        next unless defined decimal($low) && defined decimal($high);
        next if compare_decimal($value, $low) < 0;
        if (compare_decimal($value, $high) <= 0) {
            $inside = $parts[3];
            last;
        }
        $below = [$low, $parts[3]] if !$below || compare_decimal($low, $below->[0]) >= 0;
    }
    my $amount = $inside // ($below ? $below->[1] : undef);
    return 0 unless defined $amount;
    if ($amount =~ /^\s*(.*?)\s*%\s*\z/) {
        my ($number, $power) = decimal($1);
        return 0 unless defined $number;
        return divide_round($subtotal * $number, 10**($power + 2));
    }
    return cents($amount) // 0;
}

# True when the entry of the tax field is one of the taxed locations, letter
# case and surrounding blanks ignored.
sub taxed_location {
    my ($locations, $entry) = @_;
    return 0 unless defined $entry;
    (my $wanted = lc $entry) =~ s/^\s+|\s+\z//g;
    return 0 if $wanted eq '';
    for my $location (@$locations) {
        (my $candidate = lc $location) =~ s/^\s+|\s+\z//g;
        return 1 if $candidate eq $wanted;
    }
    return 0;
}
# The sums of priced lines for the entered order form values: a hash of
# count (items), subtotal, weight, shipping, tax and total, all money in cents.
sub totals {
    my ($setup, $priced, $values) = @_;
    my $sums = sums($priced);
    my ($count, $subtotal, $weight) = @$sums{qw(count subtotal weight)};
    my $shipping = $setup->{enable_shipping} ? shipping($setup->{shipping} // [], $subtotal, $count, $weight) : 0;
    my $tax = 0;
    if ($setup->{enable_sales_tax} && length($setup->{sales_tax_field} // '')
        && taxed_location($setup->{tax_locations} // [], $values->{$setup->{sales_tax_field}})) {
        $tax = cents_times($subtotal, $setup->{sales_tax_percentage}) // 0;
    }
    return {%$sums, shipping => $shipping, tax => $tax, total => $subtotal + $shipping + $tax};
}

# ---------------------------------------------------------------------------
# The order mail

# An invoice number: the date and time and four random hex digits.
sub invoice_number {
    my @time = localtime;
    return sprintf('%04d%02d%02d-%02d%02d%02d-%04x', $time[5] + 1900, $time[4] + 1, @time[3, 2, 1, 0],
                   int(rand 65536));
}

# The lines and sums of an order as plain text.
sub order_summary {
    my ($setup, $priced, $totals) = @_;
    my $text = '';
    for my $line (@$priced) {
        $text .= "Item: $line->{name}" . (length $line->{sku} ? " (Cat No: $line->{sku})" : '') . "\n";
        for my $option (@{$line->{option_texts}}) {
            $text .= "  $option->[0]: $option->[1]" . ($option->[2] ? ' ' . difference_text($setup, $option->[2]) : '')
                . "\n";
        }
        $text .= "  Quantity: $line->{quantity}  Unit price: " . money($setup, $line->{unit})
            . "  Price: " . money($setup, $line->{total}) . "\n";
    }
    $text .= "\nItems: $totals->{count}\nSubtotal: " . money($setup, $totals->{subtotal}) . "\n";
    $text .= "Shipping: " . money($setup, $totals->{shipping}) . "\n" if $setup->{enable_shipping};
    $text .= "Sales tax: " . money($setup, $totals->{tax}) . "\n" if $setup->{enable_sales_tax};
    $text .= "Total: " . money($setup, $totals->{total}) . "\n";
    return $text;
}

# The shifted form of a value: every shifted byte as two upper-case hex
# digits, which no mail program changes (the shifted bytes themselves become
# control characters and line breaks to many). Nothing when the value cannot
# be shifted.
sub shifted_value {
    my ($setup, $value) = @_;
    my $shifted = shift_text('encode', $value, @{$setup->{shift_schedule} // []});
    return defined $shifted ? uc unpack('H*', $shifted) : undef;
}

# The key file the merchant's OpenPGP public key was written to, beside the
# scripts; nothing when the merchant set no key.
sub billing_key_file {
    my ($setup, $bin) = @_;
    my ($name) = ($setup->{billing_key_file} // '') =~ /^([A-Za-z0-9][A-Za-z0-9._-]*)\z/ or return undef;
    return "$bin/$name";
}

# `text` encrypted to the merchant's key by the host's gpg, as an ASCII armored
# message; nothing when gpg is missing or fails, or all of it takes longer than
# $gpg_seconds. The key is imported into a home of its own for this mail, made
# in the system's temporary directory (the scripts' directory is often not the
# web server's to write) and removed after; the message is addressed by the
# key's fingerprint, which every gpg from 1.4 on takes.
our $gpg_seconds = 30;

sub gpg_encrypt {
    my ($text, $key_file) = @_;
    return undef unless -r $key_file;
    my ($gpg) = grep { -x "$_/gpg" } split /:/, $ENV{PATH} // '';
    return undef unless defined $gpg;
    ($gpg) = "$gpg/gpg" =~ /^(.*)\z/s;
    require File::Temp;
    my $home = eval { File::Temp::tempdir('wareloom-gpg-XXXXXXXX', TMPDIR => 1, CLEANUP => 1) } // return undef;
    chmod 0700, $home;
    my $deadline = time + $gpg_seconds;
    my @quiet = ('--homedir', $home, '--batch', '--quiet', '--no-tty');
    my $armored;
    if (defined run_gpg($deadline, '', $gpg, @quiet, '--import', $key_file)) {
        my $listing = run_gpg($deadline, '', $gpg, '--homedir', $home, '--batch', '--with-colons', '--fingerprint');
        my ($fingerprint) = ($listing // '') =~ /^fpr:(?:[^:\n]*:){8}([0-9A-Fa-f]{32,64}):/m;
        $armored = run_gpg($deadline, $text, $gpg, @quiet, '--trust-model', 'always', '--armor', '--encrypt',
                           '--recipient', $fingerprint) if defined $fingerprint;
    }
    require File::Path;
    File::Path::rmtree($home);
    return undef unless defined $armored
        && $armored =~ /\A(-----BEGIN PGP MESSAGE-----\r?\n.*-----END PGP MESSAGE-----\r?\n?)/s;
    return $1;
}

# Runs gpg with `input` on its standard input, started with a list of
# arguments, never a shell; its standard output when it ends well before the
# deadline (a time), nothing otherwise.
sub run_gpg {
    my ($deadline, $input, @command) = @_;
    my $seconds = $deadline - time;
    return undef if $seconds < 1;
    require IPC::Open3;
    require Symbol;
    my ($to, $from) = (Symbol::gensym(), Symbol::gensym());
    open(my $null, '>', '/dev/null') or return undef;
    local $SIG{PIPE} = 'IGNORE';
    my $pid = eval { IPC::Open3::open3($to, $from, '>&' . fileno($null), @command) } or return undef;
    my $output = '';
    my $ok = eval {
        local $SIG{ALRM} = sub { die "gpg took too long\n" };
        alarm $seconds;
        binmode $to;
        print $to $input;
        close $to;
        local $/;
        $output = <$from> // '';
        waitpid $pid, 0;
        alarm 0;
        1;
    };
    if (!$ok) {
        kill 'TERM', $pid;
        waitpid $pid, 0;
        return undef;
    }
    return $? == 0 ? $output : undef;
}

# True when a field asks for card data: named for a card, its expiry date or
# its security code.
sub card_field {
    my ($field) = @_;
    return "$field->[0] $field->[1]" =~ /card|expir|exp\.?[\s_-]*date|\bexp\b|cvv|cvc/i ? 1 : 0;
}

# The billing part of the order mail: the card fields of the first form and
# every field of the final form. With the merchant's key the fields are
# encrypted together for gpg; without gpg, or when it fails, and when the
# settings ask for shifting, each value is shifted and written in hex. Billing
# data the merchant set a key for is never mailed readable.
sub billing_block {
    my ($setup, $values, $bin) = @_;
    my @fields = ((grep { card_field($_) } @{$setup->{initial_fields} // []}), @{$setup->{final_fields} // []});
    return '' unless @fields;
    my @lines = map {
        my $value = $values->{$_->[0]} // '';
        $value =~ s/[\r\n]+/ /g;
        [$_->[1], $value]
    } @fields;
    my $key_file = billing_key_file($setup, $bin);
    if ($key_file) {
        my $armored = gpg_encrypt(join('', map { "$_->[0]: $_->[1]\n" } @lines), $key_file);
        return "\nBilling information (OpenPGP):\n$armored" if defined $armored;
    }
    if ($key_file || ($setup->{shift_billing} // '') eq 'yes') {
        return "\nBilling information (shifted, hexadecimal):\n"
            . join('', map { "$_->[0]: " . (shifted_value($setup, $_->[1]) // '') . "\n" } @lines);
    }
    return "\nBilling information:\n" . join('', map { "$_->[0]: $_->[1]\n" } @lines);
}

# The merchant's order mail: the invoice, every line and sum, every field of
# the first order form with its label, and the billing part.
sub order_mail_body {
    my ($setup, $invoice, $priced, $totals, $values, $bin) = @_;
    my $text = "Order $invoice" . (length $catalog_name ? " from $catalog_name" : '') . "\n\n";
    $text .= order_summary($setup, $priced, $totals);
    if (grep { !card_field($_) } @{$setup->{initial_fields} // []}) {
        $text .= "\nCustomer information:\n";
        for my $field (grep { !card_field($_) } @{$setup->{initial_fields}}) {
            my $value = $values->{$field->[0]} // '';
            $value =~ s/[\r\n]+/ /g;
            $text .= "$field->[1]: $value\n";
        }
    }
    return $text . billing_block($setup, $values, $bin);
}

# The digest of an order as the final form showed it: its lines and sums,
# keyed with the store's secret, so that the order placed is the one the
# shopper confirmed and no one can make the digest of another. Nothing when
# the secret cannot be had.
sub order_digest {
    my ($setup, $cart_id, $priced, $totals) = @_;
    my $secret = Wareloom::Cart::secret($setup) // return undef;
    require Digest::SHA;
    my $text = "order\n$cart_id\n";
    for my $line (@$priced) {
        $text .= join("\t", map { Wareloom::Cart::escape_field($_) } $line->{counter}, $line->{quantity},
                      (map { @$_ } @{$line->{option_texts}}), $line->{unit}, $line->{total}) . "\n";
    }
    $text .= join(' ', map { $totals->{$_} } qw(count subtotal shipping tax total)) . "\n";
    return Digest::SHA::hmac_sha256_hex($text, $secret);
}

# The digest of the first form's values sent to a merchant service from a
# cart, keyed like an order's: the same form posted again (a double click)
# is known by it. Nothing when the secret cannot be had.
sub hand_off_digest {
    my ($setup, $cart_id, $values) = @_;
    my $secret = Wareloom::Cart::secret($setup) // return undef;
    require Digest::SHA;
    my $text = "hand-off\n$cart_id\n"
        . join('', map { Wareloom::Cart::escape_field($_) . "\t" . Wareloom::Cart::escape_field($values->{$_}) . "\n" }
               sort keys %$values);
    return Digest::SHA::hmac_sha256_hex($text, $secret);
}

# HMAC-MD5 (RFC 2104) in hex over Digest::MD5, the fingerprint the merchant
# service checks.
sub hmac_md5_hex {
    my ($data, $key) = @_;
    require Digest::MD5;
    $key = Digest::MD5::md5($key) if length $key > 64;
    $key .= "\0" x (64 - length $key);
    return Digest::MD5::md5_hex(($key ^ ("\x5c" x 64)) . Digest::MD5::md5(($key ^ ("\x36" x 64)) . $data));
}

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

# ---------------------------------------------------------------------------
# What the main script needs seldom, kept here so that adding to a cart does
# not compile it: where a request came from, sending the browser on, making
# and proving cart ids, and the clean-up of old carts.

package Wareloom::CgiLib;

our $extra_headers;

# The host of an absolute http(s) address, lower case; nothing otherwise.
sub url_host {
    my ($url) = @_;
    my ($host) = ($url // '') =~ m{^https?://(?:[^/@?#]*@)?(\[[^\]]*\]|[^/:?#]+)}i or return undef;
    $host =~ s/^\[|\]\z//g;
    return lc $host;
}

# True when the page that sent the request (Origin, else Referer) is one of
# the store's own: the host asked for or the hosts of the order script and
# search addresses. A request naming neither is taken, as browsers leave them
# out on some privacy settings.
sub same_site {
    my ($setup) = @_;
    my $from = $ENV{HTTP_ORIGIN};
    $from = $ENV{HTTP_REFERER} unless defined $from && length $from;
    return 1 unless defined $from && length $from;
    my $host = url_host($from) // return 0;
    my %ours = map { ($_ => 1) } grep { defined && length } request_host(), url_host($setup->{order_script_url}),
        url_host($setup->{search_url});
    return $ours{$host} ? 1 : 0;
}

# Sends the browser on to an address; nothing is sent for an address that
# could split the header.
sub print_redirect {
    my ($url) = @_;
    return 0 unless header_value_ok($url) && $url =~ m{^https?://}i;
    print "Status: 302 Found\r\nLocation: $url\r\n$extra_headers\r\n";
    return 1;
}

package Wareloom::Cart;

our ($default_days, $expire_batch);

# The store's own secret (64 hex digits), kept in a file of the carts
# directory that only the scripts' owner reads, made at first use. It keys the
# proof of the cart ids the script issued and the digest of a confirmed order.
sub secret {
    my ($setup) = @_;
    my $path = directory($setup) . '/.secret';
    for my $attempt (1, 2) {
        if (my $in = open_plain($path, '<')) {
            my $text = '';
            read($in, $text, 200);
            close $in;
            return $1 if $text =~ /^([0-9a-f]{64})\s*\z/;
        }
        return undef if $attempt == 2;
        prepare_directory($setup) or return undef;
        my $temporary = "$path.$$.tmp";
        my $f = flags();
        unlink $temporary;
        sysopen(my $out, $temporary, $f->{WRONLY} | $f->{CREAT} | $f->{EXCL} | $f->{NOFOLLOW}, 0600) or return undef;
        my $written = print $out random_hex(32), "\n";
        $written = close($out) && $written;
        # Renamed over what the name holds (a damaged file, a link), unless
        # another request made a good one meanwhile: that one is read.
        my $made = open_plain($path, '<');
        my $text = '';
        if ($made) {
            read($made, $text, 200);
            close $made;
        }
        $written && $text !~ /^[0-9a-f]{64}\s*\z/ && rename($temporary, $path);
        unlink $temporary;
    }
    return undef;
}

# `count` bytes from the system's random source as hex digits; where there is
# no /dev/urandom, a digest of what the process can gather.
sub random_hex {
    my ($count) = @_;
    if (open(my $random, '<:raw', '/dev/urandom')) {
        my $bytes = '';
        read($random, $bytes, $count);
        close $random;
        return unpack('H*', $bytes) if length $bytes == $count;
    }
    require Digest::SHA;
    require Time::HiRes;
    return substr(Digest::SHA::sha512_hex(join ':', Time::HiRes::time(), $$, rand(), \my $x, times), 0, 2 * $count);
}

# Cart ids the script issues: 64 random bits and 64 bits of a digest of them
# keyed with the store's secret, 32 hex digits. The script adopts an id from a
# page address only when it has a file in the carts directory or carries this
# proof: an id someone made up starts no cart, and a link cannot hand a
# shopper a cart id that was never given out.
sub proof {
    my ($setup, $random) = @_;
    my $secret = secret($setup) // return undef;
    require Digest::SHA;
    return substr(Digest::SHA::hmac_sha256_hex("cart id $random", $secret), 0, 16);
}

sub new_id {
    my ($setup) = @_;
    my $random = random_hex(8);
    my $proof = proof($setup, $random);
    return defined $proof ? "$random$proof" : random_hex(16);
}

sub proven {
    my ($setup, $id) = @_;
    my $proof = proof($setup, substr($id, 0, 16)) // return 0;
    return $proof eq substr($id, 16) ? 1 : 0;
}

# Removes the carts, locks, order records and left-over temporary files not
# touched for the configured number of days. A sweep starts at most once an
# hour, as the time of a stamp file in the carts directory tells, and looks at
# no more than $expire_batch entries a request: the stamp keeps how far it got,
# and the next requests go on from there. It walks the directory, or the index
# of the carts the scripts made when the directory cannot be listed; the ids
# whose files are all gone leave the index. Returns the number of files
# removed.
sub expire_sweep {
    my ($setup, $now) = @_;
    my $directory = directory($setup);
    my $stamp = "$directory/.expired";
    my @stamp = lstat $stamp;
    return 0 unless -d $directory;
    my $days = $setup->{cart_expiry_days};
    $days = $default_days unless defined $days && $days =~ /^\d+(?:\.\d+)?\z/ && $days > 0;
    my $old = sub {
        my @info = lstat $_[0] or return 0;
        return $now - $info[9] > $days * 86400;
    };
    my $skip = 0;
    if (@stamp && -s _) {
        if (my $in = open_plain($stamp, '<')) {
            $skip = (<$in> // '') =~ /^(\d+)/ ? $1 : 0;
            close $in;
        }
    }
    my ($removed, $next, $done) = (0, 0, 1);
    if (opendir(my $dir, $directory)) {
        for (1 .. $skip) { defined readdir $dir or last }
        my $seen = 0;
        while (defined(my $name = readdir $dir)) {
            if (++$seen > $expire_batch) {
                $done = 0;
                last;
            }
            next unless $name =~ /^([0-9a-f]{32}\.(?:cart|lock|order)|[0-9a-f]{32}\.(?:cart|order)\.\d+\.tmp)\z/;
            my $path = "$directory/$1";
            $removed++ if $old->($path) && unlink $path;
        }
        closedir $dir;
        # The next sweep goes on after what this one looked at; a name removed
        # before that place moves the later ones up by one.
        $next = $skip + $seen - 1 - $removed;
        # The index keeps no cart that is gone (expired, or emptied by its
        # shopper), once a whole pass is done.
        rewrite_index($directory, sub { grep { has_files($directory, $_) } @{$_[0]} }) if $done;
    } else {
        rewrite_index($directory, sub {
            my ($ids) = @_;
            my $start = $skip < @$ids ? $skip : scalar @$ids;
            my @kept = @$ids[0 .. $start - 1];
            my $at = $start;
            while ($at < @$ids) {
                if ($at - $start >= $expire_batch) {
                    $done = 0;
                    last;
                }
                my $id = $ids->[$at++];
                for my $path (map { "$directory/$id.$_" } qw(cart lock order)) {
                    $removed++ if $old->($path) && unlink $path;
                }
                push @kept, $id if has_files($directory, $id);
            }
            $next = @kept;
            return (@kept, @$ids[$at .. $#$ids]);
        });
    }
    # Written also when the sweep could do nothing: the next is an hour away.
    replace_file($stamp, $done ? '' : "$next\n");
    utime $now, $now, $stamp;
    return $removed;
}

# True when a cart id still has a cart, lock or order file.
sub has_files {
    my ($directory, $id) = @_;
    return scalar grep { -e "$directory/$id.$_" || -l "$directory/$id.$_" } qw(cart lock order);
}

# Rewrites the index of the carts directory under its lock: `keep` gets the
# ids it lists (each once, in order) and returns those to keep.
sub rewrite_index {
    my ($directory, $keep) = @_;
    my $file = open_plain("$directory/.index", '+<') or return 0;
    flock($file, LOCK_EX()) or return 0;
    my (%listed, @ids);
    while (my $line = <$file>) {
        push @ids, $1 if $line =~ /^([0-9a-f]{32})$/ && !$listed{$1}++;
    }
    my @kept = $keep->(\@ids);
    seek($file, 0, 0);
    truncate($file, 0);
    my $written = print $file map { "$_\n" } @kept;
    return close($file) && $written;
}

# ---------------------------------------------------------------------------
# The order pages

package Wareloom::Html;

# An order form page of the catalog with the shopper's cart, the values entered
# so far in its boxes, `hidden` fields (pairs) carried along, `before` (HTML)
# shown above the form and the messages (texts) above that.
sub order_form_page {
    my ($html, $cart_id, $page, %with) = @_;
    $html = fill_placeholders($html, $cart_id, $page);
    my $values = $with{values} // {};
    for my $field (@{$with{fields} // []}) {
        my $id = $field->[0];
        next unless defined $values->{$id} && length $values->{$id};
        my $value = escape($values->{$id});
        $html =~ s/(<INPUT\b[^>]*?\bNAME="\Q$id\E")/$1 VALUE="$value"/gi;
    }
    my $carried = join '', map { hidden(@$_) } ['page', valid_page($page) // ''], @{$with{hidden} // []};
    $html =~ s/(<FORM\b[^>]*>)/$1\n$carried/i;
    my $top = join('', map { '<p style="color:#C00000"><strong>' . escape($_) . "</strong></p>\n" }
                   @{$with{messages} // []}) . ($with{before} // '');
    $html =~ s/(<FORM\b)/$top$1/i if length $top;
    return $html;
}

# The page that sends the shopper on to the merchant service with the order's
# total, invoice number and the merchant's login.
sub payment_page {
    my ($setup, $summary, $fields) = @_;
    my $body = "<h2>Payment</h2>\n$summary<FORM METHOD=\"post\" ACTION=\"" . escape($setup->{processor_url}) . "\">\n"
        . join('', map { hidden(@$_) } @$fields)
        . "<P><INPUT TYPE=\"submit\" NAME=\"payment_button\" VALUE=\"Continue To Payment\">\n</FORM>\n";
    return page('Payment', $body);
}

# ---------------------------------------------------------------------------
# The main script's checkout steps: they answer the request the main script
# has read, with its settings, form, cart and page.

package main;

our ($Bin, $setup, $form, $cart_id, $page);

# The values of the order form fields as posted (of the initial form only when
# `initial_only`), cut to 250 characters. Line breaks and other control
# characters become blanks: a value is one line of the order mail, and none may
# carry what a mail program or a page would act on.
sub entered {
    my ($initial_only) = @_;
    my %values;
    for my $field (@{$setup->{initial_fields}}, $initial_only ? () : @{$setup->{final_fields}}) {
        my $value = $form->{$field->[0]} // next;
        $value =~ s/[\x00-\x1f\x7f]+/ /g;
        $value =~ s/^\s+|\s+\z//g;
        $values{$field->[0]} = substr($value, 0, 250);
    }
    return \%values;
}

# The messages for the fields of a form that are missing or cannot be taken;
# `shifted` (a test of a field) names those whose values may have to be
# shifted.
sub field_problems {
    my ($values, $fields, $required, $shifted) = @_;
    my %label = map { ($_->[0] => $_->[1]) } @$fields;
    my @missing = map { $label{$_} // $_ } grep { !length($values->{$_} // '') } @$required;
    my @problems;
    push @problems, 'Please fill in: ' . join(', ', @missing) . '.' if @missing;
    for my $field (@$fields) {
        my $value = $values->{$field->[0]} // '';
        next unless length $value;
        if (email_field($field) && !email_ok($value)) {
            push @problems, "Please enter a valid e-mail address in: $field->[1].";
        } elsif ($shifted && $shifted->($field) && !defined Wareloom::Order::shifted_value($setup, $value)) {
            push @problems, "Please use plain letters and digits in: $field->[1].";
        }
    }
    return @problems;
}

# An address a mail can go to: no blank, control character or character that
# would make it more than one address.
sub email_ok {
    my ($value) = @_;
    my $part = qr/[^\s\x00-\x1f\x7f@<>,;:"()\[\]\\]+/;
    return $value =~ /^$part\@$part\.$part\z/;
}

sub email_field {
    my ($field) = @_;
    return $field->[0] =~ /e[-_]?mail/i || $field->[1] =~ /e-?mail/i;
}

sub shifting { return ($setup->{shift_billing} // '') eq 'yes' }

# The test of the fields whose values may have to be shifted (also when gpg
# fails): the billing fields, when the settings shift or name a key; nothing
# otherwise.
sub may_shift {
    my ($final) = @_;
    return undef unless shifting() || Wareloom::Order::billing_key_file($setup, $Bin);
    return $final ? sub { 1 } : sub { Wareloom::Order::card_field($_[0]) };
}

# True when a field asks for billing information: every field of the final
# form when the settings shift it, and any field named for a card, its expiry
# date or its security code.
sub billing_field {
    my ($field, $final) = @_;
    return 1 if $final && shifting();
    return Wareloom::Order::card_field($field);
}

# True when the order forms shown and taken by this step ask for billing
# information and the request did not come over HTTPS: card data must not
# cross the network readable, so the step is refused with a page saying so.
sub card_data_unsafe {
    my ($with_final) = @_;
    return 0 if Wareloom::CgiLib::secure_request($setup);
    my @asked = grep { billing_field($_, 0) } @{$setup->{initial_fields}};
    push @asked, grep { billing_field($_, 1) } @{$setup->{final_fields}} if $with_final;
    return 0 unless @asked;
    Wareloom::CgiLib::print_error('This store is not set up for card payments yet. Please contact the store to '
                                  . 'place your order.', '403 Forbidden');
    return 1;
}

sub form_page {
    my ($which, $values, $messages, %with) = @_;
    my $name = $which eq 'initial' ? $setup->{initial_order_form} : $setup->{order_form};
    my $html = Wareloom::Html::read_page($setup, $name);
    if (!defined $html) {
        Wareloom::CgiLib::print_error('The order form of this store is missing.', '500 Internal Server Error');
        return;
    }
    my $fields = $which eq 'initial' ? $setup->{initial_fields} : $setup->{final_fields};
    Wareloom::CgiLib::print_page(Wareloom::Html::order_form_page($html, $cart_id, $page, values => $values,
                                 fields => $fields, messages => $messages, %with));
}

# The final form for the order's lines and sums, carrying the first form's
# values and the digest of what it shows.
sub final_form {
    my ($values, $priced, $totals, $messages) = @_;
    # Without the store's secret no order could be confirmed.
    my $digest = Wareloom::Order::order_digest($setup, $cart_id, $priced, $totals)
        // return refuse('store', '500 Internal Server Error');
    my $summary = Wareloom::Html::lines_table($setup, $priced, $totals, sums => 1);
    form_page('final', $values, $messages, before => $summary,
              hidden => [@{carried($values)}, ['order_digest', $digest]]);
}

# The cart priced for the order, or nothing (and the cart page) when it is empty.
sub order_lines {
    my ($prices) = @_;
    my $priced = priced_cart($prices);
    if (!@$priced) {
        show_cart('Your cart is empty.');
        return undef;
    }
    return $priced;
}

# The cart's lines and subtotal, shown above the initial order form.
sub cart_summary {
    my ($priced) = @_;
    return Wareloom::Html::lines_table($setup, $priced, Wareloom::Order::totals($setup, $priced, {}));
}

# True (after a page saying so) when an order's total is below zero: a
# catalog's negative prices must not make the store pay the shopper.
sub negative_total {
    my ($totals) = @_;
    return 0 if $totals->{total} >= 0;
    Wareloom::CgiLib::print_error('This order cannot be taken: its total is below zero. Please change your cart.',
                                  '400 Bad Request');
    return 1;
}

sub check_out {
    return if card_data_unsafe(0);
    my $prices = prices() or return;
    my $priced = order_lines($prices) or return;
    form_page('initial', entered(), [], before => cart_summary($priced));
}

# The fields of the initial form, carried along the final form.
sub carried {
    my ($values) = @_;
    return [map { [$_->[0], $values->{$_->[0]} // ''] } @{$setup->{initial_fields}}];
}

sub initial_form_sent {
    my $processor = ($setup->{use_payment_processor} // '') eq 'yes';
    return if card_data_unsafe(!$processor);
    my $prices = prices() or return;
    # A hand-off posted again finds the cart emptied by the first.
    my $priced = priced_cart($prices);
    return hand_off($prices, entered(1)) if $processor && !@$priced;
    return show_cart('Your cart is empty.') unless @$priced;
    my $values = entered();
    my @problems = field_problems($values, $setup->{initial_fields}, $setup->{initial_required}, may_shift(0));
    return form_page('initial', $values, \@problems, before => cart_summary($priced)) if @problems;
    # The service takes the billing details: the final form is never shown,
    # so nothing posted for it is taken either.
    return hand_off($prices, entered(1)) if $processor;
    final_form($values, $priced, Wareloom::Order::totals($setup, $priced, $values), []);
}

# The record of the order last placed from a cart: its invoice number, total
# (cents) and digest, kept so that the same order posted again (a double
# click, a reload) gets its thank-you page again and goes out once.
sub order_record_path { return Wareloom::Cart::directory($setup) . "/$cart_id.order" }

sub read_order_record {
    my $in = Wareloom::Cart::open_plain(order_record_path(), '<') or return undef;
    my $line = <$in> // '';
    close $in;
    return undef unless $line =~ /^([0-9A-Za-z-]+)\t(-?\d+)\t([0-9a-f]{64})(?:\t(hand-off))?$/;
    return {invoice => $1, total => $2, digest => $3, hand_off => $4 ? 1 : 0};
}

# Writes the record of an order that went out. The order is placed even
# when this fails: the server's error log is told, and the shopper gets the
# page of the order placed rather than an error inviting a second post.
sub write_order_record {
    my ($invoice, $total, $digest, $kind) = @_;
    return 1 if Wareloom::Cart::replace_file(order_record_path(),
                                             join("\t", $invoice, $total, $digest, $kind // ()) . "\n");
    print STDERR "wareloom: the record of order $invoice could not be written\n";
    return 0;
}

sub thank_you {
    my ($invoice, $total) = @_;
    if (($setup->{use_secure_server} // '') eq 'yes' && Wareloom::CgiLib::print_redirect($setup->{secure_redirect})) {
        return;
    }
    Wareloom::CgiLib::print_page(Wareloom::Html::page('Thank You',
        "<h2>Thank You</h2>\n<p>$setup->{post_order_form_statement}</p>\n<p>Your order number is "
        . Wareloom::Html::escape($invoice) . ".</p>\n<p>Order total: "
        . Wareloom::Html::escape(Wareloom::Order::money($setup, $total)) . ".</p>\n"
        . '<p><a href="' . Wareloom::Html::escape("$setup->{script_name}?cart_id=$cart_id&page=$setup->{front_page}")
        . "\">Return to the store</a></p>\n"));
}

# The thank-you page again when `posted` is the digest of the order last
# placed from this cart; false otherwise.
sub placed_before {
    my ($posted) = @_;
    my $record = read_order_record() or return 0;
    return 0 unless length $posted && !$record->{hand_off} && $record->{digest} eq $posted;
    thank_you($record->{invoice}, $record->{total});
    return 1;
}

sub final_form_sent {
    return if card_data_unsafe(1);
    my $prices = prices() or return;
    my $posted = $form->{order_digest} // '';
    my $priced = priced_cart($prices);
    if (!@$priced) {
        return if placed_before($posted);
        return show_cart('Your cart is empty.');
    }
    my $values = entered();
    my @initial_problems = field_problems($values, $setup->{initial_fields}, $setup->{initial_required},
                                          may_shift(0));
    return form_page('initial', $values, \@initial_problems, before => cart_summary($priced)) if @initial_problems;
    my $totals = Wareloom::Order::totals($setup, $priced, $values);
    my @problems = field_problems($values, $setup->{final_fields}, $setup->{final_required}, may_shift(1));
    return final_form($values, $priced, $totals, \@problems) if @problems;
    return if negative_total($totals);

    # Under the cart's lock: the order goes out only when the cart is still
    # the one the final form showed, and once.
    my ($invoice, $mailed);
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub {
        my ($lines) = @_;
        $priced = [Wareloom::Order::priced_lines($lines, $prices)];
        return (undef, 'empty') unless @$priced;
        $totals = Wareloom::Order::totals($setup, $priced, $values);
        my $digest = Wareloom::Order::order_digest($setup, $cart_id, $priced, $totals) // return (undef, 'store');
        return (undef, 'changed') unless length $posted && $digest eq $posted;
        return (undef, 'negative') if $totals->{total} < 0;
        $invoice = Wareloom::Order::invoice_number();
        return (undef, 'mail') unless mail_order($invoice, $priced, $totals, $values, '');
        $mailed = 1;
        write_order_record($invoice, $totals->{total}, $digest);
        return [];
    });
    # Once the order is out, a cart that could not be emptied must not make
    # the shopper send it again.
    if (defined $lines || $mailed) {
        print STDERR "wareloom: the cart of order $invoice could not be emptied\n" unless defined $lines;
        return thank_you($invoice, $totals->{total});
    } elsif ($error eq 'empty') {
        return if placed_before($posted);
        return show_cart('Your cart is empty.');
    } elsif ($error eq 'changed') {
        return final_form($values, $priced, $totals,
                          ['Your cart has changed since you confirmed your order. Please check the new totals and '
                           . 'place your order again.']);
    } elsif ($error eq 'negative') {
        return negative_total($totals);
    } elsif ($error eq 'mail') {
        return mail_failed();
    }
    return refuse($error);
}

sub mail_failed {
    Wareloom::CgiLib::print_error('Your order could not be sent. Please try again in a moment.',
                                  '500 Internal Server Error');
}

# The most order confirmations one shopper address gets in an hour: the
# order form must not become a way to flood someone's mailbox.
our $confirmations_an_hour = 5;

# True when another confirmation may go to `address`, and counts it. The count
# is kept in a file beside the carts, by a digest of the address.
sub confirmation_allowed {
    my ($address, $now) = @_;
    $now //= time;
    require Digest::SHA;
    my $who = Digest::SHA::sha256_hex(lc $address);
    Wareloom::Cart::prepare_directory($setup) or return 0;
    my $file = Wareloom::Cart::open_plain(Wareloom::Cart::directory($setup) . '/.confirmations', '+<') or return 0;
    flock($file, Wareloom::Cart::LOCK_EX()) or return 0;
    my @kept = grep { /^[0-9a-f]{64} (\d+)$/ && $now - $1 < 3600 && $1 <= $now } <$file>;
    my $sent = grep { substr($_, 0, 64) eq $who } @kept;
    my $allowed = $sent < $confirmations_an_hour;
    push @kept, "$who $now\n" if $allowed;
    seek($file, 0, 0);
    truncate($file, 0);
    print $file @kept;
    close $file;
    return $allowed;
}

# Mails the order to the merchant and, when the forms ask for an e-mail
# address, a confirmation to the shopper. True when the merchant's mail went.
sub mail_order {
    my ($invoice, $priced, $totals, $values, $note) = @_;
    require "$Bin/wareloom_maillib.pl";
    my $body = Wareloom::Order::order_mail_body($setup, $invoice, $priced, $totals, $values, $Bin) . $note;
    my $from = $setup->{admin_email} || $setup->{order_email};
    my $subject = "Order $invoice" . (length $Wareloom::Order::catalog_name ? " - $Wareloom::Order::catalog_name" : '');
    $subject =~ s/[\x00-\x1f\x7f]+/ /g;
    return 0 unless Wareloom::Mail::send_mail($from, $setup->{order_email}, $subject, $body);
    my ($email) = grep { email_field($_) && email_ok($values->{$_->[0]} // '') }
                  @{$setup->{initial_fields}}, @{$setup->{final_fields}};
    if ($email && confirmation_allowed($values->{$email->[0]})) {
        my $confirmation = "Thank you for your order.\n\nOrder $invoice\n\n"
            . Wareloom::Order::order_summary($setup, $priced, $totals);
        Wareloom::Mail::send_mail($setup->{order_email} || $from, $values->{$email->[0]}, "Your order $invoice",
                                  $confirmation);
    }
    return 1;
}

# With a merchant service the service bills the shopper: the merchant gets the
# order now, and the shopper goes on to the service with the total, the invoice
# number and the merchant's login, signed with the transaction key so that the
# service takes no amount the shopper changed. The cart is emptied once that
# page is out, and the hand-off recorded like a placed order: the same form
# posted again (a double click) gets the page for that invoice again.
sub hand_off {
    my ($prices, $values) = @_;
    my $key = $setup->{processor_transaction_key} // '';
    if (!length $key) {
        Wareloom::CgiLib::print_error('The store\'s payment service is not set up yet. Please contact the store to '
                                      . 'place your order.', '503 Service Unavailable');
        return;
    }
    my $digest = Wareloom::Order::hand_off_digest($setup, $cart_id, $values)
        // return refuse('store', '500 Internal Server Error');
    my ($priced, $totals, $printed);
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub {
        my ($lines) = @_;
        $priced = [Wareloom::Order::priced_lines($lines, $prices)];
        return (undef, 'empty') unless @$priced;
        $totals = Wareloom::Order::totals($setup, $priced, $values);
        return (undef, 'negative') if $totals->{total} < 0;
        my $summary = Wareloom::Html::lines_table($setup, $priced, $totals, sums => 1);
        my $invoice = Wareloom::Order::invoice_number();
        my $fields = payment_fields($invoice, $totals->{total}, $key);
        my $amount = $fields->[1][1];
        my $note = "\nPayment: the merchant service bills $amount under invoice $invoice. The payment is NOT YET "
            . "CONFIRMED: check the service's record of invoice $invoice for this amount before you ship.\n";
        return (undef, 'mail') unless mail_order($invoice, $priced, $totals, $values, $note);
        write_order_record($invoice, $totals->{total}, $digest, 'hand-off');
        local $| = 1;
        $printed = 1;
        Wareloom::CgiLib::print_page(Wareloom::Html::payment_page($setup, $summary, $fields))
            or return (undef, 'printed');
        return [];
    });
    # The payment page is out: a cart that could not be emptied only goes
    # to the server's error log.
    if ($printed) {
        print STDERR "wareloom: a cart handed off could not be emptied\n" unless defined $lines || $error eq 'printed';
        return;
    }
    if ($error eq 'empty') {
        my $record = read_order_record();
        if ($record && $record->{hand_off} && $record->{digest} eq $digest) {
            my $summary = '<p>Order ' . Wareloom::Html::escape($record->{invoice}) . ', total '
                . Wareloom::Html::escape(Wareloom::Order::money($setup, $record->{total})) . ".</p>\n";
            return Wareloom::CgiLib::print_page(Wareloom::Html::payment_page(
                $setup, $summary, payment_fields($record->{invoice}, $record->{total}, $key)));
        }
        return show_cart('Your cart is empty.');
    }
    return negative_total($totals) if $error eq 'negative';
    return mail_failed() if $error eq 'mail';
    return refuse($error);
}

# The fields posted to the merchant service for an invoice of `total` cents:
# the amount, the merchant's login and the fingerprint that signs them with
# the transaction key and the time now.
sub payment_fields {
    my ($invoice, $total, $key) = @_;
    my $amount = Wareloom::Order::format_number($total);
    $amount =~ tr/,//d;
    my $version = ($setup->{processor_version} // '') eq '2.5' ? '2.5' : '3.0';
    my $login = $setup->{processor_login} // '';
    my $timestamp = time;
    my @fields = (['x_Login', $login], ['x_Amount', $amount], ['x_Invoice_Num', $invoice],
                  ['x_Version', $version], ['x_fp_sequence', $invoice], ['x_fp_timestamp', $timestamp],
                  ['x_fp_hash', Wareloom::Order::hmac_md5_hex("$login^$invoice^$timestamp^$amount^", $key)]);
    push @fields, ['x_Show_Form', 'PAYMENT_FORM'] if $version eq '3.0';
    return \@fields;
}

1;
