#!<-- Perl Path --> -T
# wareloom.cgi: the store's main order script. It delivers the catalog's pages
# with the shopper's cart filled in, keeps the cart, takes the shopper through
# the two order forms and mails the order. Wareloom copies it into the
# catalog's "cgi-bin" under the script name of the server settings and writes
# the interpreter path above (and, for Windows servers, the line below).
#<-- Win CHDIR -->
use strict;
use warnings;

my $Bin;
BEGIN {
    # The scripts' own directory: the one the server named the script by, as
    # servers name it with its whole path. FindBin, which costs more than the
    # rest of the start together, only finds it behind a link or without a path.
    my ($directory) = $0 =~ m{^(.*)[/\\][^/\\]*\z}s;
    if (!defined $directory || -l $0) {
        require FindBin;
        no warnings 'once';
        $directory = $FindBin::RealBin;
    }
    ($Bin) = $directory =~ /^(.*)\z/s;
    $ENV{PATH} = '/usr/sbin:/usr/bin:/bin';
    delete @ENV{qw(IFS CDPATH ENV BASH_ENV)};
}
umask 027;
# The reply is written byte for byte: on Windows, Perl would turn each header
# line's CR LF into CR CR LF, which servers cannot read.
binmode STDOUT;

# The search and mail libraries are loaded by the requests that use them:
# every request pays for compiling what it loads.
for my $library (qw(wareloom_cgilib.pl wareloom_html_lib.pl wareloom_order_lib.pl)) {
    require "$Bin/$library";
}

my $setup = Wareloom::CgiLib::load_setup("$Bin/wareloom.setup");
if (!$setup) {
    Wareloom::CgiLib::print_error('The store is not set up on this server yet.', '500 Internal Server Error');
    exit 0;
}

my ($form, $form_error) = Wareloom::CgiLib::read_form();
if ($form_error) {
    Wareloom::CgiLib::print_error($form_error eq 'too large'
        ? 'Your request is larger than this store accepts. Please go back and try again.'
        : 'Your request could not be read. Please go back and try again.',
        $form_error eq 'too large' ? '413 Request Entity Too Large' : '400 Bad Request');
    exit 0;
}

my $cart_id = Wareloom::CgiLib::cart_id($form->{cart_id});
# The page the shopper came from; a name that cannot be a page of the catalog
# leads to the storefront.
my $page = Wareloom::Html::valid_page($form->{page}) // $setup->{front_page};
my $pressed = sub { Wareloom::CgiLib::pressed($form, $_[0]) };
my %refusals = (
    'unknown item'   => 'This item is not offered by the store. Please go back to the catalog and choose again.',
    'price changed'  => 'The price of this item has changed. Please go back to the catalog and add it again.',
    'unknown option' => 'This choice is not offered for the item. Please go back to the catalog and choose again.',
    'quantity'       => 'A quantity must be a whole number from 1 to 9999.',
    'no item'        => 'No item was chosen.',
    'too many lines' => 'Your cart cannot hold more lines.',
    'store'          => 'Your cart could not be saved. Please try again in a moment.',
);

Wareloom::Cart::expire($setup);

if (defined $form->{keywords} || $pressed->('search_request_button')) {
    require "$Bin/wareloom_search.pl";
    Wareloom::CgiLib::print_page(Wareloom::Search::results_page($setup, $form->{keywords} // '', $cart_id));
} elsif (grep { /^item-/ } keys %$form) {
    add_to_cart();
} elsif ($pressed->('update_cart_button')) {
    update_cart();
} elsif ($pressed->('empty_cart_button')) {
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub { [] });
    show_cart(defined $lines ? 'Your cart was emptied.' : $refusals{$error});
} elsif ($pressed->('modify_cart_button')) {
    show_cart();
} elsif ($pressed->('order_form_button')) {
    check_out();
} elsif ($pressed->('initial_order_form_button')) {
    initial_form_sent();
} elsif ($pressed->('submit_order_form_button')) {
    final_form_sent();
} elsif ($pressed->('return_to_frontpage_button')) {
    deliver($setup->{front_page});
} else {
    deliver($page);    # also "continue_shopping_button": back to the page the shopper came from
}
exit 0;

sub deliver {
    my ($name) = @_;
    my $html = Wareloom::Html::catalog_page($setup, $name, $cart_id);
    if (!defined $html) {
        Wareloom::CgiLib::print_error("The page you asked for is not part of this catalog.", '404 Not Found');
        return;
    }
    Wareloom::CgiLib::print_page($html);
}

sub refuse {
    my ($error) = @_;
    my $back = '<FORM METHOD="post" ACTION="' . Wareloom::Html::escape($setup->{script_name}) . "\">\n"
        . Wareloom::Html::hidden('cart_id', $cart_id) . Wareloom::Html::hidden('page', $page)
        . "<INPUT TYPE=\"submit\" NAME=\"continue_shopping_button\" VALUE=\"Continue Shopping\">\n"
        . "<INPUT TYPE=\"submit\" NAME=\"modify_cart_button\" VALUE=\"View Cart\">\n</FORM>\n";
    Wareloom::CgiLib::print_page(Wareloom::Html::message_page('Sorry', $refusals{$error} // $error, $back),
                                 '400 Bad Request');
}

sub prices {
    my $prices = Wareloom::Order::read_prices("$Bin/wareloom.prices");
    return $prices if $prices;
    Wareloom::CgiLib::print_error('The store\'s price list is missing. Please try again later.',
                                  '503 Service Unavailable');
    return undef;
}

sub priced_cart {
    my ($prices) = @_;
    return [Wareloom::Order::priced_lines(Wareloom::Cart::load($setup, $cart_id), $prices)];
}

sub show_cart {
    my ($message) = @_;
    my $prices = prices() or return;
    my $priced = priced_cart($prices);
    my $totals = Wareloom::Order::totals($setup, $priced, {});
    Wareloom::CgiLib::print_page(Wareloom::Html::cart_page($setup, $cart_id, $page, $priced, $totals, $message));
}

sub add_to_cart {
    my $prices = prices() or return;
    my ($first, @more) = Wareloom::Order::posted_lines($form, $prices);
    return refuse($more[0]) unless defined $first;
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id,
                                                 sub { Wareloom::Order::add_lines($_[0], $first, @more) });
    return refuse($error) unless defined $lines;
    show_cart();
}

sub update_cart {
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub {
        my ($lines) = @_;
        my @kept;
        for my $index (0 .. $#$lines) {
            next if $form->{"remove-$index"};
            my $line = {%{$lines->[$index]}};
            if (defined $form->{"quantity-$index"}) {
                $line->{quantity} = Wareloom::Order::quantity($form->{"quantity-$index"})
                    // return (undef, 'quantity');
            }
            push @kept, $line;
        }
        return \@kept;
    });
    return refuse($error) unless defined $lines;
    show_cart('Your cart was updated.');
}

# ---------------------------------------------------------------------------
# Checking out

# The values of the order form fields as posted, cut to 250 characters. Line
# breaks and other control characters become blanks: a value is one line of
# the order mail, and none may carry what a mail program or a page would act on.
# The values of the order form fields as posted (of the initial form only when
# `initial_only`), cut to 250 characters.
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
