#!/usr/bin/perl
# Placing the order: the final form's digest, the order mail's billing part
# (OpenPGP, shifted or plain), the hand-off to a merchant service and the
# secure server.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempdir);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/store_fixture.pl";
require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";

my $item = 'item-9|Kite \\ String|KS|Kites|0|2.5';
my @customer = ('01_name' => 'Jo', '02_state' => 'Ohio', '03_email' => 'jo@example.com');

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

# The first form sent: the digest the final form carries.
sub confirm {
    my ($run, $cart) = @_;
    my (undef, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer]);
    return StoreFixture::order_digest($body) // die "no final form:\n$body";
}

sub place {
    my ($run, $cart, $digest, @billing) = @_;
    return $run->('POST', [cart_id => $cart, submit_order_form_button => 'Go', @customer, order_digest => $digest,
                           @billing]);
}

# HMAC-MD5 against the vectors of RFC 2104 and RFC 2202.
for my $case (
    # key                 data                                                   digest
    ["\x0b" x 16,         'Hi There',                                            '9294727a3638bb1c13f48ef8158bfc9d'],
    ['Jefe',              'what do ya want for nothing?',                        '750c783e6ab0b503eaa86e310a5db738'],
    ["\xaa" x 16,         "\xdd" x 50,                                           '56be34521d144c88dbb8c733f0e8b3f6'],
    ["\xaa" x 80,         'Test Using Larger Than Block-Size Key - Hash Key First', '6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd'],
) {
    my ($key, $data, $digest) = @$case;
    is(Wareloom::Order::hmac_md5_hex($data, $key), $digest, "HMAC-MD5 of '$data'");
}

# The hand-off: the amount signed with the transaction key as the service's
# fingerprint; the key itself is never in the page.
for my $case (
    # version  the fields posted to the service
    ['3',      [x_Login => 'kiteshop', x_Amount => '14.95', x_Version => '3.0', x_Show_Form => 'PAYMENT_FORM']],
    ['2.5',    [x_Login => 'kiteshop', x_Amount => '14.95', x_Version => '2.5']],
) {
    my ($version, $fields) = @$case;
    my ($store, $run, $cart) = store_with_cart(
        'Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
        'Processor Login' => 'kiteshop', 'Processor Version' => $version,
        'Processor Transaction Key' => 'Tr4nsKey0123456');
    my $before = time;
    my ($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer]);
    is($status, 200, "version $version: the hand-off page");
    like($body, qr{<FORM METHOD="post" ACTION="http://127\.0\.0\.1:9/gateway/transact\.dll">},
         "version $version: posts to the gateway");
    unlike($body, qr/submit_order_form_button/, "version $version: instead of the final form");
    unlike($body, qr/Tr4nsKey/, "version $version: the transaction key is not in the page");
    my %posted = $body =~ /<INPUT TYPE="hidden" NAME="([^"]*)" VALUE="([^"]*)">/g;
    my %expected = @$fields;
    is_deeply({map { ($_ => $posted{$_}) } keys %expected}, \%expected,
              "version $version: total (10.00 and 4.95 shipping, no tax), login and version");
    is($posted{x_fp_sequence}, $posted{x_Invoice_Num}, "version $version: the sequence is the invoice number");
    ok($posted{x_fp_timestamp} >= $before && $posted{x_fp_timestamp} <= time, "version $version: the time stamp");
    is($posted{x_fp_hash},
       Wareloom::Order::hmac_md5_hex("kiteshop^$posted{x_Invoice_Num}^$posted{x_fp_timestamp}^14.95^", 'Tr4nsKey0123456'),
       "version $version: the fingerprint");
    my @mails = grep { /^To: orders\@/m } StoreFixture::mails($store);
    is(scalar @mails, 1, "version $version: the merchant has the order");
    like($mails[0] // '', qr/^Payment: the merchant service bills 14\.95 under invoice \Q$posted{x_Invoice_Num}\E\. The payment is NOT YET CONFIRMED: check the service's record of invoice \Q$posted{x_Invoice_Num}\E /m,
         "version $version: the mail says the payment is not confirmed, with the invoice number");
    ok(!-e "$store->{base}/carts/$cart.cart", "version $version: the cart is emptied once the page is out");
}

# Refused hand-offs mail nothing and keep the cart.
for my $case (
    # what                          settings                                                 status  page says
    ['no transaction key',          {'Processor Transaction Key' => ''},                     503,    qr/payment service is not set up/],
    ['a negative total',            {'Processor Transaction Key' => 'k', 'Shipping Logic' => '"0-100000|||-20"'},
                                                                                              400,    qr/total is below zero/],
) {
    my ($what, $settings, $expected_status, $says) = @$case;
    my ($store, $run, $cart) = store_with_cart(
        'Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
        'Processor Login' => 'kiteshop', 'Processor Version' => '3', %$settings);
    my ($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer]);
    is($status, $expected_status, "$what: refused");
    like($body, $says, "$what: with a page saying why");
    is(scalar StoreFixture::mails($store), 0, "$what: nothing mailed");
    ok(-e "$store->{base}/carts/$cart.cart", "$what: the cart is kept");
}

