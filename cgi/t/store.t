#!/usr/bin/perl
# The main order script run as a web server runs it, on a prepared store: a
# shopper adds, views, changes and removes cart lines, checks out through both
# order forms and the merchant gets the order mail.
use strict;
use warnings;
use FindBin qw($Bin);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/store_fixture.pl";
require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";

my $item = 'item-7|Red Kite|RK-1|Kites|1.5|19.95';
my $store = StoreFixture::make_store();
my $run = sub { StoreFixture::run_cgi($store, @_) };

# A page with an empty cart id gets a new one, in every placeholder.
my ($status, $headers, $body) = $run->('GET', [cart_id => '', page => 'items/item7.htm']);
is($status, 200, 'an item page is delivered');
my @ids = $body =~ /NAME="cart_id" VALUE="([^"]*)"/g;
is(scalar @ids, 2, 'both forms carry the cart');
like($ids[0], qr/^[0-9a-f]{32}\z/, 'a new cart id of 32 hex digits');
is($ids[1], $ids[0], 'the same cart in every form');
like($body, qr/NAME="page" VALUE="items\/item7\.htm"/, 'the page is filled in');
my $cart = $ids[0];
like($headers, qr{^Set-Cookie: wareloom_cart=$cart; Path=/cgi-bin/wareloom\.cgi; HttpOnly; SameSite=Lax\r?$}m,
     'the cart id is kept in a cookie, not a Secure one while the pages are served over http');
opendir(my $carts, "$store->{base}/carts") or die;
is_deeply([grep { /^[0-9a-f]{32}\./ } readdir $carts], [], 'a page view stores no cart');
closedir $carts;

# Adding: the same item with the same option grows its line.
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', 'option|1|7' => 'Large|1,000.50',
                                          $item => 2, 'add_to_cart_button.x' => 4, 'add_to_cart_button.y' => 5]);
is($status, 200, 'added');
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', 'option|1|7' => 'Small|0.00',
                                          $item => 1, 'add_to_cart_button.x' => 1]);
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'cat1.htm', 'item-9|Kite \\ String|KS|Kites|0|2.5' => 3]);
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', 'option|1|7' => 'Large|0.00',
                                          $item => 1]);
like($body, qr{Size: Large \(\+\$1,000\.50\)</small></TD><TD ALIGN="RIGHT">\$1,020\.45</TD>.*VALUE="3"},
     'a line of the same item and option grows; the catalog difference counts, not the posted one');
like($body, qr{Size: Small</small></TD><TD ALIGN="RIGHT">\$19\.95</TD>.*VALUE="1"}, 'another option is another line');
like($body, qr{Kite \\ String.*\$2\.50.*VALUE="3".*\$7\.50}s, 'an item from a list');
like($body, qr{Items</TD><TD ALIGN="RIGHT">7<.*Subtotal</TD><TD ALIGN="RIGHT">\$3,088\.80<}s, 'count and subtotal');
like($body, qr/NAME="page" VALUE="items\/item7\.htm"/, 'the cart remembers the page the shopper came from');
# A phone's screen 375 pixels wide: the page scales to it, the table and the
# boxes fit its width and long names wrap.
for my $rule (qr/<meta name="viewport" content="width=device-width, initial-scale=1">/, qr/table\{width:100%/,
              qr/input,select,textarea\{max-width:100%/, qr/overflow-wrap:/, qr/<TABLE [^>]*STYLE="width:100%"/) {
    like($body, $rule, "the cart page fits a narrow screen: $rule");
}

# Refusals leave the cart alone.
my $before = StoreFixture::read_file("$store->{base}/carts/$cart.cart");
for my $case (
    # form                                                                      what the page says
    [[$item =~ s/19\.95/0.01/r => 1],                                          qr/price of this item has changed/],
    [['item-8|Ghost|X|Kites|0|1.00' => 1],                                     qr/not offered by the store/],
    [[$item => -1],                                                            qr/whole number from 1 to 9999/],
    [[$item => 0],                                                             qr/whole number from 1 to 9999/],
    [[$item => 10000],                                                         qr/whole number from 1 to 9999/],
    [[$item => 9999],                                                          qr/whole number from 1 to 9999/],  # 3 + 9999
    [[$item => 1, 'option|1|7' => 'Huge|0.00'],                                qr/choice is not offered/],
    [[$item => 1, 'option|2|7' => 'Small|0.00'],                               qr/choice is not offered/],
    [[update_cart_button => 'Update', 'quantity-0' => 'abc'],                  qr/whole number from 1 to 9999/],
    [[update_cart_button => 'Update', 'quantity-0' => '1', 'quantity-1' => '-2'], qr/whole number from 1 to 9999/],
) {
    my ($pairs, $expected) = @$case;
    my ($code, undef, $page) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', @$pairs]);
    is($code, 400, "refused: @$pairs");
    like($page, $expected, "the reason: @$pairs");
    is(StoreFixture::read_file("$store->{base}/carts/$cart.cart"), $before, "the cart is unchanged: @$pairs");
}

# Changing quantities and removing a line.
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', update_cart_button => 'Update',
                                          'quantity-0' => '1', 'quantity-1' => '2', 'remove-2' => '1',
                                          'quantity-2' => '5']);
