# wareloom_search.pl: the storefront's search over the item pages.
package Wareloom::Search;
use strict;
use warnings;

# A search takes at most this many keywords, each cut to this many characters,
# so that no request can make the server compare pages for long: the later
# words and characters are ignored.
our $max_keywords = 20;
our $max_keyword_length = 64;

# A results page lists at most this many item pages.
our $max_results = 100;

# The keywords of a search, lower case, with the limits above.
sub keywords {
    my ($keywords) = @_;
    my $text = lc($keywords // '');
    my @words;
    while (@words < $max_keywords && $text =~ /(\S+)/g) {
        my $word = $1;
        # Counted in characters where the word is UTF-8, but compared as bytes
        # like the pages themselves.
        my $characters = $word;
        if (utf8::decode($characters)) {
            if (length($characters) > $max_keyword_length) {
                $word = substr($characters, 0, $max_keyword_length);
                utf8::encode($word);
            }
        } elsif (length($word) > $max_keyword_length) {
            $word = substr($word, 0, $max_keyword_length);
        }
        push @words, $word;
    }
    return @words;
}

# True when `text` holds every one of `words`; stops at the first it lacks.
sub holds_all {
    my ($text, @words) = @_;
    for my $word (@words) {
        return 0 if index($text, $word) < 0;
    }
    return 1;
}

# The page of item pages whose text holds every keyword (letter case ignored).
sub results_page {
    my ($setup, $keywords, $cart_id) = @_;
    my @words = keywords($keywords);
    my @found;
    if (@words && opendir(my $dir, "$setup->{base_dir}/items")) {
        for my $file (sort grep { /^item\d+\.[A-Za-z0-9]{1,5}$/ } readdir $dir) {
            open(my $in, '<', "$setup->{base_dir}/items/$file") or next;
            local $/;
            my $html = <$in>;
            close $in;
            my ($title) = $html =~ m{<TITLE>(.*?)</TITLE>}is;
            (my $text = lc $html) =~ s/<[^>]*>/ /g;
            push @found, [$file, $title // $file] if holds_all($text, @words);
            last if @found >= $max_results;
        }
        closedir $dir;
    }
    my $list = join '', map {
        '<li><a href="' . Wareloom::Html::escape("$setup->{script_name}?cart_id=$cart_id&page=items/$_->[0]") . '">'
            . Wareloom::Html::escape($_->[1]) . "</a></li>"
    } @found;
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Search Results</title></head><body>"
        . "<h1>Search Results</h1>" . (@found ? "<ul>$list</ul>" : "<p>Nothing was found.</p>") . "</body></html>";
}

1;
