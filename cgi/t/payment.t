#!/usr/bin/perl
# Checking out with a merchant service, and through the secure server.
use strict;
use warnings;
use FindBin qw($Bin);
use Test::More;

require "$Bin/store_fixture.pl";

my $item = 'item-9|Kite \\ String|KS|Kites|0|2.5';

# A cart with 4 strings in a store with the given settings; returns the
# store, a runner and the cart id.
sub store_with_cart {
    my (%settings) = @_;
    my $store = StoreFixture::make_store(%settings);
    my $run = sub { StoreFixture::run_cgi($store, @_) };
    my (undef, undef, $body) = $run->('POST', [cart_id => '', page => 'index.htm', $item => 4]);
    my ($cart) = $body =~ /NAME="cart_id" VALUE="([0-9a-f]{32})"/ or die 'no cart';
    return ($store, $run, $cart);
}

for my $case (
    # version  the fields posted to the service
    ['3',      [x_Login => 'kiteshop', x_Amount => '14.95', x_Version => '3.0', x_Show_Form => 'PAYMENT_FORM']],
    ['2.5',    [x_Login => 'kiteshop', x_Amount => '14.95', x_Version => '2.5']],
) {
    my ($version, $fields) = @$case;
    my ($store, $run, $cart) = store_with_cart(
        'Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
        'Processor Login' => 'kiteshop', 'Processor Version' => $version);
    my ($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go',
                                                 '01_name' => 'Jo', '02_state' => 'Ohio']);
    is($status, 200, "version $version: the hand-off page");
    like($body, qr{<FORM METHOD="post" ACTION="http://127\.0\.0\.1:9/gateway/transact\.dll">},
         "version $version: posts to the gateway");
    unlike($body, qr/submit_order_form_button/, "version $version: instead of the final form");
    my %posted = $body =~ /<INPUT TYPE="hidden" NAME="([^"]*)" VALUE="([^"]*)">/g;
    my %expected = @$fields;
    is_deeply({map { ($_ => $posted{$_}) } keys %expected}, \%expected,
              "version $version: total (10.00 and 4.95 shipping, no tax), login and version");
    my @mails = StoreFixture::mails($store);
    is(scalar @mails, 1, "version $version: the merchant has the order");
    like($mails[0] // '', qr/^Payment: the merchant service bills 14\.95 under invoice \Q$posted{x_Invoice_Num}\E\. Compare the amount /m,
         "version $version: with the invoice number sent to the service");
}

# The secure server: the order is mailed and the shopper sent on.
{
    my ($store, $run, $cart) = store_with_cart('Use Quorvin Secure Server' => 'yes',
                                               'Quorvin Secure Redirect' => 'http://shop.example/thanks.htm',
                                               'Order Script URL' => 'https://secure.example/cgi-bin/wareloom.cgi');
    my ($status, $headers) = $run->('POST', [cart_id => $cart, submit_order_form_button => 'Go', '01_name' => 'Jo',
                                             '02_state' => 'Ohio', '05_card_number' => '4111']);
    is($status, 302, 'secure server: the shopper is sent on');
    like($headers, qr{^Location: http://shop\.example/thanks\.htm\r?$}m, 'to the redirect address');
    is(scalar StoreFixture::mails($store), 1, 'the merchant has the order');
}

# Encryption off: the billing information is mailed as it was entered.
{
    my ($store, $run, $cart) = store_with_cart('Quorvin Encrypt' => 'no');
    $run->('POST', [cart_id => $cart, submit_order_form_button => 'Go', '01_name' => 'Jo', '02_state' => 'Ohio',
                    '05_card_number' => '4111']);
    my ($mail) = StoreFixture::mails($store);
    like($mail, qr/^Billing information:\nCard Number: 4111\nExpiry: \n/m, 'plain billing information');
}

# A sendmail that fails: the shopper is told, and the cart is kept.
{
    my ($store, $run, $cart) = store_with_cart();
    chmod 0644, "$store->{base}/sendmail";
    my ($status, undef, $body) = $run->('POST', [cart_id => $cart, submit_order_form_button => 'Go',
                                                 '01_name' => 'Jo', '02_state' => 'Ohio', '05_card_number' => '4111']);
    is($status, 500, 'a failed mail');
    like($body, qr/could not be sent/, 'is told');
    ok(-e "$store->{base}/carts/$cart.cart", 'the cart stays for another try');
}

# An order sent twice (a double click) goes out once: the second finds the cart empty.
{
    my ($store, $run, $cart) = store_with_cart();
    my @order = (cart_id => $cart, submit_order_form_button => 'Go', '01_name' => 'Jo', '02_state' => 'Ohio',
                 '05_card_number' => '4111');
    my ($first) = $run->('POST', [@order]);
    my (undef, undef, $again) = $run->('POST', [@order]);
    is($first, 200, 'the order is taken');
    like($again, qr/Your cart is empty/, 'the same order again finds the cart empty');
    is(scalar StoreFixture::mails($store), 1, 'and the merchant has it once');
}

# With a merchant service the final form is never shown: nothing posted for it
# is taken, so no confirmation goes to addresses the shopper slipped into it.
{
    my ($store, $run, $cart) = store_with_cart(
        'Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
        'Processor Login' => 'kiteshop', 'Processor Version' => '3',
        'Order Form Fields' => '"05_card_number","Card Number","07_email","E-mail 2"');
    my ($status) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', '01_name' => 'Jo',
                                   '02_state' => 'Ohio',
                                   '07_email' => 'victim1@example.com, victim2@example.org (spam text)']);
    is($status, 200, 'merchant service: the hand-off page');
    my @mails = StoreFixture::mails($store);
    is(scalar @mails, 1, 'only the merchant is mailed');
    unlike($mails[0] // '', qr/victim/, 'and nothing of the final form reaches the order');
}

# A mail server named by the web server's environment is used only when it is
# a plain host name, also in taint mode.
{
    my $library = "$Bin/../wareloom_smtplib.pl";
    for my $case (['mail.example.org:2525', 'mail.example.org:2525'], ['evil.example; rm -rf /', 'localhost']) {
        my ($named, $used) = @$case;
        local $ENV{WARELOOM_SMTP_SERVER} = $named;
        local $ENV{PATH} = '/usr/bin:/bin';
        my $server = `$^X -T -e 'require "$library"; print \$Wareloom::Mail::smtp_server'`;
        is($server, $used, "SMTP server from '$named'");
    }
}

done_testing();
