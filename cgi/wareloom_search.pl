# wareloom_search.pl: the storefront's search over the item pages.
package Wareloom::Search;
use strict;
use warnings;

# The page of item pages whose text holds every keyword (letter case ignored).
sub results_page {
    my ($setup, $keywords, $cart_id) = @_;
    my @words = grep { length } split /\s+/, lc($keywords // '');
    my @found;
    if (@words && opendir(my $dir, "$setup->{base_dir}/items")) {
        for my $file (sort grep { /^item\d+\.[A-Za-z0-9]{1,5}$/ } readdir $dir) {
            open(my $in, '<', "$setup->{base_dir}/items/$file") or next;
            local $/;
            my $html = <$in>;
            close $in;
            my ($title) = $html =~ m{<TITLE>(.*?)</TITLE>}is;
            (my $text = lc $html) =~ s/<[^>]*>/ /g;
            push @found, [$file, $title // $file] unless grep { index($text, $_) < 0 } @words;
        }
        closedir $dir;
    }
    my $list = join '', map {
        "<li><a href=\"$setup->{script_name}?cart_id=$cart_id&amp;page=items/$_->[0]\">"
            . Wareloom::Html::escape($_->[1]) . "</a></li>"
    } @found;
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Search Results</title></head><body>"
        . "<h1>Search Results</h1>" . (@found ? "<ul>$list</ul>" : "<p>Nothing was found.</p>") . "</body></html>";
}

1;
