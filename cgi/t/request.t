#!/usr/bin/perl
# Reading requests, cart ids, escaping and mail headers.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempfile);
use Test::More;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_html_lib.pl";
require "$Bin/../wareloom_maillib.pl";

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
    my $used = Wareloom::CgiLib::cart_id($id);
    if ($valid) {
        is($used, $id, 'a valid id is kept');
    } else {
        like($used, qr/^[0-9a-f]{32}\z/, 'anything else gets a new id');
    }
}
my %seen = map { (Wareloom::CgiLib::new_cart_id() => 1) } 1 .. 50;
is(scalar keys %seen, 50, 'new ids differ');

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

done_testing();
