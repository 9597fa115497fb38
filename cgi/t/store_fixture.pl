# A small store set up as the generator leaves it on a server: catalog pages in
# a temporary catalog directory, the scripts prepared in its "cgi-bin" with
# the settings written into their markers, a price file, and a sendmail
# stand-in that appends every mail it is given to a file. `run_cgi` runs the
# main script there as a web server would.
package StoreFixture;
use strict;
use warnings;
use File::Temp qw(tempdir);
use File::Copy qw(copy);
use FindBin qw($Bin);

my $scripts = "$Bin/..";

sub write_file {
    my ($path, $text) = @_;
    open(my $out, '>:raw', $path) or die "$path: $!";
    print $out $text;
    close $out or die "$path: $!";
}

sub read_file {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or return undef;
    local $/;
    return scalar <$in>;
}

sub fill {
    my ($text, %markers) = @_;
    for my $marker (sort keys %markers) {
        $text =~ s/\Q<-- $marker -->\E/$markers{$marker}/g;
    }
    return $text;
}

# The navigation bar and the add-to-cart form as the generator writes them.
my $navigation = <<'HTML';
<FORM METHOD="post" ACTION="wareloom.cgi">
<INPUT TYPE="hidden" NAME="cart_id" VALUE="%%cart_id%%">
<INPUT TYPE="hidden" NAME="page" VALUE="%%page%%">
<INPUT TYPE="image" SRC="images/viewcart.gif" NAME="modify_cart_button" VALUE="View Cart Contents" BORDER="0">
<INPUT TYPE="image" SRC="images/checkout.gif" NAME="order_form_button" VALUE="Check Out Now" BORDER="0"></form>
HTML

sub order_form {
    my ($marker_prefix, $button, @fields) = @_;
    my $rows = '';
    while (my ($id, $label) = splice @fields, 0, 2) {
        $rows .= "<BR><FONT FACE=\"Arial,Helvetica\" SIZE=\"2\">$label:</FONT>\r\n"
            . "<BR><INPUT TYPE=\"TEXT\" NAME=\"$id\" SIZE=\"25\" MAXLENGTH=\"35\">\r\n";
    }
    return "<HTML><BODY>\n<FORM ACTION=\"wareloom.cgi\" Method=\"POST\">\n"
        . "<INPUT TYPE=\"hidden\" NAME=\"cart_id\" VALUE=\"%%cart_id%%\">\n$rows"
        . "<P><INPUT TYPE=\"submit\" NAME=\"$button\" VALUE=\"Go\">\n</FORM>\n</BODY></HTML>\n";
}

