# wareloom_html_lib.pl: the catalog's pages as the shopper gets them, and the
# pages the order script makes itself (cart, order summary, messages).
package Wareloom::Html;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

# A text made safe to stand in a page, also inside a quoted attribute.
sub escape {
    my ($text) = @_;
    $text //= '';
    $text =~ s/&/&amp;/g;
    $text =~ s/</&lt;/g;
    $text =~ s/>/&gt;/g;
    $text =~ s/"/&quot;/g;
    $text =~ s/'/&#39;/g;
    return $text;
}

# The page name untainted when it names a page of the catalog ("cat12.htm",
# "items/item31.htm"); nothing otherwise.
sub valid_page {
    my ($page) = @_;
    return undef unless defined $page && $page =~ m{^((?:items/)?[A-Za-z0-9_~-]+\.[A-Za-z0-9]{1,5})\z};
    return $1;
}

# The text of a page of the catalog directory; nothing when it is missing.
sub read_page {
    my ($setup, $page) = @_;
    $page = valid_page($page) // return undef;
    open(my $in, '<:raw', "$setup->{base_dir}/$page") or return undef;
    local $/;
    my $html = <$in>;
    close $in;
    return $html;
}

sub fill_placeholders {
    my ($html, $cart_id, $page) = @_;
    $page = valid_page($page) // '';
    $html =~ s/%%cart_id%%/$cart_id/g;
    $html =~ s/%%page%%/$page/g;
    $html =~ s/([?]cart_id=)(?=&)/$1$cart_id/g;
    return $html;
}

# The page named relative to the catalog directory with the cart and page
# placeholders filled in; nothing for a name that is not a page of the catalog.
sub catalog_page {
    my ($setup, $page, $cart_id) = @_;
    my $html = read_page($setup, $page) // return undef;
    return fill_placeholders($html, $cart_id, $page);
}

# The style of the script's own pages: they fit a phone's narrow screen, long
# names wrap instead of widening the page.
our $style = '<style>body{font-family:Arial,Helvetica,sans-serif;margin:8px;overflow-wrap:break-word;'
    . 'word-wrap:break-word}table{width:100%;max-width:100%;border-collapse:collapse}'
    . 'td,th{overflow-wrap:anywhere;word-break:break-word}input,select,textarea{max-width:100%;box-sizing:border-box}'
    . '</style>';

sub page {
    my ($title, $body) = @_;
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        . "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" . escape($title)
        . "</title>$style</head>\n<body>\n$body\n</body></html>\n";
}

