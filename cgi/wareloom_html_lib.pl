# wareloom_html_lib.pl: the catalog's pages as the shopper gets them.
package Wareloom::Html;
use strict;
use warnings;

sub escape {
    my ($text) = @_;
    $text //= '';
    $text =~ s/&/&amp;/g;
    $text =~ s/</&lt;/g;
    $text =~ s/>/&gt;/g;
    $text =~ s/"/&quot;/g;
    return $text;
}

# The page named relative to the catalog directory ("cat12.htm",
# "items/item31.htm") with the cart and page placeholders filled in; nothing
# for a name that is not a page of the catalog.
sub catalog_page {
    my ($setup, $page, $cart_id) = @_;
    return undef unless defined $page && $page =~ m{^(?:items/)?[A-Za-z0-9_~-]+\.[A-Za-z0-9]{1,5}$};
    my $path = "$setup->{base_dir}/$page";
    open(my $in, '<', $path) or return undef;
    local $/;
    my $html = <$in>;
    close $in;
    $html =~ s/%%cart_id%%/$cart_id/g;
    $html =~ s/%%page%%/$page/g;
    return $html;
}

1;
