#!<-- Perl Path -->
# wareloom.cgi: the store's main order script. It delivers the catalog's pages
# with the shopper's cart filled in; the cart, the order forms, search and
# order mail come from the libraries beside it. Wareloom copies it into the
# catalog's "cgi-bin" under the script name of the server settings and writes
# the interpreter path above (and, for Windows servers, the line below).
#<-- Win CHDIR -->
use strict;
use warnings;
use FindBin qw($Bin);

our %setup;
do "$Bin/wareloom.setup" or die "Cannot read wareloom.setup: " . ($@ || $!) . "\n";
for my $library (qw(wareloom_cgilib.pl wareloom_html_lib.pl wareloom_order_lib.pl wareloom_search.pl
                    wareloom_maillib.pl)) {
    require "$Bin/$library";
}

my %form = Wareloom::CgiLib::read_form();
my $cart_id = Wareloom::CgiLib::cart_id($form{cart_id});

if (defined $form{keywords} || defined $form{search_request_button}) {
    Wareloom::CgiLib::print_page(Wareloom::Search::results_page(\%setup, $form{keywords} // '', $cart_id));
    exit 0;
}

my $page = defined $form{page} && length $form{page} ? $form{page} : $setup{front_page};
my $html = Wareloom::Html::catalog_page(\%setup, $page, $cart_id);
if (!defined $html) {
    Wareloom::CgiLib::print_error("The page you asked for is not part of this catalog.");
    exit 0;
}
Wareloom::CgiLib::print_page($html);