like($body, qr/Your cart was updated/, 'updated');
unlike($body, qr/Kite \\ String/, 'the removed line is gone');
like($body, qr{Items</TD><TD ALIGN="RIGHT">3<.*Subtotal</TD><TD ALIGN="RIGHT">\$1,060\.35<}s, 'the new sums');

# A quantity of 0 takes a line out.
{
    my ($zero) = (StoreFixture::run_cgi($store, 'POST', [cart_id => '', 'item-9|Kite \\ String|KS|Kites|0|2.5' => 2]))[2]
        =~ /NAME="cart_id" VALUE="([0-9a-f]{32})"/;
    $run->('POST', [cart_id => $zero, $item => 1]);
    (undef, undef, $body) = $run->('POST', [cart_id => $zero, update_cart_button => 'Update', 'quantity-0' => ' 00 ',
                                            'quantity-1' => '3']);
    unlike($body, qr/Kite \\ String/, 'a quantity of 0 removes the line');
    like($body, qr{Red Kite.*VALUE="3"}s, 'the others change as asked');
    $run->('POST', [cart_id => $zero, update_cart_button => 'Update', 'quantity-0' => '0']);
    ok(!-e "$store->{base}/carts/$zero.cart" && !-e "$store->{base}/carts/$zero.lock",
       'a cart emptied that way leaves no file, not even its lock');
}

# Continue shopping goes back to the page the shopper came from.
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'items/item7.htm', continue_shopping_button => 'x']);
like($body, qr/<TITLE>Shop: Red Kite<\/TITLE>/, 'continue shopping returns to the item page');
like($body, qr/VALUE="$cart"/, 'with the cart');

# Checking out: the initial form; a required field left empty is named, and
# what was entered stays.
($status, undef, $body) = $run->('POST', [cart_id => $cart, page => 'index.htm', 'order_form_button.x' => 1]);
like($body, qr/NAME="initial_order_form_button"/, 'check out shows the initial order form');
like($body, qr/NAME="cart_id" VALUE="$cart"/, 'the form carries the cart');
like($body, qr{Red Kite.*Subtotal</TD><TD ALIGN="RIGHT">\$1,060\.35<.*<FORM ACTION}s, 'the cart above the form');
($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', '01_name' => '',
                                          '02_state' => '', '03_email' => 'jo@example.com']);
like($body, qr/Please fill in: Name, State\./, 'each missing field named');
like($body, qr/NAME="03_email" VALUE="jo\@example\.com"/, 'the entered value is kept');
unlike($body, qr/NAME="submit_order_form_button"/, 'the final form is not shown yet');

($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go',
                                          '01_name' => 'Jo <O\'Neil>', '02_state' => ' michigan ',
                                          '03_email' => 'jo@example.com']);
