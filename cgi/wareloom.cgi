#!<-- Perl Path --> -Tw
# wareloom.cgi: the store's main order script. It delivers the catalog's pages
# with the shopper's cart filled in, keeps the cart, takes the shopper through
# the two order forms and mails the order. Wareloom copies it into the
# catalog's "cgi-bin" under the script name of the server settings and writes
# the interpreter path above (and, for Windows servers, the line below).
#<-- Win CHDIR -->
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

# The scripts' directory and the request, shared with the checkout steps of
# wareloom_order_lib.pl.
our ($Bin, $setup, $form, $cart_id, $page);
BEGIN {
    # The scripts' own directory: the one the server named the script by, as
    # servers name it with its whole path. FindBin, which costs more than the
    # rest of the start together, only finds it behind a link or without a path.
    my ($directory) = $0 =~ m{^(.*)[/\\][^/\\]*\z}s;
    if (!defined $directory || -l $0) {
        require FindBin;
        # Named twice: one mention draws a warning, and "no warnings" would
        # load the warnings module into every request.
        $directory = $FindBin::RealBin if defined $FindBin::RealBin;
    }
    ($Bin) = $directory =~ /^(.*)\z/s;
    $ENV{PATH} = '/usr/sbin:/usr/bin:/bin';
    delete @ENV{qw(IFS CDPATH ENV BASH_ENV)};
}
umask 027;
# The reply is written byte for byte: on Windows, Perl would turn each header
# line's CR LF into CR CR LF, which servers cannot read.
binmode STDOUT;

# The search library, the order library (checking out) and the mail library
# are loaded by the requests that use them: every request pays for compiling
# what it loads.
for my $library (qw(wareloom_cgilib.pl wareloom_html_lib.pl)) {
    require "$Bin/$library";
}

$setup = Wareloom::CgiLib::load_setup("$Bin/wareloom.setup");
if (!$setup) {
    Wareloom::CgiLib::print_error('The store is not set up on this server yet.', '500 Internal Server Error');
    exit 0;
}

($form, my $form_error) = Wareloom::CgiLib::read_form();
if ($form_error) {
    Wareloom::CgiLib::print_error($form_error eq 'too large'
        ? 'Your request is larger than this store accepts. Please go back and try again.'
        : 'Your request could not be read. Please go back and try again.',
        $form_error eq 'too large' ? '413 Request Entity Too Large' : '400 Bad Request');
    exit 0;
}

my $cookie = Wareloom::CgiLib::cookie_cart_id();
$cart_id = Wareloom::Cart::choose_id($setup, $form->{cart_id}, $cookie);
Wareloom::CgiLib::set_cart_cookie($setup, $cart_id, $cookie);
# The page the shopper came from; a name that cannot be a page of the catalog
# leads to the storefront.
$page = Wareloom::Html::valid_page($form->{page}) // $setup->{front_page};
my $pressed = sub { Wareloom::CgiLib::pressed($form, $_[0]) };
my %refusals = (
    'unknown item'   => 'This item is not offered by the store. Please go back to the catalog and choose again.',
    'price changed'  => 'The price of this item has changed. Please go back to the catalog and add it again.',
    'unknown option' => 'This choice is not offered for the item. Please go back to the catalog and choose again.',
    'quantity'       => 'A quantity must be a whole number from 1 to 9999.',
    'no item'        => 'No item was chosen.',
    'too many lines' => 'Your cart cannot hold more lines.',
    'store'          => 'Your cart could not be saved. Please try again in a moment.',
    'other site'     => 'This order did not come from the store\'s own pages. Please order from the store\'s pages.',
);

Wareloom::Cart::expire($setup);

# The checkout steps and the hand-off take orders only from the store's own
# pages: another site's form must not place an order in a shopper's name.
my ($checkout) = grep { $pressed->($_) } qw(order_form_button initial_order_form_button submit_order_form_button);
require "$Bin/wareloom_order_lib.pl" if $checkout;
if ($checkout && !Wareloom::CgiLib::same_site($setup)) {
    refuse('other site', '403 Forbidden');
} elsif (defined $form->{keywords} || $pressed->('search_request_button')) {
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
    require "$Bin/wareloom_order_lib.pl";
    check_out();
} elsif ($pressed->('initial_order_form_button')) {
    require "$Bin/wareloom_order_lib.pl";
    initial_form_sent();
} elsif ($pressed->('submit_order_form_button')) {
    require "$Bin/wareloom_order_lib.pl";
    final_form_sent();
} elsif ($pressed->('return_to_frontpage_button')) {
    deliver($setup->{front_page});
} else {
    deliver($page);    # also "continue_shopping_button": back to the page the shopper came from
}
exit 0;

# A page of the catalog: only those the price file lists.
sub deliver {
    my ($name) = @_;
    my $html = Wareloom::Order::page_listed("$Bin/wareloom.prices", $name)
        ? Wareloom::Html::catalog_page($setup, $name, $cart_id) : undef;
    if (!defined $html) {
        Wareloom::CgiLib::print_error("The page you asked for is not part of this catalog.", '404 Not Found');
        return;
    }
    Wareloom::CgiLib::print_page($html);
}

sub refuse {
    my ($error, $status) = @_;
    my $back = '<FORM METHOD="post" ACTION="' . Wareloom::Html::escape($setup->{script_name}) . "\">\n"
        . Wareloom::Html::hidden('cart_id', $cart_id) . Wareloom::Html::hidden('page', $page)
        . "<INPUT TYPE=\"submit\" NAME=\"continue_shopping_button\" VALUE=\"Continue Shopping\">\n"
        . "<INPUT TYPE=\"submit\" NAME=\"modify_cart_button\" VALUE=\"View Cart\">\n</FORM>\n";
    Wareloom::CgiLib::print_page(Wareloom::Html::message_page('Sorry', $refusals{$error} // $error, $back),
                                 $status // '400 Bad Request');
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

# The cart page; `prices` and the cart's `lines` when the request has read
# them already.
sub show_cart {
    my ($message, $prices, $lines) = @_;
    $prices //= prices() or return;
    my $priced = $lines ? [Wareloom::Order::priced_lines($lines, $prices)] : priced_cart($prices);
    Wareloom::CgiLib::print_page(Wareloom::Html::cart_page($setup, $cart_id, $page, $priced,
                                                          Wareloom::Order::sums($priced), $message));
}

sub add_to_cart {
    my $prices = prices() or return;
    my ($first, @more) = Wareloom::Order::posted_lines($form, $prices);
    return refuse($more[0]) unless defined $first;
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id,
                                                 sub { Wareloom::Order::add_lines($_[0], $first, @more) });
    return refuse($error) unless defined $lines;
    show_cart(undef, $prices, $lines);
}

sub update_cart {
    my ($lines, $error) = Wareloom::Cart::update($setup, $cart_id, sub {
        my ($lines) = @_;
        my @kept;
        for my $index (0 .. $#$lines) {
            next if $form->{"remove-$index"};
            my $line = {%{$lines->[$index]}};
            my $quantity = $form->{"quantity-$index"};
            if (defined $quantity) {
                next if $quantity =~ /^\s*0+\s*\z/;    # a quantity of 0 takes the line out
                $line->{quantity} = Wareloom::Order::quantity($quantity) // return (undef, 'quantity');
            }
            push @kept, $line;
        }
        return \@kept;
    });
    return refuse($error) unless defined $lines;
    show_cart('Your cart was updated.', undef, $lines);
}
