#!/usr/bin/perl
# The storefront search: what it finds, and the limits that keep a request cheap.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempdir);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_html_lib.pl";
require "$Bin/../wareloom_search.pl";

my $base = tempdir(CLEANUP => 1);
mkdir "$base/items" or die "items: $!";
my $long = 'k' x 63 . 'w';                # a word of exactly 64 characters
my $wide = "\xc3\xa9" x 40;               # 40 characters, 80 bytes of UTF-8
my %pages = (
    'item1.htm'  => ['Red Kite',    "A red kite with a long tail. $long"],
    'item2.htm'  => ['Blue Kite',   'A blue kite, tail optional.'],
    'item3.htm'  => ['Kite String', '100 m of string for any kite.'],
    'item10.htm' => ['Tail Ribbon', 'A ribbon for a <B>tail</B>.'],
    'item11.htm' => ['Wide',        "${wide}y"],
    'notes.htm'  => ['Notes',       'kite tail red blue'],  # not an item page
);
for my $name (keys %pages) {
    open(my $out, '>', "$base/items/$name") or die "$name: $!";
    print $out "<HTML><HEAD><TITLE>$pages{$name}[0]</TITLE></HEAD><BODY>$pages{$name}[1]</BODY></HTML>";
    close $out;
}
my %setup = (base_dir => $base, script_name => 'wareloom.cgi');

# The item pages a search lists, in their order.
sub found {
    my ($keywords) = @_;
    my $page = Wareloom::Search::results_page(\%setup, $keywords, 'c1');
    return join ' ', $page =~ m{page=items/(item\d+\.htm)}g;
}

my @cases = (
    # keywords                                  pages found
    ['kite',                                   'item1.htm item2.htm item3.htm'],
    ['KITE tail',                              'item1.htm item2.htm'],
    ["  tail\t ",                              'item1.htm item10.htm item2.htm'],
    ['string kite',                            'item3.htm'],
    ['red blue',                               ''],
    ['<b>',                                    ''],  # the text without its tags
    ['',                                       ''],
    # limits: the 21st keyword is ignored, the 20th is not
    [join(' ', ('red') x 20, 'zebra'),          'item1.htm'],
    [join(' ', ('red') x 19, 'zebra'),          ''],
    [join(' ', ('a') x 500_000),               found('a')],
    # a keyword is cut after 64 characters, not before
    [$long . 'zzzz',                           'item1.htm'],
    [substr($long, 0, 63) . 'z',               ''],
    # counted in characters, not bytes: cutting at 64 bytes would find this
    ["${wide}q",                               ''],
    ["${wide}y",                               'item11.htm'],
);
for my $case (@cases) {
    my ($keywords, $expected) = @$case;
    my $label = length($keywords) > 70 ? substr($keywords, 0, 60) . '... (' . length($keywords) . ' chars)' : $keywords;
    is(found($keywords), $expected, "search for '$label'");
}
like(Wareloom::Search::results_page(\%setup, 'zebra', 'c1'), qr{<p>Nothing was found\.</p>}, 'nothing found');
like(Wareloom::Search::results_page(\%setup, 'ribbon', 'c1'),
     qr{<li><a href="wareloom\.cgi\?cart_id=c1&amp;page=items/item10\.htm">Tail Ribbon</a></li>}, 'the link');

{
    local $Wareloom::Search::max_results = 2;
    is(found('kite'), 'item1.htm item2.htm', 'at most the limit of results');
}
{
    open(my $out, '>', "$base/items/item12.htm") or die;
    print $out '<HTML><HEAD><TITLE>Bad <script>alert(1)</script></TITLE></HEAD><BODY>zebra</BODY></HTML>';
    close $out;
    my $page = Wareloom::Search::results_page({%setup, script_name => 'a"b.cgi'}, 'zebra', 'c1');
    like($page, qr{<a href="a&quot;b\.cgi\?cart_id=c1&amp;page=items/item12\.htm">Bad &lt;script&gt;alert\(1\)&lt;/script&gt;</a>},
         'titles and addresses escaped');
    unlink "$base/items/item12.htm";
}

# The results stand in the storefront's frame, with the cart's buttons.
for my $case (
    # what                      storefront                                                       frame kept
    ['a storefront',            '<HTML><HEAD><TITLE>Kite Shop</TITLE><LINK REL="stylesheet" HREF="shop.css"></HEAD>'
                                . '<BODY BGCOLOR="#FFFFFF"><H1>Welcome $1 \\1</H1></BODY></HTML>',  qr{<LINK REL="stylesheet" HREF="shop\.css">}],
    ['no storefront',           undef,                                                           qr{<style>}],
    ['a storefront without a body', '<HTML>just text</HTML>',                                    qr{<style>}],
) {
    my ($what, $front, $frame) = @$case;
    unlink "$base/index.htm";
    if (defined $front) {
        open(my $out, '>', "$base/index.htm") or die;
        print $out $front;
        close $out;
    }
    my $page = Wareloom::Search::results_page({%setup, front_page => 'index.htm'}, 'ribbon', 'c1');
    like($page, $frame, "$what: the frame");
    like($page, qr{<TITLE>Search Results</TITLE>}i, "$what: the title");
    like($page, qr{name="viewport"}, "$what: fits a phone");
    unlike($page, qr{Welcome}, "$what: the storefront's own content is not shown");
    like($page, qr{<a href="wareloom\.cgi\?cart_id=c1&amp;page=items/item10\.htm">Tail Ribbon</a>}, "$what: the results");
    for my $button ('modify_cart_button" VALUE="View Cart"', 'order_form_button" VALUE="Check Out"') {
        like($page, qr{<FORM METHOD="post" ACTION="wareloom\.cgi">\n<INPUT TYPE="hidden" NAME="cart_id" VALUE="c1">.*NAME="\Q$button\E}s,
             "$what: $button with the cart");
    }
}
unlink "$base/index.htm";

is_deeply([Wareloom::Search::keywords(join ' ', map { "W$_" } 1 .. 30)], [map { "w$_" } 1 .. 20],
          'at most 20 keywords, lower case');
is_deeply([map { length } Wareloom::Search::keywords(('x' x 100) . ' ' . ('y' x 64))], [64, 64],
          'each at most 64 characters');
done_testing();