like($body, qr/NAME="submit_order_form_button"/, 'the final form');
like($body, qr/NAME="01_name" VALUE="Jo &lt;O&#39;Neil&gt;"/, 'the initial values go along, escaped');
unlike($body, qr/<O'Neil>/, 'nothing unescaped');
# 1060.35 over 50: 10% shipping 106.04 (106.035 rounded up); 6% tax of the subtotal 63.62 (63.621)
like($body, qr{Shipping</TD><TD ALIGN="RIGHT">\$106\.04<.*Sales Tax</TD><TD ALIGN="RIGHT">\$63\.62<.*Total</TD><TD ALIGN="RIGHT">\$1,230\.01<}s,
     'shipping, tax and total on the final form');
my $digest = StoreFixture::order_digest($body);
ok($digest, 'the final form carries the digest of what it shows');

my @final = (cart_id => $cart, submit_order_form_button => 'Place', '01_name' => 'Jo <O\'Neil>',
             '02_state' => 'michigan', '06_expiry' => '12/29', order_digest => $digest);
($status, undef, $body) = $run->('POST', [@final, '03_email' => 'jo@example.com', '05_card_number' => '']);
like($body, qr/Please fill in: Card Number\./, 'the final form names its missing field');
like($body, qr/NAME="06_expiry" VALUE="12\/29"/, 'and keeps what was entered');
is(scalar StoreFixture::mails($store), 0, 'no mail yet');

($status, undef, $body) = $run->('POST', [@final, '03_email' => "jo\@example.com\r\nBcc: all\@example.com",
                                          '05_card_number' => '4111 1111 1111 1111']);
like($body, qr/valid e-mail address in: E-mail/, 'a line break in the e-mail field is refused');
is(scalar StoreFixture::mails($store), 0, 'and no mail is sent');

($status, undef, $body) = $run->('POST', [@final, '03_email' => 'jo@example.com',
                                          '05_card_number' => '4111 1111 1111 1111']);
is($status, 200, 'the order is taken');
like($body, qr/Thank you! Mail us at <a href="mailto:shop\@example\.com">us<\/a>\./, 'the post order statement');
like($body, qr/Order total: \$1,230\.01\./, 'the thank-you page shows the total');
my @mails = StoreFixture::mails($store);
is(scalar @mails, 2, 'the order and the confirmation');
my ($order) = grep { /^To: orders\@example\.com$/m } @mails;
my ($confirmation) = grep { /^To: jo\@example\.com$/m } @mails;
ok($order && $confirmation, 'one to the merchant, one to the shopper');
like($order, qr/^ARGS: -t -oi$/m, 'sendmail takes the recipients from the mail');
like($order, qr/^From: shop\@example\.com$/m, 'from the admin address');
my ($invoice) = $order =~ /^Subject: Order (\S+) - Kite Shop$/m;
ok($invoice, 'the subject has the invoice number');
my @expected = (
    "Item: Red Kite (Cat No: RK-1)", "  Size: Large (+\$1,000.50)",
    "  Quantity: 1  Unit price: \$1,020.45  Price: \$1,020.45", "Item: Red Kite (Cat No: RK-1)", "  Size: Small",
    "  Quantity: 2  Unit price: \$19.95  Price: \$39.90", "", "Items: 3", "Subtotal: \$1,060.35",
    "Shipping: \$106.04", "Sales tax: \$63.62", "Total: \$1,230.01", "", "Customer information:",
    "Name: Jo <O'Neil>", "State: michigan", "E-mail: jo\@example.com", "",
    "Billing information (shifted, hexadecimal):");
my ($lines) = $order =~ /\n\nOrder \Q$invoice\E from Kite Shop\n\n(.*)\z/s;
my @lines = split /\n/, $lines // '';
is_deeply([@lines[0 .. $#expected]], \@expected, 'the order mail line by line');
my %billing = map { /^([^:]+): (.*)\z/ ? ($1 => $2) : () } @lines[@expected .. $#lines];
my $decode = sub {
    my ($text) = @_;
    return undef unless $text =~ /^(?:[0-9A-F]{2})*\z/;
    return Wareloom::Order::shift_text('decode', pack('H*', $text), 7, 3, 11, 5, 2, 13, 1, 9, 4, 12, 6, 10, 8);
};
isnt($billing{'Card Number'}, '4111 1111 1111 1111', 'the card number is not readable');
is($decode->($billing{'Card Number'}), '4111 1111 1111 1111', 'the card number decodes');
is($decode->($billing{Expiry}), '12/29', 'the expiry decodes');
unlike($confirmation, qr/4111|Card Number/, 'the confirmation holds no billing information');
like($confirmation, qr/Total: \$1,230\.01/, 'the confirmation has the total');
ok(!-e "$store->{base}/carts/$cart.cart", 'the cart is emptied after the order');
ok(!-e "$store->{base}/carts/$cart.lock", 'and leaves no lock file');

# A cart id that is not one of ours starts a new cart and touches no file.
($status, undef, $body) = $run->('POST', [cart_id => '../../etc/passwd', $item => 1]);
my ($new) = $body =~ /NAME="cart_id" VALUE="([^"]*)"/;
like($new, qr/^[0-9a-f]{32}\z/, 'a strange cart id gets a new cart');
opendir(my $dir, "$store->{base}/carts") or die;
my @stored = grep { !/^\./ } readdir $dir;
is_deeply([grep { !/^[0-9a-f]{32}\.(?:cart|lock|order)\z/ } @stored], [],
          'nothing but carts, their locks and order records in the carts directory');
is_deeply([grep { /\.cart\z/ } @stored], ["$new.cart"], 'only the new cart is stored');

# A body over 64 KB is refused unread.
($status, undef, $body) = $run->('POST', [cart_id => $new, page => 'x' x 70_000, 'modify_cart_button.x' => 1]);
is($status, 413, 'a large request is refused');
like($body, qr/larger than this store accepts/, 'with a clear page');

# Searching: what the shopper typed comes back escaped.
($status, undef, $body) = $run->('GET', [keywords => '<script>alert(1)</script> kite', cart_id => $new]);
unlike($body, qr/<script>/i, 'the search page holds no script');

done_testing();
