# wareloom_order_lib.pl: checking out: shipping, sales tax and totals, the
# order forms, the order mail with the shifted form of the billing information,
# and the hand-off to a merchant service. The main script loads it only for the
# requests that check out; the prices, lines and sums of the cart it builds on
# are in wareloom_cgilib.pl.
use strict;
use warnings;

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
            $text .= "  $option->[0]: $option->[1]"
                . ($option->[2] ? ' (' . ($option->[2] > 0 ? '+' : '') . money($setup, $option->[2]) . ')' : '') . "\n";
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

# The shifted form of a value as text: every shifted byte written as the
# character of that code, so the mail stays UTF-8 and the decoder takes the
# characters back to bytes one by one. Nothing when the value cannot be shifted.
sub shifted_value {
    my ($setup, $value) = @_;
    my $shifted = shift_text('encode', $value, @{$setup->{shift_schedule} // []});
    return undef unless defined $shifted;
    utf8::upgrade($shifted);
    utf8::encode($shifted);
    return $shifted;
}

# The merchant's order mail: the invoice, every line and sum, and every order
# form field with its label; the final form's fields shifted when the settings
# ask for it.
sub order_mail_body {
    my ($setup, $invoice, $priced, $totals, $values) = @_;
    my $text = "Order $invoice" . (length $catalog_name ? " from $catalog_name" : '') . "\n\n";
    $text .= order_summary($setup, $priced, $totals);
    my $shift = ($setup->{shift_billing} // '') eq 'yes';
    for my $part (['Customer information', $setup->{initial_fields}, 0],
                  ['Billing information', $setup->{final_fields}, $shift]) {
        next unless @{$part->[1] // []};
        $text .= "\n$part->[0]" . ($part->[2] ? ' (shifted)' : '') . ":\n";
        for my $field (@{$part->[1]}) {
            my $value = $values->{$field->[0]} // '';
            $value =~ s/[\r\n]+/ /g;
            $value = shifted_value($setup, $value) // '' if $part->[2];
            $text .= "$field->[1]: $value\n";
        }
    }
    return $text;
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

# The messages for the fields of a form that are missing or cannot be taken.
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
        } elsif ($shifted && !defined Wareloom::Order::shifted_value($setup, $value)) {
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

sub check_out {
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
    my $prices = prices() or return;
    my $priced = order_lines($prices) or return;
    my $values = entered();
    my @problems = field_problems($values, $setup->{initial_fields}, $setup->{initial_required});
    return form_page('initial', $values, \@problems, before => cart_summary($priced)) if @problems;
    my $totals = Wareloom::Order::totals($setup, $priced, $values);
    my $summary = Wareloom::Html::lines_table($setup, $priced, $totals, sums => 1);
    if (($setup->{use_payment_processor} // '') eq 'yes') {
        # The service takes the billing details: the final form is never
        # shown, so nothing posted for it is taken either.
        return hand_off($prices, entered(1));
    }
    form_page('final', $values, [], before => $summary, hidden => carried($values));
}

sub final_form_sent {
    my $prices = prices() or return;
    my $priced = order_lines($prices) or return;
    my $values = entered();
    my @initial_problems = field_problems($values, $setup->{initial_fields}, $setup->{initial_required});
    return form_page('initial', $values, \@initial_problems, before => cart_summary($priced)) if @initial_problems;
    my $totals = Wareloom::Order::totals($setup, $priced, $values);
    my $summary = Wareloom::Html::lines_table($setup, $priced, $totals, sums => 1);
    my @problems = field_problems($values, $setup->{final_fields}, $setup->{final_required}, shifting());
    return form_page('final', $values, \@problems, before => $summary, hidden => carried($values)) if @problems;

    my $taken = take_cart() // return;
    $priced = [Wareloom::Order::priced_lines($taken, $prices)];
    $totals = Wareloom::Order::totals($setup, $priced, $values);
    my $invoice = Wareloom::Order::invoice_number();
    if (!mail_order($invoice, $priced, $totals, $values, '')) {
        give_back($taken);
        return;
    }
    if (($setup->{use_secure_server} // '') eq 'yes' && Wareloom::CgiLib::print_redirect($setup->{secure_redirect})) {
        return;
    }
    Wareloom::CgiLib::print_page(Wareloom::Html::page('Thank You',
        "<h2>Thank You</h2>\n<p>$setup->{post_order_form_statement}</p>\n<p>Your order number is "
        . Wareloom::Html::escape($invoice) . ".</p>\n"
        . '<p><a href="' . Wareloom::Html::escape("$setup->{script_name}?cart_id=$cart_id&page=$setup->{front_page}")
        . "\">Return to the store</a></p>\n"));
}

# Mails the order to the merchant and, when the forms ask for an e-mail
# address, a confirmation to the shopper. True when the merchant's mail went.
sub mail_order {
    my ($invoice, $priced, $totals, $values, $note) = @_;
    require "$Bin/wareloom_maillib.pl";
    my $body = Wareloom::Order::order_mail_body($setup, $invoice, $priced, $totals, $values) . $note;
    my $from = $setup->{admin_email} || $setup->{order_email};
    my $subject = "Order $invoice" . (length $Wareloom::Order::catalog_name ? " - $Wareloom::Order::catalog_name" : '');
    $subject =~ s/[\x00-\x1f\x7f]+/ /g;
    if (!Wareloom::Mail::send_mail($from, $setup->{order_email}, $subject, $body)) {
        Wareloom::CgiLib::print_error('Your order could not be sent. Please try again in a moment.',
                                      '500 Internal Server Error');
        return 0;
    }
    my ($email) = grep { email_field($_) && email_ok($values->{$_->[0]} // '') }
                  @{$setup->{initial_fields}}, @{$setup->{final_fields}};
    if ($email) {
        my $confirmation = "Thank you for your order.\n\nOrder $invoice\n\n"
            . Wareloom::Order::order_summary($setup, $priced, $totals);
        Wareloom::Mail::send_mail($setup->{order_email} || $from, $values->{$email->[0]}, "Your order $invoice",
                                  $confirmation);
    }
    return 1;
}

# With a merchant service the service bills the shopper: the merchant gets the
# order now, and the shopper goes on to the service with the total, the invoice
# number and the merchant's login.
sub hand_off {
    my ($prices, $values) = @_;
    my $taken = take_cart() // return;
    my $priced = [Wareloom::Order::priced_lines($taken, $prices)];
    my $totals = Wareloom::Order::totals($setup, $priced, $values);
    my $summary = Wareloom::Html::lines_table($setup, $priced, $totals, sums => 1);
    my $invoice = Wareloom::Order::invoice_number();
    my $amount = Wareloom::Order::format_number($totals->{total});
    $amount =~ tr/,//d;
    my $version = ($setup->{processor_version} // '') eq '2.5' ? '2.5' : '3.0';
    my @fields = (['x_Login', $setup->{processor_login} // ''], ['x_Amount', $amount], ['x_Invoice_Num', $invoice],
                  ['x_Version', $version]);
    push @fields, ['x_Show_Form', 'PAYMENT_FORM'] if $version eq '3.0';
    if (!mail_order($invoice, $priced, $totals, $values,
                    "\nPayment: the merchant service bills $amount under invoice $invoice. Compare the amount the "
                    . "service reports with this total.\n")) {
        give_back($taken);
        return;
    }
    Wareloom::CgiLib::print_page(Wareloom::Html::payment_page($setup, $summary, \@fields));
}

# Takes the cart's lines for an order, emptying it under its lock, so that an
# order sent twice (a double click) goes out once. Nothing, after a page has
# been shown, when the cart is empty or cannot be taken.
sub take_cart {
    my $taken;
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub { $taken = $_[0]; return [] });
    if (!defined $lines) {
        refuse($error);
        return undef;
    }
    if (!@$taken) {
        show_cart('Your cart is empty.');
        return undef;
    }
    return $taken;
}

# Puts taken lines back in front of whatever the cart holds now.
sub give_back {
    my ($taken) = @_;
    Wareloom::Cart::update($setup, $cart_id, sub { [@$taken, @{$_[0]}] });
}

1;
