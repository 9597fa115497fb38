# wareloom_search.pl: the storefront's search over the item pages.
package Wareloom::Search;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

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
    my $script = $setup->{script_name};
    my $list = join '', map {
        '<li><a href="' . Wareloom::Html::escape("$script?cart_id=$cart_id&page=items/$_->[0]") . '">'
            . Wareloom::Html::escape($_->[1]) . "</a></li>\n"
    } @found;
    my $content = "<h1>Search Results</h1>\n" . (@found ? "<ul>\n$list</ul>\n" : "<p>Nothing was found.</p>\n")
        . '<FORM METHOD="post" ACTION="' . Wareloom::Html::escape($script) . "\">\n"
        . Wareloom::Html::hidden('cart_id', $cart_id) . Wareloom::Html::hidden('page', $setup->{front_page})
        . "<P><INPUT TYPE=\"submit\" NAME=\"modify_cart_button\" VALUE=\"View Cart\">\n"
        . "<INPUT TYPE=\"submit\" NAME=\"order_form_button\" VALUE=\"Check Out\">\n"
        . "<INPUT TYPE=\"submit\" NAME=\"return_to_frontpage_button\" VALUE=\"Continue Shopping\">\n</FORM>\n";
    return framed($setup, 'Search Results', $content);
}

# `content` in the store's own frame: the storefront page with its title and
# the content of its body replaced, so that the results look like the store;
# the script's plain page where the storefront cannot be read.
sub framed {
    my ($setup, $title, $content) = @_;
    my $frame = Wareloom::Html::read_page($setup, $setup->{front_page});
    if (defined $frame && $frame =~ /<BODY\b[^>]*>/i && $frame =~ m{</BODY>}i) {
        my $escaped = Wareloom::Html::escape($title);
        $frame =~ s{(<TITLE\b[^>]*>).*?(</TITLE>)}{$1$escaped$2}is;
        $frame =~ s{(<HEAD\b[^>]*>)}{$1\n<meta name="viewport" content="width=device-width, initial-scale=1">}i
            unless $frame =~ /<meta[^>]+name="?viewport/i;
        $frame =~ s{(<BODY\b[^>]*>).*(</BODY>)}{$1\n$content$2}is;
        return $frame;
    }
    return Wareloom::Html::page($title, $content);
}

1;