# Makes the store; `settings` overrides markers of the settings file. Returns
# a hash reference with base (catalog directory), cgi (its cgi-bin), mail (the
# file the mails go to).
sub make_store {
    my (%settings) = @_;
    my $base = tempdir(CLEANUP => 1);
    my $cgi = "$base/cgi-bin";
    mkdir $_ or die "$_: $!" for "$base/items", "$base/carts", "$base/admin", $cgi;
    write_file("$base/index.htm", "<HTML><BODY>Front page\n$navigation</BODY></HTML>\n");
    write_file("$base/items/item7.htm", "<HTML><HEAD><TITLE>Shop: Red Kite</TITLE></HEAD><BODY>\n"
        . "<FORM METHOD=\"post\" ACTION=\"wareloom.cgi\">\n"
        . "<SELECT NAME=\"option|1|7\"><OPTION VALUE=\"Small|0.00\">Small</OPTION>"
        . "<OPTION VALUE=\"Large|1,000.50\">Large (1,000.50)</OPTION></SELECT>\n"
        . "<INPUT TYPE=\"hidden\" NAME=\"cart_id\" VALUE=\"%%cart_id%%\">\n"
        . "<INPUT TYPE=\"hidden\" NAME=\"page\" VALUE=\"%%page%%\">\n"
        . "<INPUT TYPE=\"hidden\" NAME=\"item-7|Red Kite|RK-1|Kites|1.5|19.95\" VALUE=\"1\">\n"
        . "</form>\n$navigation</BODY></HTML>\n");
    write_file("$base/initialorderform.htm",
               order_form('Initial', 'initial_order_form_button', '01_name', 'Name', '02_state', 'State',
                          '03_email', 'E-mail'));
    write_file("$base/orderform.htm",
               order_form('', 'submit_order_form_button', '05_card_number', 'Card Number', '06_expiry', 'Expiry'));
    write_file("$cgi/wareloom.prices", "wareloom prices 1\n"
        . "I\t7\tRed Kite\tRK-1\t19.95\t1.5\n"
        . "O\t7\t1\tSize\tSmall\t0\nO\t7\t1\tSize\tLarge\t1000.5\n"
        . "I\t9\tKite \\\\ String\tKS\t2.5\t0\n"
        . join('', map { "P\t$_\n" } qw(index.htm items/item7.htm orderform.htm initialorderform.htm)));

    my $mail = "$base/mail.txt";
    write_file("$base/sendmail", "#!$^X\n# a sendmail stand-in\nopen(my \$out, '>>', '$mail') or die;\n"
        . "print \$out \"ARGS: \@ARGV\\n\"; print \$out \$_ while <STDIN>; print \$out \"\\n=====\\n\";\n");
    chmod 0755, "$base/sendmail";

    my %markers = (
        'Base Dir' => $base, 'Order Script URL' => 'wareloom.cgi', 'Order Form' => 'orderform.htm',
        'Initial Order Form' => 'initialorderform.htm', 'Front Page' => 'index.htm',
        'Admin Email' => 'shop\@example.com', 'Order Email' => 'orders\@example.com',
        'Script Name' => 'wareloom.cgi', 'Money Symbol' => '\$', 'Search URL' => 'http://shop.example/items/',
        'Money Symbol Placement' => 'front', 'Weight Column Header' => '', 'Weight Cart Item' => '',
        'Initial Order Form Fields' => '"01_name","Name","02_state","State","03_email","E-mail"',
        'Initial Order Form Required' => '"01_name","02_state"',
        'Order Form Fields' => '"05_card_number","Card Number","06_expiry","Expiry"',
        'Order Form Required' => '"05_card_number"',
        'Enable Sales Tax' => '1', 'Sales Tax Percentage' => '0.06', 'Sales Tax Locations' => '"MI","Michigan"',
        'Sales Tax Field' => '02_state', 'Enable Shipping' => '1',
        'Shipping Logic' => '"0-50|||4.95","50-100000|||10%"',
        'Post Order Form Statement' => 'Thank you\! Mail us at <a href=\"mailto:shop\@example.com\">us</a>.',
        'Current Century' => '21', 'Use Payment Processor' => 'no', 'Processor URL' => '', 'Processor Login' => '',
        'Processor Version' => '', 'Processor Transaction Key' => '', 'Billing Encryption Key' => '', 'Use Quorvin Secure Server' => 'no', 'Quorvin Secure Redirect' => '',
        'Interrupt Comp' => '1.00', 'Quorvin Encrypt' => 'yes', 'Quorvin Accept Credit Card' => 'yes',
        'Quorvin Accept Checks' => 'no', 'Billing Shift Schedule' => '7,3,11,5,2,13,1,9,4,12,6,10,8',
        %settings,
    );
    write_file("$cgi/wareloom.setup", fill(read_file("$scripts/wareloom.setup"), %markers));
    write_file("$cgi/wareloom.cgi", fill(read_file("$scripts/wareloom.cgi"), 'Perl Path' => $^X));
    write_file("$cgi/wareloom_order_lib.pl", fill(read_file("$scripts/wareloom_order_lib.pl"), 'Catalog Name' => 'Kite Shop'));
    write_file("$cgi/wareloom_maillib.pl", fill(read_file("$scripts/wareloom_maillib.pl"), 'Sendmail Path' => "$base/sendmail"));
    copy("$scripts/$_", "$cgi/$_") or die "$_: $!" for qw(wareloom_cgilib.pl wareloom_html_lib.pl wareloom_search.pl);
    return {base => $base, cgi => $cgi, mail => $mail};
}

sub encode_form {
    my (@pairs) = @_;
    my @encoded;
    while (my ($name, $value) = splice @pairs, 0, 2) {
        push @encoded, join '=', map { (my $x = $_) =~ s/([^A-Za-z0-9_.~-])/sprintf('%%%02X', ord $1)/ge; $x } $name, $value;
    }
    return join '&', @encoded;
}

# Runs the main script with a request: method, the form pairs (posted as the
# body for POST, as the query for GET), and extra environment (by default a
# request over HTTPS without cookies). Returns the
# status (200 when the script gives none), the headers text and the body.
sub run_cgi {
    my ($store, $method, $pairs, %env) = @_;
    my $data = ref $pairs ? encode_form(@$pairs) : $pairs;
    my $input = "$store->{base}/request.txt";
    write_file($input, $method eq 'POST' ? $data : '');
    local %ENV = (PATH => '/usr/bin:/bin', REQUEST_METHOD => $method, GATEWAY_INTERFACE => 'CGI/1.1',
                  SCRIPT_NAME => '/cgi-bin/wareloom.cgi', HTTP_HOST => 'shop.example', HTTPS => 'on',
                  ($method eq 'POST' ? (CONTENT_LENGTH => length $data,
                                        CONTENT_TYPE => 'application/x-www-form-urlencoded')
                                     : (QUERY_STRING => $data)), %env);
    my $pid = open(my $from, '-|') // die "fork: $!";
    if (!$pid) {
        open(STDIN, '<', $input) or die "$input: $!";
        open(STDERR, '>>', "$store->{base}/stderr.txt");
        exec $^X, '-T', "$store->{cgi}/wareloom.cgi" or die "exec: $!";
    }
    local $/;
    my $output = <$from> // '';
    close $from;
    my ($headers, $body) = split /\r?\n\r?\n/, $output, 2;
    my ($status) = ($headers // '') =~ /^Status: (\d+)/m;
    return ($status // 200, $headers // '', $body // '');
}

# The digest the final order form carries.
sub order_digest {
    my ($body) = @_;
    my ($digest) = $body =~ /NAME="order_digest" VALUE="([0-9a-f]{64})"/;
    return $digest;
}

# The mails sent so far, each as its text.
sub mails {
    my ($store) = @_;
    my $all = read_file($store->{mail}) // '';
    return grep { length } split /\n=====\n/, $all;
}

1;
