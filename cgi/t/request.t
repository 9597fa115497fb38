#!/usr/bin/perl
# Reading requests, cart ids, escaping and mail headers.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempfile);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_html_lib.pl";
require "$Bin/../wareloom_maillib.pl";
require "$Bin/../wareloom_order_lib.pl";

# Reads a request from the environment and a body, as the web server gives it.
sub request {
    my ($method, $query, $body, %env) = @_;
    my ($fh, $path) = tempfile(UNLINK => 1);
    print $fh $body // '';
    close $fh;
    local %ENV = (REQUEST_METHOD => $method, QUERY_STRING => $query // '',
                  (defined $body ? (CONTENT_LENGTH => length $body) : ()), %env);
    open(my $saved, '<&', \*STDIN) or die;
    open(STDIN, '<', $path) or die;
    my ($form, $error) = Wareloom::CgiLib::read_form();
    open(STDIN, '<&', $saved) or die;
    return ($form, $error);
}

for my $case (
    # method  query                         body                                    fields or error
    ['GET',   'page=cat1.htm&cart_id=ab',   undef,                                  {page => 'cat1.htm', cart_id => 'ab'}],
    ['GET',   'a=1;b=2&a=3',                undef,                                  {a => 1, b => 2}],
    ['GET',   'keywords=red+kite%21%3C&x',  undef,                                  {keywords => 'red kite!<', x => ''}],
    ['POST',  '',                           'item-7%7CRed+Kite%7C%7CKites%7C0%7C19.95=2&option%7C1%7C7=Large%7C1%2C000.50',
                                                                                    {'item-7|Red Kite||Kites|0|19.95' => 2,
                                                                                     'option|1|7' => 'Large|1,000.50'}],
    ['POST',  'page=index.htm',             'cart_id=x%zz&=empty&v=%C3%A9',         {page => 'index.htm', cart_id => 'x%zz',
                                                                                     v => "\xc3\xa9"}],
    ['POST',  '',                           'a=' . ('x' x (64 * 1024 - 2)),          {a => 'x' x (64 * 1024 - 2)}],
    ['POST',  '',                           'a=' . ('x' x (64 * 1024 - 1)),          'too large'],
    ['GET',   'a=' . ('x' x (64 * 1024)),   undef,                                  'too large'],
) {
    my ($method, $query, $body, $expected) = @$case;
    my ($form, $error) = request($method, $query, $body, CONTENT_TYPE => 'application/x-www-form-urlencoded');
    my $label = "$method " . substr(($query // '') . ' ' . ($body // ''), 0, 60);
    if (ref $expected) {
        is($error, '', "read: $label");
        is_deeply($form, $expected, "fields: $label");
    } else {
        is($error, $expected, "refused: $label");
    }
}
{
    my ($form, $error) = request('POST', '', undef, CONTENT_LENGTH => 10_000_000);
    is($error, 'too large', 'a 10 MB body is refused by its length, unread');
    ($form, $error) = request('POST', '', 'a=1', CONTENT_LENGTH => '-5');
    is($error, 'bad length', 'a strange length is refused');
    ($form, $error) = request('POST', '', 'a=1', CONTENT_TYPE => 'multipart/form-data; boundary=x');
    is($error, 'bad type', 'only url-encoded forms are read');
}

ok(Wareloom::CgiLib::pressed({'add_to_cart_button.x' => 3}, 'add_to_cart_button'), 'an image button');
ok(Wareloom::CgiLib::pressed({update_cart_button => 'Update'}, 'update_cart_button'), 'a submit button');
ok(!Wareloom::CgiLib::pressed({'update_cart_button.y' => 1}, 'add_to_cart_button'), 'another button');

# Cart ids.
for my $case (['0123456789abcdef0123456789abcdef', 1], ['0123456789ABCDEF0123456789ABCDEF', 0],
              ['0123456789abcdef0123456789abcde', 0], ['0123456789abcdef0123456789abcdef0', 0],
              ["0123456789abcdef0123456789abcdef\n", 0], ['../../etc/passwd', 0], ['', 0], [undef, 0],
              ['0123456789abcdef0123456789abcdeg', 0], ['1700000000abcdefgh', 0]) {
    my ($id, $valid) = @$case;
    is(defined Wareloom::CgiLib::valid_cart_id($id) ? 1 : 0, $valid, 'cart id ' . ($id // 'undef') =~ s/\n/\\n/r);
}
{
    my $base = File::Temp::tempdir(CLEANUP => 1);
    my %setup = (base_dir => $base);
    my %seen = map { (Wareloom::Cart::new_id(\%setup) => 1) } 1 .. 50;
    is(scalar(grep { /^[0-9a-f]{32}\z/ } keys %seen), 50, 'new ids differ, 32 hex digits each');
    my $secret = "$base/carts/.secret";
    is((stat $secret)[2] & 07777, 0600, 'the secret that proves them is the owner\'s alone');
    my $issued = Wareloom::Cart::new_id(\%setup);
    my $other = Wareloom::Cart::new_id(\%setup);
    my $made_up = '0123456789abcdef0123456789abcdef';
    my $with_file = 'fedcba9876543210fedcba9876543210';
    open(my $out, '>', "$base/carts/$with_file.cart") or die;
    close $out;
    for my $case (
        # what                                        posted        cookie     kept
        ['an id the script gave out',                 $issued,      undef,     $issued],
        ['an id with a cart file',                    $with_file,   undef,     $with_file],
        ['an id someone made up',                     $made_up,     undef,     undef],
        ['an id that matches the cookie',             $issued,      $issued,   $issued],
        ['an id that is not the cookie\'s',           $issued,      $other,    undef],
        ['a made-up id in both',                      $made_up,     $made_up,  $made_up],
        ['no id but the cookie\'s',                   undef,        $other,    $other],
        ['no id and a made-up cookie',                undef,        $made_up,  undef],
        ['a strange id',                              '../../x',    undef,     undef],
        ['nothing',                                   undef,        undef,     undef],
    ) {
        my ($what, $posted, $cookie, $kept) = @$case;
        my $chosen = Wareloom::Cart::choose_id(\%setup, $posted, $cookie);
        if (defined $kept) {
            is($chosen, $kept, "$what: kept");
        } else {
            ok($chosen =~ /^[0-9a-f]{32}\z/ && $chosen ne ($posted // '') && $chosen ne ($cookie // '')
               && Wareloom::Cart::issued(\%setup, $chosen), "$what: a new id");
        }
    }
    unlink $secret;
    ok(!Wareloom::Cart::issued(\%setup, $issued), 'a new secret proves no old id');
}

# The cookie that keeps the cart id, and the page that sent a request. It is
# Secure only over https with pages served over https: pages over http carry
# the id in their links, and a Secure cookie would hide the cart from them.
my $id = '0123456789abcdef0123456789abcdef';
for my $case (
    # what                          environment                                    pages          cookie header
    ['plain http',                  {SCRIPT_NAME => '/cgi-bin/shop.cgi'},          'http://a/',
                                    qr{^Set-Cookie: wareloom_cart=$id; Path=/cgi-bin/shop\.cgi; HttpOnly; SameSite=Lax\r\n\z}],
    ['https with https pages',      {SCRIPT_NAME => '/cgi-bin/shop.cgi', HTTPS => 'on'}, 'https://a/',
                                    qr{; SameSite=Lax; Secure\r\n\z}],
    ['https with http pages',       {SCRIPT_NAME => '/cgi-bin/shop.cgi', HTTPS => 'on'}, 'http://a/',
                                    qr{; SameSite=Lax\r\n\z}],
    ['https without a pages address', {SCRIPT_NAME => '/cgi-bin/shop.cgi', HTTPS => 'on'}, undef,
                                    qr{; SameSite=Lax\r\n\z}],
    ['http with https pages',       {SCRIPT_NAME => '/cgi-bin/shop.cgi'},          'HTTPS://a/',
                                    qr{; SameSite=Lax\r\n\z}],
    ['a strange script name',       {SCRIPT_NAME => "/x;\r\nSet-Cookie: a=b"},     'http://a/', qr{; Path=/; HttpOnly}],
    ['the cookie names the cart',   {SCRIPT_NAME => '/cgi-bin/shop.cgi', HTTP_COOKIE => "wareloom_cart=$id"},
                                    'http://a/', qr{\A\z}],
    ['the cookie names another',    {SCRIPT_NAME => '/cgi-bin/shop.cgi', HTTP_COOKIE => 'wareloom_cart=' . ('f' x 32)},
                                    'http://a/', qr{^Set-Cookie: wareloom_cart=$id;}],
) {
    my ($what, $env, $pages, $expected) = @$case;
    local %ENV = %$env;
    no warnings 'once';
    $Wareloom::CgiLib::extra_headers = "Set-Cookie: left=over\r\n";
    Wareloom::CgiLib::set_cart_cookie({order_script_url => 'shop.cgi', search_url => $pages}, $id,
                                      Wareloom::CgiLib::cookie_cart_id());
    like($Wareloom::CgiLib::extra_headers, $expected, "cookie: $what");
}
for my $case (
    # cookie header                                             id read
    ['wareloom_cart=0123456789abcdef0123456789abcdef',          '0123456789abcdef0123456789abcdef'],
    ['a=1; wareloom_cart=0123456789abcdef0123456789abcdef; b=2', '0123456789abcdef0123456789abcdef'],
    ['xwareloom_cart=0123456789abcdef0123456789abcdef',         undef],
    ['wareloom_cart=../../etc/passwd',                          undef],
    ['',                                                        undef],
) {
    local $ENV{HTTP_COOKIE} = $case->[0];
    is(Wareloom::CgiLib::cookie_cart_id(), $case->[1], "cookie '$case->[0]'");
}
my %sites = (order_script_url => 'https://secure.example/cgi-bin/shop.cgi', search_url => 'http://shop.example/items/');
for my $case (
    # what                          environment                                                       same site
    ['the host asked for',          {HTTP_HOST => 'www.kites.example:8080', HTTP_ORIGIN => 'http://www.kites.example:8080'}, 1],
    ['the order script host',       {HTTP_HOST => 'a.example', HTTP_ORIGIN => 'https://secure.example'},               1],
    ['the search host by referer',  {HTTP_HOST => 'a.example', HTTP_REFERER => 'http://shop.example/items/item7.htm'},  1],
    ['another site',                {HTTP_HOST => 'a.example', HTTP_ORIGIN => 'https://evil.example'},                 0],
    ['another site by referer',     {HTTP_HOST => 'a.example', HTTP_REFERER => 'http://evil.example/a.example/'},      0],
    ['a look-alike host',           {HTTP_HOST => 'a.example', HTTP_ORIGIN => 'http://a.example.evil.example'},        0],
    ['a user part',                 {HTTP_HOST => 'a.example', HTTP_REFERER => 'http://a.example@evil.example/'},      0],
    ['an opaque origin',            {HTTP_HOST => 'a.example', HTTP_ORIGIN => 'null'},                                0],
    ['origin wins over referer',    {HTTP_HOST => 'a.example', HTTP_ORIGIN => 'http://evil.example',
                                     HTTP_REFERER => 'http://a.example/'},                                           0],
    ['neither named',               {HTTP_HOST => 'a.example'},                                                       1],
) {
    my ($what, $env, $same) = @$case;
    local %ENV = %$env;
    is(Wareloom::CgiLib::same_site(\%sites), $same, "same site: $what");
}
for my $case (
    # what                                   environment                                    order script          secure
    ['HTTPS on',                             {HTTPS => 'on', HTTP_HOST => 'a.example'},    'shop.cgi',           1],
    ['the https order script host',          {HTTP_HOST => 'Secure.example:443'},          'https://secure.example/s.cgi', 1],
    ['another host of an https address',     {HTTP_HOST => 'a.example'},                   'https://secure.example/s.cgi', 0],
    ['the host on the plain port',           {HTTP_HOST => 'secure.example', SERVER_PORT => 80}, 'https://secure.example/s.cgi', 0],
    ['the host on port 443 by the server',   {HTTP_HOST => 'secure.example', SERVER_PORT => 443}, 'https://secure.example/s.cgi', 1],
    ['the address\'s own port',              {HTTP_HOST => 'secure.example:8443'},         'https://secure.example:8443/s.cgi', 1],
    ['the host on another port',             {HTTP_HOST => 'secure.example:8080'},         'https://secure.example:8443/s.cgi', 0],
    ['an http order script address',         {HTTP_HOST => 'secure.example'},              'http://secure.example/s.cgi', 0],
    ['HTTPS off',                            {HTTPS => 'off', HTTP_HOST => 'a.example'},   'shop.cgi',           0],
) {
    my ($what, $env, $url, $secure) = @$case;
    local %ENV = %$env;
    is(Wareloom::CgiLib::secure_request({order_script_url => $url}), $secure, "secure: $what");
}

# Escaping for pages.
for my $case (['<script>alert("x")</script>', '&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;'],
              ["O'Neil & Sons", 'O&#39;Neil &amp; Sons'], ['&amp;', '&amp;amp;'], ["caf\xc3\xa9", "caf\xc3\xa9"],
              [undef, '']) {
    is(Wareloom::Html::escape($case->[0]), $case->[1], 'escape ' . ($case->[0] // 'undef'));
}

# Mail header values: no line breaks, no control characters.
for my $case (['jo@example.com', 1], ["jo\@example.com\r\nBcc: x\@example.com", 0], ["jo\@example.com\nBcc: x", 0],
              ["jo\@example.com\r", 0], ["a\tb", 0], ["Order 12 - Kite Shop", 1], [undef, 0]) {
    my ($value, $ok) = @$case;
    my $label = defined $value ? $value =~ s/\r/\\r/gr =~ s/\n/\\n/gr =~ s/\t/\\t/gr : 'undef';
    is(Wareloom::CgiLib::header_value_ok($value) ? 1 : 0, $ok, "header value $label");
    is(defined Wareloom::Mail::headers('shop@example.com', $value, 'Order') ? 1 : 0, $ok, "mail to $label");
    is(defined Wareloom::Mail::headers('shop@example.com', 'x@example.com', $value) ? 1 : 0, $ok,
       "subject $label");
}
{
    # A sendmail stand-in that writes down how it was started and what it got.
    my $dir = File::Temp::tempdir(CLEANUP => 1);
    open(my $out, '>', "$dir/sendmail") or die;
    print $out "#!$^X\nopen(my \$log, '>>', '$dir/log') or die;\nprint \$log join('|', \@ARGV), \"\\n\", <STDIN>;\n";
    close $out;
    chmod 0755, "$dir/sendmail";
    no warnings 'once';
    local $Wareloom::Mail::sendmail_path = "$dir/sendmail";
    ok(!Wareloom::Mail::send_mail('a@example.com', "b\@example.com\nBcc: c\@example.com", 'S', 'body'),
       'a mail with a broken header is refused');
    ok(!-e "$dir/log", 'and the mail program is not started');
    ok(Wareloom::Mail::send_mail('a@example.com', 'b@example.com; rm -rf /', 'S $(id)', "body\n.\nmore"),
       'a mail is sent');
    open(my $in, '<', "$dir/log") or die;
    my $log = do { local $/; <$in> };
    like($log, qr/\A-t\|-oi\nTo: b\@example\.com; rm -rf \/\nFrom: a\@example\.com\nSubject: S \$\(id\)\n/,
         'sendmail gets -t and -oi and the header as it was, no shell in between');
    like($log, qr/\n\nbody\n\.\nmore\n\z/, 'the body whole');
}

# Header texts beyond ASCII are written as encoded words that decode to the text.
require MIME::Base64;
for my $case (
    # what                        subject
    ['plain ASCII',               'Order 12 - Kite Shop'],
    ['a store name in German',    "Order 12 - Dr\xc3\xa4chen & S\xc3\xb6hne"],
    ['a long name of euro signs', 'Order 12 - ' . ("\xe2\x82\xac" x 40)],
    ['Greek',                     "\xce\x9a\xce\xb1\xcf\x84\xce\xac\xcf\x83\xcf\x84\xce\xb7\xce\xbc\xce\xb1"],
) {
    my ($what, $subject) = @$case;
    my $headers = Wareloom::Mail::headers('a@example.com', 'b@example.com', $subject);
    my ($written) = $headers =~ /^Subject: (.*(?:\n .*)*)\n/m;
    unlike($written, qr/[^\x20-\x7e\n]/, "$what: only ASCII in the header");
    my $decoded = join '', map { /^=\?UTF-8\?B\?(.*)\?=\z/ ? MIME::Base64::decode_base64($1) : $_ } split /\n /, $written;
    is($decoded, $subject, "$what: decodes to the subject");
    ok(!grep({ length > 76 } split /\n/, $written), "$what: no header line too long");
    my $whole = 1;
    for my $word ($written =~ /=\?UTF-8\?B\?([^?]*)\?=/g) {
        my $bytes = MIME::Base64::decode_base64($word);
        $whole &&= utf8::decode($bytes);
    }
    ok($whole, "$what: every word holds whole characters");
}

# One writer of encoded words for both mail libraries, each with its own line
# break between the words.
for my $case (
    # what                  separator
    ['sendmail lines',      "\n "],
    ['SMTP lines',          "\r\n "],
) {
    my ($what, $separator) = @$case;
    my $subject = 'Order 12 - ' . ("\xe2\x82\xac" x 40);
    my $written = Wareloom::CgiLib::encoded_header($subject, $separator);
    my @words = split /\Q$separator\E/, $written;
    ok(@words > 1 && !grep({ !/^=\?UTF-8\?B\?[^?\s]*\?=\z/ } @words), "$what: encoded words apart");
    is(join('', map { /^=\?UTF-8\?B\?(.*)\?=\z/ ? MIME::Base64::decode_base64($1) : '' } @words), $subject,
       "$what: decode to the subject");
    is(Wareloom::CgiLib::encoded_header('Order 12', $separator), 'Order 12', "$what: ASCII stays as it is");
}
ok(!defined &Wareloom::Mail::encoded_header, 'the mail library keeps no copy of its own');

done_testing();
