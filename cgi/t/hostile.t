#!/usr/bin/perl
# Requests made to harm the store: each is refused or escaped, nothing is
# written outside the carts directory and no mail leaves for them.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Find;
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/store_fixture.pl";

my $store = StoreFixture::make_store();
my $script = '<script>alert(1)</script>';
my $item = 'item-7|Red Kite|RK-1|Kites|1.5|19.95';

# Every file of the store but the carts, with its size and time.
sub files {
    my %files;
    find(sub {
        return if $File::Find::name =~ m{/carts(?:/|\z)} || $_ eq 'request.txt' || $_ eq 'stderr.txt';
        my @info = stat $_;
        $files{$File::Find::name} = "$info[7]:$info[9]" if -f _;
    }, $store->{base});
    return \%files;
}

# Files of the catalog directory that are no pages of the catalog.
StoreFixture::write_file("$store->{base}/$_->[0]", $_->[1])
    for ['config.php', '<?php $password = "secret"; ?>'], ['notes.bak', 'supplier prices'], ['cat5.htm', 'disabled'];

my (undef, undef, $body) = StoreFixture::run_cgi($store, 'POST', [$item => 1]);
my ($cart) = $body =~ /NAME="cart_id" VALUE="([0-9a-f]{32})"/;
my (undef, undef, $front) = StoreFixture::run_cgi($store, 'GET', [page => 'index.htm']);
my ($other) = $front =~ /NAME="cart_id" VALUE="([0-9a-f]{32})"/;
my $before = files();
my $elsewhere = "$store->{base}/elsewhere.txt";

my @order = (cart_id => $cart, '01_name' => $script, '02_state' => $script, '03_email' => $script,
             '05_card_number' => $script, '06_expiry' => $script);

# The order fields with some values replaced: a field sent twice keeps its
# first value, so a replacement must take the place of the first.
sub order_with {
    my (%replaced) = @_;
    my @fields = @order;
    for (my $i = 0; $i < @fields; $i += 2) {
        $fields[$i + 1] = delete $replaced{$fields[$i]} if exists $replaced{$fields[$i]};
    }
    return [@fields, %replaced];
}
for my $case (
    # what                         method  form                                                     status
    ['a tampered price',           'POST', [cart_id => $cart, $item =~ s/19\.95/0.01/r => 1],       400],
    ['an unknown item',            'POST', [cart_id => $cart, 'item-99|X|X|X|0|1' => 1],             400],
    ['a negative quantity',        'POST', [cart_id => $cart, $item => -3],                         400],
    ['a cart id out of the carts', 'POST', [cart_id => '../../etc/passwd', 'modify_cart_button.x' => 1], 200],
    ['a page out of the catalog',  'GET',  [cart_id => $cart, page => '../cgi-bin/wareloom.setup'], 200],
    ['a script as the page',       'GET',  [cart_id => $cart, page => $script],                     200],
    ['a missing page',             'GET',  [cart_id => $cart, page => 'cat404.htm'],                404],
    ['a script in the search',     'GET',  [cart_id => $cart, keywords => $script],                 200],
    ['scripts in the first form',  'POST', [@order, initial_order_form_button => 'Go'],             200],
    ['scripts in the final form',  'POST', [@order, submit_order_form_button => 'Go'],              200],
    ['CR LF in the e-mail field',  'POST', order_with('03_email' => "a\@example.com\r\nBcc: b\@example.com",
                                                      '01_name' => 'Jo', submit_order_form_button => 'Go'), 200],
    ['a control character in the e-mail field',
                                   'POST', order_with('03_email' => "a\x01\@example.com", '01_name' => 'Jo',
                                                      submit_order_form_button => 'Go'),                200],
    ['a script in the quantity',   'POST', [cart_id => $cart, update_cart_button => 1, 'quantity-0' => $script], 400],
    ['a 10 MB body',               'POST', 'a=' . ('x' x (10 * 1024 * 1024)),                       413],
    ['a file beside the pages',    'GET',  [cart_id => $cart, page => 'config.php'],                404],
    ['a backup beside the pages',  'GET',  [cart_id => $cart, page => 'notes.bak'],                 404],
    ['a page the price file lacks', 'GET', [cart_id => $cart, page => 'cat5.htm'],                  404],
    ['a first form without card fields over http', 'POST', [cart_id => $cart, 'order_form_button.x' => 1], 200,
                                   HTTPS => 'off'],
    ['a first form leading to card fields over http', 'POST', order_with(initial_order_form_button => 'Go'), 403,
                                   HTTPS => 'off'],
    ['the final form over http',   'POST', order_with('01_name' => 'Jo', submit_order_form_button => 'Go'), 403,
                                   HTTPS => 'off'],
    ['an order from another site', 'POST', order_with('01_name' => 'Jo', '02_state' => 'Ohio', '03_email' => '',
                                                      submit_order_form_button => 'Go'), 403,
                                   HTTP_ORIGIN => 'https://evil.example'],
    ['a check-out from another site', 'POST', [cart_id => $cart, 'order_form_button.x' => 1], 403,
                                   HTTP_REFERER => 'http://evil.example/shop.example/'],
    ['an order without the digest', 'POST', order_with('01_name' => 'Jo', '02_state' => 'Ohio', '03_email' => '',
                                                       '05_card_number' => '4111', submit_order_form_button => 'Go'),
                                                                                                    200],
    ['an order with a forged digest', 'POST', order_with('01_name' => 'Jo', '02_state' => 'Ohio', '03_email' => '',
                                                         '05_card_number' => '4111', order_digest => 'a' x 64,
                                                         submit_order_form_button => 'Go'),          200],
    ['nine thousand fields',            'POST', join('&', "cart_id=$other", (map { "item-7%7C$_%7C%7C%7C%7C19.95=1" } 1 .. 200),
                                                (map { "o$_=" } 1 .. 8_500)),                     200],
    ['another shopper\'s cart id under my cookie', 'POST', [cart_id => $cart, $item => 1], 200,
                                   HTTP_COOKIE => "wareloom_cart=$other"],
    ['a made-up cart id with a link planted for it', 'POST',
                                   [cart_id => 'ab' x 16, $item => 1],                              200,
                                   PLANT => 'ab' x 16],
) {
    my ($what, $method, $form, $status, %env) = @$case;
    if (my $id = delete $env{PLANT}) {
        symlink $elsewhere, "$store->{base}/carts/$id.$_" or die for qw(cart lock);
    }
    my ($code, undef, $page) = StoreFixture::run_cgi($store, $method, $form, %env);
    is($code, $status, "$what: answered");
    unlike($page, qr/<script|Base Dir|base_dir/i, "$what: nothing unescaped, no settings shown");
}
is_deeply(files(), $before, 'no file outside the carts directory changed');
is(scalar StoreFixture::mails($store), 0, 'no mail was sent');
opendir(my $dir, "$store->{base}/carts") or die;
is_deeply([grep { !/^(?:\.\.?|\.htaccess|\.expired|\.index|\.secret|[0-9a-f]{32}\.(?:cart|lock))\z/ } readdir $dir], [],
          'the carts directory holds only carts');
ok(!-e $elsewhere, 'no file was made through a planted link');
is(StoreFixture::read_file("$store->{base}/carts/$cart.cart"), "wareloom cart 1\n7\t1\t1\tSmall\n",
   'the cart is as it was');

done_testing();