# A page of one message; `message` is text, not HTML.
sub message_page {
    my ($title, $message, $back) = @_;
    return page($title, "<h2>" . escape($title) . "</h2>\n<p>" . escape($message) . "</p>\n" . ($back // ''));
}

sub hidden {
    my ($name, $value) = @_;
    return "<INPUT TYPE=\"hidden\" NAME=\"" . escape($name) . "\" VALUE=\"" . escape($value) . "\">\n";
}

sub option_text {
    my ($setup, $option) = @_;
    my $text = escape("$option->[0]: $option->[1]");
    $text .= ' ' . escape(Wareloom::Order::difference_text($setup, $option->[2])) if $option->[2];
    return $text;
}

# The name, catalog number and options of a line as HTML.
sub line_description {
    my ($setup, $line) = @_;
    my $html = escape($line->{name});
    $html .= ' <small>(Cat No: ' . escape($line->{sku}) . ')</small>' if length($line->{sku} // '');
    $html .= '<br><small>' . option_text($setup, $_) . '</small>' for @{$line->{option_texts}};
    return $html;
}

# The table of the order's lines and sums; with `quantity_inputs` the
# quantities are boxes and each line has a remove box, for the cart page.
sub lines_table {
    my ($setup, $priced, $totals, %how) = @_;
    my $money = sub { escape(Wareloom::Order::money($setup, $_[0])) };
    my @columns = @{$setup->{cart_columns} // []};
    @columns = ('Item', 'Quantity', 'Price') unless @columns;
    my $show_weight = grep { $_ eq 'Weight' } @columns;
    my @headers = ('Item', 'Unit Price', 'Quantity', ($show_weight ? 'Weight' : ()), 'Price',
                   ($how{quantity_inputs} ? 'Remove' : ()));
    my $html = "<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"4\" STYLE=\"width:100%\">\n<TR>"
        . join('', map { '<TH>' . escape($_) . '</TH>' } @headers) . "</TR>\n";
    for my $index (0 .. $#$priced) {
        my $line = $priced->[$index];
        my $quantity = $how{quantity_inputs}
            ? "<INPUT TYPE=\"text\" NAME=\"quantity-$line->{index}\" VALUE=\"$line->{quantity}\" SIZE=\"4\""
              . " MAXLENGTH=\"4\" aria-label=\"Quantity of " . escape($line->{name}) . "\">"
            : $line->{quantity};
        $html .= '<TR><TD>' . line_description($setup, $line) . '</TD><TD ALIGN="RIGHT">' . $money->($line->{unit})
            . "</TD><TD ALIGN=\"RIGHT\">$quantity</TD>"
            . ($show_weight ? '<TD ALIGN="RIGHT">' . escape($line->{weight}) . '</TD>' : '')
            . '<TD ALIGN="RIGHT">' . $money->($line->{total}) . '</TD>'
            . ($how{quantity_inputs}
               ? "<TD ALIGN=\"CENTER\"><INPUT TYPE=\"checkbox\" NAME=\"remove-$line->{index}\" VALUE=\"1\""
                 . " aria-label=\"Remove " . escape($line->{name}) . "\"></TD>"
               : '')
            . "</TR>\n";
    }
    my $span = @headers - 1 - ($how{quantity_inputs} ? 1 : 0);
    my $sum = sub {
        my ($label, $cents) = @_;
        return "<TR><TD COLSPAN=\"$span\" ALIGN=\"RIGHT\">" . escape($label) . "</TD><TD ALIGN=\"RIGHT\">"
            . $money->($cents) . '</TD>' . ($how{quantity_inputs} ? '<TD></TD>' : '') . "</TR>\n";
    };
    $html .= "<TR><TD COLSPAN=\"$span\" ALIGN=\"RIGHT\">Items</TD><TD ALIGN=\"RIGHT\">$totals->{count}</TD>"
        . ($how{quantity_inputs} ? '<TD></TD>' : '') . "</TR>\n";
    $html .= $sum->('Subtotal', $totals->{subtotal});
    if ($how{sums}) {
        $html .= $sum->('Shipping', $totals->{shipping}) if $setup->{enable_shipping};
        $html .= $sum->('Sales Tax', $totals->{tax}) if $setup->{enable_sales_tax};
        $html .= $sum->('Total', $totals->{total});
    }
    return "$html</TABLE>\n";
}

# The shopping cart page: its lines with quantity boxes and remove boxes, and
# the buttons to update, empty, go on shopping and check out.
sub cart_page {
    my ($setup, $cart_id, $page, $priced, $totals, $message) = @_;
    my $body = "<h2>Shopping Cart</h2>\n";
    $body .= '<p><strong>' . escape($message) . "</strong></p>\n" if defined $message && length $message;
    $body .= '<FORM METHOD="post" ACTION="' . escape($setup->{script_name}) . "\">\n" . hidden('cart_id', $cart_id)
        . hidden('page', valid_page($page) // '');
    if (@$priced) {
        $body .= lines_table($setup, $priced, $totals, quantity_inputs => 1)
            . "<P><INPUT TYPE=\"submit\" NAME=\"update_cart_button\" VALUE=\"Update Cart\">\n"
            . "<INPUT TYPE=\"submit\" NAME=\"empty_cart_button\" VALUE=\"Empty Cart\">\n";
    } else {
        $body .= "<p>Your cart is empty.</p>\n<P>";
    }
    $body .= "<INPUT TYPE=\"submit\" NAME=\"continue_shopping_button\" VALUE=\"Continue Shopping\">\n";
    $body .= "<INPUT TYPE=\"submit\" NAME=\"order_form_button\" VALUE=\"Check Out\">\n" if @$priced;
    $body .= "</FORM>\n";
    return page('Shopping Cart', $body);
}

1;
