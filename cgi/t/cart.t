#!/usr/bin/perl
# The price file, the cart lines a page posts, and the cart store.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempdir);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";
require "$Bin/../wareloom_html_lib.pl";

my $dir = tempdir(CLEANUP => 1);
sub write_file {
    my ($path, $text) = @_;
    open(my $out, '>:raw', $path) or die "$path: $!";
    print $out $text;
    close $out;
}

# The price file.
write_file("$dir/prices", "wareloom prices 1\n"
    . "I\t3\tTab\\there \\\\ and \\n\tSKU\\r\t-2.5\t0.25\n"
    . "O\t3\t1\tColour\tRed\t0\n"
    . "O\t3\t1\tColour\tBlue|Green\t1.5\n"
    . "O\t3\t2\tSize\tXL\t-0.75\n"
    . "I\t12\tPlain\t\t19.95\t0\n"
    . "I\tx\tBad counter\t\t1\t0\n"
    . "I\t13\tBad price\t\tfree\t0\n"
    . "O\t99\t1\tOrphan\tA\t1\n");
my $prices = Wareloom::Order::read_prices("$dir/prices");
is_deeply([sort { $a <=> $b } keys %$prices], [3, 12], 'the items that can be read');
is($prices->{3}{name}, "Tab\there \\ and \n", 'text fields unescaped');
is($prices->{3}{sku}, "SKU\r", 'carriage return unescaped');
is($prices->{3}{price}, -250, 'a negative price in cents');
is_deeply($prices->{3}{options}{1}{values}, ['Red', 'Blue|Green'], 'option values in page order');
is_deeply($prices->{3}{options}{1}{difference}, {Red => 0, 'Blue|Green' => 150}, 'differences in cents');
is($prices->{3}{options}{2}{difference}{XL}, -75, 'a negative difference');
for my $bad ("wareloom prices 2\nI\t1\tA\t\t1\t0\n", "", "I\t1\tA\t\t1\t0\n") {
    write_file("$dir/bad", $bad);
    is(Wareloom::Order::read_prices("$dir/bad"), undef, 'not a price file: ' . ($bad =~ /^(.*)/)[0]);
}
is(Wareloom::Order::read_prices("$dir/missing"), undef, 'no price file');

# The pages the script may deliver: those the price file lists.
write_file("$dir/listed", "wareloom prices 1\nI\t3\tA\t\t1\t0\nP\tindex.htm\nP\titems/item3.htm\nP\tcat3.htm\r\n");
for my $case (
    # file        page                 listed
    ['listed',    'index.htm',         1],
    ['listed',    'items/item3.htm',   1],
    ['listed',    'cat3.htm',          1],
    ['listed',    'item3.htm',         0],
    ['listed',    'config.php',        0],
    ['listed',    'index.ht',          0],
    ['listed',    'ndex.htm',          0],
    ['missing',   'index.htm',         0],
    ['bad',       'index.htm',         0],
) {
    my ($file, $page, $listed) = @$case;
    write_file("$dir/bad", "P\tindex.htm\n") if $file eq 'bad';
    is(Wareloom::Order::page_listed("$dir/$file", $page), $listed, "page $page in the $file price file");
}
is_deeply([sort keys %{Wareloom::Order::read_prices("$dir/listed")}], [3], 'page lines are no items');

# Names and option values holding quotes and ampersands, as a browser posts
# them after decoding the page's entities.
write_file("$dir/quoted", "wareloom prices 1\nI\t21\tRuler 12\" & Square\tR&S\t4.125\t0\n"
    . "O\t21\t1\tEdge\tSteel \"hard\" <b>\t-1.25\nO\t21\t1\tEdge\tPlain\t0\n");