# The secure server: the order is mailed and the shopper sent on.
{
    my ($store, $run, $cart) = store_with_cart('Use Quorvin Secure Server' => 'yes',
                                               'Quorvin Secure Redirect' => 'http://shop.example/thanks.htm',
                                               'Order Script URL' => 'https://secure.example/cgi-bin/wareloom.cgi');
    my ($status, $headers) = place($run, $cart, confirm($run, $cart), '05_card_number' => '4111');
    is($status, 302, 'secure server: the shopper is sent on');
    like($headers, qr{^Location: http://shop\.example/thanks\.htm\r?$}m, 'to the redirect address');
    is(scalar grep({ /^To: orders\@/m } StoreFixture::mails($store)), 1, 'the merchant has the order');
}

# The billing part of the order mail for each setting.
sub billing_part {
    my ($mail) = @_;
    my ($part) = ($mail // '') =~ /\n(Billing information.*?\n)\n*\z/s;
    return $part // '';
}
my $schedule = [7, 3, 11, 5, 2, 13, 1, 9, 4, 12, 6, 10, 8];
for my $case (
    # what                     settings                         billing part
    ['shifting off',           {'Quorvin Encrypt' => 'no'},     "Billing information:\nCard Number: 4111 x\nExpiry: \n"],
    ['shifting on',            {},                              "Billing information (shifted, hexadecimal):\nCard Number: "
                                                                . uc(unpack('H*', Wareloom::Order::shift_text('encode', '4111 x', @$schedule)))
                                                                . "\nExpiry: \n"],
    ['a key gpg cannot use',   {'Quorvin Encrypt' => 'no', 'Billing Encryption Key' => 'wareloom_billing_key.asc',
                                KEY => "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nbroken\n-----END PGP PUBLIC KEY BLOCK-----\n"},
                                                                qr/\ABilling information \(shifted, hexadecimal\):\nCard Number: 3B343C3622[0-9A-F]{2}\n/],
    ['a key file that is gone', {'Quorvin Encrypt' => 'no', 'Billing Encryption Key' => 'wareloom_billing_key.asc'},
                                                                qr/\ABilling information \(shifted, hexadecimal\):\nCard Number: 3B34/],
) {
    my ($what, $settings, $expected) = @$case;
    my %settings = %$settings;
    my $key = delete $settings{KEY};
    my ($store, $run, $cart) = store_with_cart(%settings);
    StoreFixture::write_file("$store->{cgi}/wareloom_billing_key.asc", $key) if defined $key;
    my ($status, undef, $page) = place($run, $cart, confirm($run, $cart), '05_card_number' => '4111 x');
    is($status, 200, "$what: the order is taken") or diag $page, StoreFixture::read_file("$store->{base}/stderr.txt");
    my ($mail) = grep { /^To: orders\@/m } StoreFixture::mails($store);
    if (ref $expected) {
        like(billing_part($mail), $expected, "$what: the billing part");
    } else {
        is(billing_part($mail), $expected, "$what: the billing part");
    }
    unlike($mail // '', qr/4111 x/, "$what: no card number readable") unless $what eq 'shifting off';
}

# A card field on the first form is billing data too: it goes into the billing
# part, shifted or encrypted like the final form's, never under the customer
# information.
for my $case (
    # what                     settings                         billing part
    ['shifting on',            {},                              "Billing information (shifted, hexadecimal):\nName On Card: "
                                                                . uc(unpack('H*', Wareloom::Order::shift_text('encode', 'Jo Q', @$schedule)))
                                                                . "\nCard Number: "
                                                                . uc(unpack('H*', Wareloom::Order::shift_text('encode', '4111 x', @$schedule)))
                                                                . "\nExpiry: \n"],
    ['a key gpg cannot use',   {'Quorvin Encrypt' => 'no', 'Billing Encryption Key' => 'wareloom_billing_key.asc'},
                                                                qr/\ABilling information \(shifted, hexadecimal\):\nName On Card: [0-9A-F]{8}\nCard Number: 3B34/],
    ['shifting off',           {'Quorvin Encrypt' => 'no'},     "Billing information:\nName On Card: Jo Q\nCard Number: 4111 x\nExpiry: \n"],
) {
    my ($what, $settings, $expected) = @$case;
    my ($store, $run, $cart) = store_with_cart(
        %$settings, 'Initial Order Form Fields' => '"01_name","Name","02_state","State","03_email","E-mail",'
                                                    . '"04_card_name","Name On Card"');
    my (undef, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer,
                                               '04_card_name' => 'Jo Q']);
    my ($status, undef, $page) = place($run, $cart, StoreFixture::order_digest($body) // '', '04_card_name' => 'Jo Q',
                                       '05_card_number' => '4111 x');
    is($status, 200, "first form card field, $what: the order is taken") or diag $page;
    my ($mail) = grep { /^To: orders\@/m } StoreFixture::mails($store);
    my ($customer) = ($mail // '') =~ /\nCustomer information:\n(.*?)\n\n/s;
    is($customer, "Name: Jo\nState: Ohio\nE-mail: jo\@example.com",
       "first form card field, $what: not with the customer");
    if (ref $expected) {
        like(billing_part($mail), $expected, "first form card field, $what: in the billing part");
        unlike($mail // '', qr/Jo Q/, "first form card field, $what: not readable");
    } else {
        is(billing_part($mail), $expected, "first form card field, $what: in the billing part");
    }
}

# The billing part encrypted to the merchant's OpenPGP key by the host's gpg:
# a throwaway key made for the test decrypts it to the fields entered.
SKIP: {
    my ($gpg) = grep { -x "$_/gpg" } qw(/usr/bin /bin /usr/local/bin);
    skip 'no gpg on this host', 5 unless $gpg;
    my $home = tempdir(CLEANUP => 1);
    chmod 0700, $home;
    local $ENV{GNUPGHOME} = $home;
    my @quiet = ('--batch', '--quiet', '--no-tty');
    system("$gpg/gpg", @quiet, '--passphrase', '', '--quick-gen-key', 'test@example.com', 'default', 'default',
           'never') == 0 or skip 'gpg cannot make a key here', 5;
    my $public = `$gpg/gpg @quiet --armor --export test\@example.com`;
    my ($store, $run, $cart) = store_with_cart('Billing Encryption Key' => 'wareloom_billing_key.asc');
    StoreFixture::write_file("$store->{cgi}/wareloom_billing_key.asc", $public);
    # A scripts' directory where gpg could make no home of its own.
    StoreFixture::write_file("$store->{cgi}/wareloom.gnupg", '');
    my ($status) = place($run, $cart, confirm($run, $cart), '05_card_number' => '4111 1111 1111 1111',
                         '06_expiry' => '12/29');
    is($status, 200, 'OpenPGP: the order is taken');
    my ($mail) = grep { /^To: orders\@/m } StoreFixture::mails($store);
    my ($armored) = ($mail // '') =~ /^Billing information \(OpenPGP\):\n(-----BEGIN PGP MESSAGE-----\n.*?-----END PGP MESSAGE-----\n)/ms;
    ok($armored, 'OpenPGP: the billing part is one armored message');
    unlike($mail // '', qr/4111|12\/29/, 'OpenPGP: nothing of it readable');
    StoreFixture::write_file("$home/message.asc", $armored // '');
    my $plain = `$gpg/gpg @quiet --passphrase '' --pinentry-mode loopback --decrypt $home/message.asc 2>/dev/null`;
    is($plain, "Card Number: 4111 1111 1111 1111\nExpiry: 12/29\n", 'OpenPGP: decrypts to the fields');
    opendir(my $scripts, $store->{cgi}) or die;
    is_deeply([grep { !/^\.\.?\z/ && !-f "$store->{cgi}/$_" } readdir $scripts], [],
              'OpenPGP: gpg leaves nothing in the scripts\' directory');
    system('gpgconf', '--homedir', $home, '--kill', 'all');
}

# Values that shift to every byte still come through the mail as hex pairs:
# the shift vectors, written as the order mail writes them, decode back.
{
    open(my $vectors, '<', "$Bin/shift_vectors.txt") or die "shift_vectors.txt: $!";
    my (@schedule, $checked);
    while (my $line = <$vectors>) {
        chomp $line;
        next if $line =~ /^#/ || $line eq '' || $line =~ /^refuse /;
        my @parts = split / /, $line;
        if ($parts[0] eq 'schedule') {
            @schedule = split /,/, $parts[1];
            next;
        }
        my ($plain, $shifted) = map { $_ eq '-' ? '' : pack('H*', $_) } @parts;
        my $written = Wareloom::Order::shifted_value({shift_schedule => \@schedule}, $plain);
        is($written, uc unpack('H*', $shifted), "hex of the shifted $parts[0]");
        like($written, qr/^(?:[0-9A-F]{2})*\z/, "only hex digits for $parts[0]");
        is(Wareloom::Order::shift_text('decode', pack('H*', $written), @schedule), $plain, "decodes back $parts[0]");
        $checked++;
    }
    ok($checked, 'the vectors were read');
}

# A sendmail that fails: the shopper is told, and the cart is kept.
{
    my ($store, $run, $cart) = store_with_cart();
    my $digest = confirm($run, $cart);
    chmod 0644, "$store->{base}/sendmail";
    my ($status, undef, $body) = place($run, $cart, $digest, '05_card_number' => '4111');
    is($status, 500, 'a failed mail');
    like($body, qr/could not be sent/, 'is told');
    ok(-e "$store->{base}/carts/$cart.cart", 'the cart stays for another try');
    chmod 0755, "$store->{base}/sendmail";
    ($status, undef, $body) = place($run, $cart, $digest, '05_card_number' => '4111');
    like($body, qr/Your order number is/, 'and the next try goes out');
}

# An order sent twice (a double click, a reload) goes out once, and the second
# post gets the same thank-you page.
{
    my ($store, $run, $cart) = store_with_cart();
    my $digest = confirm($run, $cart);
    my ($first, undef, $thanks) = place($run, $cart, $digest, '05_card_number' => '4111');
    my ($again, undef, $thanks_again) = place($run, $cart, $digest, '05_card_number' => '4111');
    is($first, 200, 'the order is taken');
    my ($invoice) = $thanks =~ /Your order number is ([^.<]+)\./;
    like($thanks, qr/Order total: \$14\.95\./, 'the thank-you page has the total');
    is($again, 200, 'the same order again');
    like($thanks_again, qr/Your order number is \Q$invoice\E\..*Order total: \$14\.95\./s,
         'gets the same thank-you page');
    is(scalar grep({ /^To: orders\@/m } StoreFixture::mails($store)), 1, 'and the merchant has it once');
    my (undef, undef, $forged) = place($run, $cart, 'b' x 64, '05_card_number' => '4111');
    like($forged, qr/Your cart is empty/, 'another digest on the empty cart shows the cart, no thank-you page');
}

# The order mail went out but the cart could not be emptied nor the order
# recorded (a mail program that leaves directories where they would go): the
# shopper still gets the page of the order placed, not an error that asks for
# a second post, and posting again sends nothing.
my %service = ('Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
               'Processor Login' => 'kiteshop', 'Processor Version' => '3', 'Processor Transaction Key' => 'k');
for my $case (
    # what                settings     the step that mails                      page shown
    ['the final form',    {},          sub { place($_[0], $_[1], $_[2], '05_card_number' => '4111') },
                                                                                qr/Your order number is /],
    ['a merchant service', \%service,  sub { $_[0]->('POST', [cart_id => $_[1], initial_order_form_button => 'Go',
                                                               @customer]) },
                                                                                qr/NAME="x_Invoice_Num"/],
) {
    my ($what, $settings, $step, $shown) = @$case;
    my ($store, $run, $cart) = store_with_cart(%$settings);
    my $digest = %$settings ? '' : confirm($run, $cart);
    my $mail = "$store->{base}/mail.txt";
    StoreFixture::write_file("$store->{base}/sendmail", "#!$^X\nopen(my \$out, '>>', '$mail') or die;\n"
        . "print \$out \$_ while <STDIN>; print \$out \"\\n=====\\n\";\n"
        . "for (glob '$store->{base}/carts/*.cart') {\n"
        . "    unlink \$_; mkdir \$_; (my \$o = \$_) =~ s/cart\\z/order/; mkdir \$o;\n}\n");
    my ($status, undef, $body) = $step->($run, $cart, $digest);
    is($status, 200, "$what, a cart that cannot be emptied: the order is taken");
    like($body, $shown, "$what: with the page of the order placed");
    unlike($body, qr/could not be saved/, "$what: and no error");
    $step->($run, $cart, $digest);
    is(scalar grep({ /^To: orders\@/m } StoreFixture::mails($store)), 1, "$what: posted again, nothing more is sent");
}

# A double click on the hand-off to the merchant service: the second post
# gets the payment page for the same invoice, freshly signed, and the
# merchant the order once. Other values on the emptied cart find it empty.
{
    my ($store, $run, $cart) = store_with_cart(%service);
    my @post = (cart_id => $cart, initial_order_form_button => 'Go', @customer);
    my (undef, undef, $first) = $run->('POST', [@post]);
    my ($status, undef, $again) = $run->('POST', [@post]);
    my %first = $first =~ /<INPUT TYPE="hidden" NAME="([^"]*)" VALUE="([^"]*)">/g;
    my %again = $again =~ /<INPUT TYPE="hidden" NAME="([^"]*)" VALUE="([^"]*)">/g;
    is($status, 200, 'a hand-off posted twice: the payment page again');
    my @same = qw(x_Invoice_Num x_Amount x_Login x_Version);
    is_deeply([@again{@same}], [@first{@same}], 'for the same invoice and amount');
    is($again{x_fp_hash},
       Wareloom::Order::hmac_md5_hex("kiteshop^$first{x_Invoice_Num}^$again{x_fp_timestamp}^14.95^", 'k'),
       'signed with its own time stamp');
    is(scalar grep({ /^To: orders\@/m } StoreFixture::mails($store)), 1, 'the merchant has the order once');
    my (undef, undef, $other) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go',
                                                '01_name' => 'Someone Else', @customer]);
    like($other, qr/Your cart is empty/, 'other values on the emptied cart find it empty');
    unlike($other, qr/x_Invoice_Num/, 'with no payment page');
}

# The store's secret: a damaged one is replaced, and when none can be had the
# shopper is told the store cannot take the order, not that the cart changed.
{
    my ($store, $run, $cart) = store_with_cart();
    StoreFixture::write_file("$store->{base}/carts/.secret", "damaged\n");
    my ($status, undef, $thanks) = place($run, $cart, confirm($run, $cart), '05_card_number' => '4111');
    like($thanks, qr/Your order number is /, 'a damaged secret: the order goes out');
    like(StoreFixture::read_file("$store->{base}/carts/.secret"), qr/\A[0-9a-f]{64}\n\z/, 'and a new secret is kept');
}
{
    my ($store, $run, $cart) = store_with_cart();
    unlink "$store->{base}/carts/.secret";
    mkdir "$store->{base}/carts/.secret" or die;
    my ($status, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer]);
    is($status, 500, 'no secret to be had: the final form is refused');
    like($body, qr/Your cart could not be saved/, 'with the store\'s message');
    ($status, undef, $body) = place($run, $cart, 'a' x 64, '05_card_number' => '4111');
    like($body, qr/Your cart could not be saved/, 'placing is refused alike');
    unlike($body, qr/Your cart has changed/, 'not as a changed cart');
    is(scalar StoreFixture::mails($store), 0, 'and nothing is sent');
}

# The cart changed after the final form was shown (another tab added to it):
# the final form again with the new total, and nothing sent until the shopper
# confirms that.
{
    my ($store, $run, $cart) = store_with_cart();
    my $digest = confirm($run, $cart);
    $run->('POST', [cart_id => $cart, $item => 1]);
    my ($status, undef, $body) = place($run, $cart, $digest, '05_card_number' => '4111');
    like($body, qr/Your cart has changed since you confirmed your order/, 'the shopper is told');
    like($body, qr{Total</TD><TD ALIGN="RIGHT">\$17\.45<}, 'with the new total');
    is(scalar StoreFixture::mails($store), 0, 'nothing is sent');
    my $new = StoreFixture::order_digest($body);
    isnt($new, $digest, 'the form carries the new digest');
    (undef, undef, $body) = place($run, $cart, $new, '05_card_number' => '4111');
    like($body, qr/Order total: \$17\.45\./, 'confirmed, the new order goes out');
}

# A negative total is refused on placing too.
{
    my ($store, $run, $cart) = store_with_cart('Shipping Logic' => '"0-100000|||-20"');
    my (undef, undef, $body) = $run->('POST', [cart_id => $cart, initial_order_form_button => 'Go', @customer]);
    my ($status, undef, $page) = place($run, $cart, StoreFixture::order_digest($body) // '', '05_card_number' => '4111');
    is($status, 400, 'a negative total is refused');
    like($page, qr/total is below zero/, 'with a page saying so');
    is(scalar StoreFixture::mails($store), 0, 'and nothing is mailed');
}

# Confirmations to one address: at most five an hour; the merchant gets every order.
{
    my ($store, $run, $cart) = store_with_cart('Quorvin Encrypt' => 'no');
    for (1 .. 7) {
        $run->('POST', [cart_id => $cart, $item => 1]);
        place($run, $cart, confirm($run, $cart), '05_card_number' => '4111');
    }
    my @mails = StoreFixture::mails($store);
    is(scalar grep({ /^To: orders\@/m } @mails), 7, 'the merchant has every order');
    is(scalar grep({ /^To: jo\@example\.com$/m } @mails), 5, 'the shopper five confirmations');
}

# With a merchant service the final form is never shown: nothing posted for it
# is taken, so no confirmation goes to addresses the shopper slipped into it.
{
    my ($store, $run, $cart) = store_with_cart(
        'Use Payment Processor' => 'yes', 'Processor URL' => 'http://127.0.0.1:9/gateway/transact.dll',
        'Processor Login' => 'kiteshop', 'Processor Version' => '3', 'Processor Transaction Key' => 'k',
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
