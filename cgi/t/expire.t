#!/usr/bin/perl
# Old carts are removed also where the web server may not list the carts
# directory (made by another user, who lets others make files there but not
# read its names): the scripts keep an index of the carts they made.
use strict;
use warnings;
use Errno qw(EACCES);
use FindBin qw($Bin);
use File::Temp qw(tempdir);
use Test::More;

# A test that hangs (a lock never released) fails.
alarm 120;

# Whether the scripts may list a directory. The tests run as the owner of
# their directories (often as root, whom no mode stops), so a refused listing
# is played by the listing call itself.
my $listable = 1;
BEGIN {
    *CORE::GLOBAL::opendir = sub (*$) {
        return CORE::opendir($_[0], $_[1]) if $listable;
        $! = EACCES;
        return 0;
    };
}

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";

sub ids_of_index {
    my ($carts) = @_;
    open(my $in, '<', "$carts/.index") or return [];
    return [sort map { /^([0-9a-f]{32})$/ ? $1 : () } <$in>];
}

my $line = {counter => 12, quantity => 1, options => {}};
for my $case (
    # what                        listable
    ['a directory it may list',   1],
    ['a directory it may not list', 0],
) {
    my ($what, $may_list) = @$case;
    my $base = tempdir(CLEANUP => 1);
    my %store = (base_dir => $base, cart_expiry_days => 2);
    my $carts = "$base/carts";
    my $then = time - 3 * 86400;
    # Carts as shoppers leave them: lines in a cart, an order placed (the
    # cart emptied, its record kept), young and old, and a cart its shopper
    # emptied, which leaves no file.
    my @old = map { sprintf('%032x', $_) } 1 .. 45;
    my @young = map { sprintf('%032x', 100 + $_) } 1 .. 5;
    my $ordered_young = sprintf('%032x', 200);
    my $emptied = sprintf('%032x', 300);
    for my $id (@old, @young, $ordered_young, $emptied) {
        Wareloom::Cart::update(\%store, $id, sub { [$line] });
    }
    for my $id (@old[0 .. 9], $ordered_young) {
        Wareloom::Cart::update(\%store, $id, sub { Wareloom::Cart::replace_file("$carts/$id.order", "x\n"); [] });
    }
    Wareloom::Cart::update(\%store, $emptied, sub { [] });
    utime $then, $then, map { ("$carts/$_.cart", "$carts/$_.lock", "$carts/$_.order") } @old;
    is_deeply(ids_of_index($carts), [sort @old, @young, $ordered_young, $emptied],
              "$what: every cart made is in the index");

    $listable = $may_list;
    local $Wareloom::Cart::expire_batch = 10;
    my $now = time;
    my @removed;
    for my $request (1 .. 12) {
        push @removed, Wareloom::Cart::expire(\%store, $now + $request);
    }
    $listable = 1;
    ok(!grep({ $_ > 30 } @removed), "$what: no request removes more than its batch's files: " . join(',', @removed));
    opendir(my $dir, $carts) or die;
    is_deeply([sort grep { /^[0-9a-f]{32}\./ } readdir $dir],
              [sort((map { ("$_.cart", "$_.lock") } @young), "$ordered_young.order")],
              "$what: the old carts, locks and records went a batch at a time, the young stay")
        or diag join ',', @removed;
    is_deeply(ids_of_index($carts), [sort @young, $ordered_young], "$what: the index lists the carts left");
    ok(-e "$carts/.expired" && !-s _, "$what: the sweep is done");
}

# A sweep that can do nothing (no listing, no index) still writes its stamp:
# the next is an hour away, not on the next request.
{
    my $base = tempdir(CLEANUP => 1);
    mkdir "$base/carts" or die;
    $listable = 0;
    my $now = time;
    is(Wareloom::Cart::expire({base_dir => $base}, $now), 0, 'nothing to sweep');
    ok(-e "$base/carts/.expired", 'the stamp is written');
    my $stamp = (lstat "$base/carts/.expired")[9];
    Wareloom::Cart::expire({base_dir => $base}, $now + 60);
    is((lstat "$base/carts/.expired")[9], $stamp, 'no sweep again within the hour');
    $listable = 1;
}

# A cart made anew after its files expired is indexed again; a link planted
# as a lock is not followed, nor indexed.
{
    my $base = tempdir(CLEANUP => 1);
    my %store = (base_dir => $base);
    my $id = 'ab' x 16;
    Wareloom::Cart::update(\%store, $id, sub { [$line] });
    Wareloom::Cart::update(\%store, $id, sub { [] });
    Wareloom::Cart::rewrite_index("$base/carts", sub { () });
    Wareloom::Cart::update(\%store, $id, sub { [$line] });
    is_deeply(ids_of_index("$base/carts"), [$id], 'a cart made again is indexed again');
    my $planted = 'cd' x 16;
    symlink "$base/elsewhere", "$base/carts/$planted.lock" or die;
    Wareloom::Cart::update(\%store, $planted, sub { [$line] });
    ok(!-e "$base/elsewhere", 'a planted lock link is not followed');
    is_deeply(ids_of_index("$base/carts"), [$id], 'nor indexed');
}

done_testing();