my $quoted = Wareloom::Order::read_prices("$dir/quoted");
for my $case (
    # what                        form                                                                   lines or error
    ['a quoted name',             {'item-21|Ruler 12" & Square|R&S|Tools|0|4.125' => 1},               [[21, 1, {1 => 'Steel "hard" <b>'}]]],
    ['a quoted option value',     {'item-21|Ruler 12" & Square|R&S|Tools|0|4.125' => 2,
                                   'option|1|21' => 'Steel "hard" <b>|-1.25'},                          [[21, 2, {1 => 'Steel "hard" <b>'}]]],
    ['the value as an entity',    {'item-21|x|R&S|Tools|0|4.125' => 1, 'option|1|21' => 'Steel &quot;hard&quot; <b>|0'},
                                                                                                        'unknown option'],
    ['a price of three decimals', {'item-21|x|||0|4.13' => 1},                                          [[21, 1, {1 => 'Steel "hard" <b>'}]]],
    ['the price written unrounded', {'item-21|x|||0|4.125' => 1},                                       [[21, 1, {1 => 'Steel "hard" <b>'}]]],
    ['a cent less',               {'item-21|x|||0|4.12' => 1},                                          'price changed'],
) {
    my ($what, $form, $expected) = @$case;
    my @result = Wareloom::Order::posted_lines($form, $quoted);
    if (ref $expected) {
        is_deeply([map { [$_->{counter}, $_->{quantity}, $_->{options}] } @result], $expected, "taken: $what");
    } else {
        is_deeply(\@result, [undef, $expected], "refused: $what");
    }
}
{
    my ($line) = Wareloom::Order::priced_lines([{counter => 21, quantity => 2, options => {1 => 'Steel "hard" <b>'}}], $quoted);
    is_deeply([$line->{unit}, $line->{total}], [288, 576], 'a price of three decimals charges what it shows: 4.13 - 1.25');
    my $html = Wareloom::Html::line_description({money_symbol => '$'}, $line);
    is($html, 'Ruler 12&quot; &amp; Square <small>(Cat No: R&amp;S)</small><br><small>Edge: Steel &quot;hard&quot; '
       . '&lt;b&gt; (-$1.25)</small>', 'the cart line escaped, the negative difference in its one form');
}

# Lines posted by an item page or list, checked against the price file.
my $item3 = "item-3|Tab\there \\ and \n|SKU\r|Kites,Small|0.25|-2.5";
my $item12 = 'item-12|Plain||Kites|0|19.95';
for my $case (
    # form                                                                  lines, or the error
    [{$item12 => '2'},                                                      [[12, 2, {}]]],
    [{$item12 => ' 0003 '},                                                 [[12, 3, {}]]],
    [{'item-12|Other name|X|Y|5|19.950' => '1'},                            [[12, 1, {}]]],
    [{$item3 => 1, 'option|1|3' => 'Blue|Green|99.00', 'option|2|3' => 'XL|0.00'}, [[3, 1, {1 => 'Blue|Green', 2 => 'XL'}]]],
    [{$item3 => 1},                                                         [[3, 1, {1 => 'Red', 2 => 'XL'}]]],
    [{$item12 => 1, $item3 => 2, 'option|1|3' => 'Red|0.00'},               [[12, 1, {}], [3, 2, {1 => 'Red', 2 => 'XL'}]]],
    [{'item-12|Plain||Kites|0|1.95' => 1},                                  'price changed'],
    [{'item-12|Plain||Kites|0|' => 1},                                      'price changed'],
    [{'item-12' => 1},                                                      'price changed'],
    [{'item-4|Ghost||Kites|0|1.00' => 1},                                   'unknown item'],
    [{'item-../3|X||Kites|0|-2.5' => 1},                                    'unknown item'],
    [{$item12 => 0},                                                        'quantity'],
    [{$item12 => -1},                                                       'quantity'],
    [{$item12 => 10000},                                                    'quantity'],
    [{$item12 => '1.5'},                                                    'quantity'],
    [{$item12 => ''},                                                       'quantity'],
    [{$item3 => 1, 'option|1|3' => 'Purple|0.00'},                          'unknown option'],
    [{$item3 => 1, 'option|1|3' => 'Blue|0.00'},                            'unknown option'],
    [{$item3 => 1, 'option|3|3' => 'Red|0.00'},                             'unknown option'],
    [{cart_id => 'x'},                                                      'no item'],
) {
    my ($form, $expected) = @$case;
    my @result = Wareloom::Order::posted_lines($form, $prices);
    my $label = join ' ', map { "$_=$form->{$_}" =~ s/[\t\r\n]/?/gr } sort keys %$form;
    if (ref $expected) {
        is_deeply([map { [$_->{counter}, $_->{quantity}, $_->{options}] } @result], $expected, "taken: $label");
    } else {
        is_deeply(\@result, [undef, $expected], "refused: $label");
    }
}

# Adding to the lines of a cart.
my @cart = ({counter => 12, quantity => 2, options => {}}, {counter => 3, quantity => 1, options => {1 => 'Red', 2 => 'XL'}});
my ($added) = Wareloom::Order::add_lines(\@cart, {counter => 3, quantity => 4, options => {1 => 'Red', 2 => 'XL'}},
                                         {counter => 3, quantity => 1, options => {1 => 'Blue|Green', 2 => 'XL'}});
is_deeply([map { $_->{quantity} } @$added], [2, 5, 1], 'the same item and options grows, others are new lines');
is($cart[1]{quantity}, 1, 'the old lines are left alone');
is_deeply([Wareloom::Order::add_lines(\@cart, {counter => 12, quantity => 9998, options => {}})], [undef, 'quantity'],
          'a line cannot grow over 9999');

# Pricing the cart from the catalog.
my @priced = Wareloom::Order::priced_lines([@$added, {counter => 4, quantity => 1, options => {}},
                                            {counter => 3, quantity => 1, options => {1 => 'Gone', 2 => 'XL'}}],
                                           $prices);
is_deeply([map { [$_->{counter}, $_->{unit}, $_->{total}] } @priced], [[12, 1995, 3990], [3, -325, -1625], [3, -175, -175]],
          'unit and line prices from the catalog; lines that left the catalog are dropped');
is_deeply($priced[2]{option_texts}, [['Colour', 'Blue|Green', 150], ['Size', 'XL', -75]], 'the option texts');

# The cart store.
my %setup = (base_dir => $dir);
mkdir "$dir/admin";
my $id = '0123456789abcdef0123456789abcdef';
is_deeply(Wareloom::Cart::load(\%setup, $id), [], 'a cart without a file is empty');
my ($stored) = Wareloom::Cart::update(\%setup, $id, sub { [@$added] });
is_deeply(Wareloom::Cart::load(\%setup, $id), $added, 'the lines read back');
my @info = stat "$dir/carts/$id.cart";
is($info[2] & 07777, 0600, 'the cart file is the owner\'s alone');
ok(!((stat "$dir/carts")[2] & 0002), 'the carts directory is not world-writable');
like(do { local $/; open(my $in, '<', "$dir/carts/.htaccess") or die; <$in> }, qr/Require all denied/,
     'the web server is told to serve nothing of the carts');
ok(-e "$dir/admin/.htaccess", 'nor of the admin directory');
my ($unchanged, $error) = Wareloom::Cart::update(\%setup, $id, sub { (undef, 'quantity') });
is($error, 'quantity', 'a refused change');
is_deeply(Wareloom::Cart::load(\%setup, $id), $added, 'leaves the cart as it was');
is_deeply([Wareloom::Cart::update(\%setup, '../../etc/passwd', sub { [] })], [undef, 'cart id'],
          'no file for an id that is not ours');
is_deeply(Wareloom::Cart::load(\%setup, "../carts/$id"), [], 'nor read through one');
my ($emptied) = Wareloom::Cart::update(\%setup, $id, sub { [] });
ok(!-e "$dir/carts/$id.cart", 'an emptied cart has no file');
ok(!-e "$dir/carts/$id.lock", 'nor a lock file');
opendir(my $listing, "$dir/carts") or die;
is_deeply([grep { /tmp/ } readdir $listing], [], 'no temporary file is left');

# Many customers changing one cart at once lose nothing.
my @children;
for my $child (1 .. 8) {
    my $pid = fork // die;
    if (!$pid) {
        for (1 .. 10) {
            Wareloom::Cart::update(\%setup, $id, sub {
                Wareloom::Order::add_lines($_[0], {counter => 12, quantity => 1, options => {}}) });
        }
        exit 0;
    }
    push @children, $pid;
}
waitpid $_, 0 for @children;
is(Wareloom::Cart::load(\%setup, $id)->[0]{quantity}, 80, 'concurrent updates are all kept');

# A link planted in the carts directory is never followed: the cart behind it
# reads empty, and no change goes through it.
{
    my $target = "$dir/target.txt";
    for my $case (
        # what                 links planted (suffix)
        ['a linked cart',      ['cart']],
        ['a linked lock',      ['lock']],
        ['both linked',        ['cart', 'lock']],
    ) {
        my ($what, $suffixes) = @$case;
        my $victim = sprintf('%032x', 0xbad0 + length $what);
        write_file($target, "wareloom cart 1\n12\t5\n");
        symlink $target, "$dir/carts/$victim.$_" or die for @$suffixes;
        is_deeply(Wareloom::Cart::load(\%setup, $victim), [], "$what: read as empty");
        my ($lines, $error) = Wareloom::Cart::update(\%setup, $victim, sub {
            Wareloom::Order::add_lines($_[0], {counter => 12, quantity => 1, options => {}}) });
        if (grep { $_ eq 'lock' } @$suffixes) {
            is($error, 'store', "$what: refused");
        } else {
            ok(!-l "$dir/carts/$victim.cart", "$what: replaced by a cart of its own, not followed");
        }
        is(do { open(my $in, '<', $target) or die; local $/; <$in> }, "wareloom cart 1\n12\t5\n",
           "$what: the file behind the link is untouched");
        unlink map { "$dir/carts/$victim.$_" } qw(cart lock);
    }
}

# Old carts are removed, at most once an hour.
my $other = 'fedcba9876543210fedcba9876543210';
Wareloom::Cart::update(\%setup, $other, sub { [@$added] });
write_file("$dir/carts/$other.cart.123.tmp", 'x');
write_file("$dir/carts/notes.txt", 'kept');
my $now = time;
utime $now - 3 * 86400, $now - 3 * 86400, map { "$dir/carts/$_" } "$other.cart", "$other.lock", "$other.cart.123.tmp",
    'notes.txt';
utime $now - 86400, $now - 86400, "$dir/carts/$id.cart";
unlink "$dir/carts/.expired";
is(Wareloom::Cart::expire({%setup, cart_expiry_days => 2}, $now), 3, 'the files of a cart older than two days go');
ok(-e "$dir/carts/$id.cart", 'a younger cart stays');
ok(-e "$dir/carts/notes.txt", 'files that are not carts stay');
utime $now - 3 * 86400, $now - 3 * 86400, "$dir/carts/$id.cart";
is(Wareloom::Cart::expire({%setup, cart_expiry_days => 2}, $now + 60), 0, 'not again within the hour');
is(Wareloom::Cart::expire({%setup, cart_expiry_days => 'x'}, $now + 3601), 1, 'an hour later, with the default days');

# A sweep looks at a bounded number of entries a request, and goes on where
# it stopped until every entry was seen.
{
    my $sweep = tempdir(CLEANUP => 1);
    my %store = (base_dir => $sweep, cart_expiry_days => 2);
    mkdir "$sweep/carts" or die;
    my $then = time - 3 * 86400;
    my @old = map { sprintf('%032x', $_) } 1 .. 450;
    my @young = map { sprintf('%032x', 1000 + $_) } 1 .. 30;
    for my $id (@old, @young) {
        write_file("$sweep/carts/$id.cart", "wareloom cart 1\n");
        utime $then, $then, "$sweep/carts/$id.cart" if $id lt sprintf('%032x', 1000);
    }
    my $now = time;
    local $Wareloom::Cart::expire_batch = 100;
    my @removed;
    for my $request (1 .. 8) {
        push @removed, Wareloom::Cart::expire(\%store, $now + $request);
    }
    ok(!grep({ $_ > 100 } @removed), 'no request removes more than its share: ' . join(',', @removed));
    opendir(my $left, "$sweep/carts") or die;
    is_deeply([sort grep { /\.cart\z/ } readdir $left], [sort map { "$_.cart" } @young],
              'the sweep went on until every old cart was gone, the young ones stay');
    is(Wareloom::Cart::expire(\%store, $now + 60), 0, 'then no sweep within the hour');
}

# The open flags written into the scripts for x86 Linux are the system's own.
{
    require Fcntl;
    my $flags = Wareloom::Cart::flags();
    my %system = (RDONLY => Fcntl::O_RDONLY(), WRONLY => Fcntl::O_WRONLY(), RDWR => Fcntl::O_RDWR(),
                  CREAT => Fcntl::O_CREAT(), EXCL => Fcntl::O_EXCL(), APPEND => Fcntl::O_APPEND(),
                  NOFOLLOW => eval { Fcntl::O_NOFOLLOW() } // 0);
    is($flags->{$_}, $system{$_}, "open flag $_") for sort keys %system;
    is(Wareloom::Cart::LOCK_EX(), Fcntl::LOCK_EX(), 'the exclusive lock');
}

done_testing();
