#!/usr/bin/perl
# The mail library of Windows servers, against a small SMTP server on loopback.
use strict;
use warnings;
use FindBin qw($Bin);
use IO::Socket::INET;
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_smtplib.pl";

my $listener = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 5, ReuseAddr => 1)
    or plan skip_all => "no loopback socket: $!";
my $port = $listener->sockport;

# Serves one session and writes every command and the data it got to the
# parent through a pipe.
pipe(my $from_server, my $to_parent) or die;
my $pid = fork // die;
if (!$pid) {
    close $from_server;
    $to_parent->autoflush(1);
    alarm 20;
    if (my $client = $listener->accept) {
        print $client "220 test ESMTP\r\n";
        my $in_data = 0;
        while (my $line = <$client>) {
            print $to_parent $line;
            if ($in_data) {
                next unless $line eq ".\r\n";
                $in_data = 0;
                print $client "250 queued\r\n";
            } elsif ($line =~ /^DATA/) {
                $in_data = 1;
                print $client "354 go on\r\n";
            } elsif ($line =~ /^QUIT/) {
                print $client "221 bye\r\n";
                last;
            } else {
                print $client "250 ok\r\n";
            }
        }
        close $client;
        print $to_parent "--- session end\n";
    }
    exit 0;
}
close $to_parent;
close $listener;

{
    no warnings 'once';
    $Wareloom::Mail::smtp_server = "127.0.0.1:$port";
}
ok(!Wareloom::Mail::send_mail('shop@example.com', "jo\@example.com\r\nBcc: x\@example.com", 'Order', 'body'),
   'a header with a line break is refused');
ok(Wareloom::Mail::send_mail('shop@example.com', 'jo@example.com', 'Order 1', "Line one\n.\nLine three"),
   'a mail is sent');
waitpid $pid, 0;
my $session = do { local $/; <$from_server> };
my @sessions = split /--- session end\n/, $session;
is(scalar @sessions, 1, 'the refused mail never reached the server');
like($sessions[0], qr/^MAIL FROM:<shop\@example\.com>\r$/m, 'the sender');
like($sessions[0], qr/^RCPT TO:<jo\@example\.com>\r$/m, 'the recipient');
like($sessions[0], qr/^To: jo\@example\.com\r\nFrom: shop\@example\.com\r\nSubject: Order 1\r\n/m, 'the header');
like($sessions[0], qr/\r\n\r\nLine one\r\n\.\.\r\nLine three\r\n/, 'the body with its full stop line doubled');

# A subject beyond ASCII (a store name in another alphabet) goes as encoded
# words, folded with CR LF as the mail server wants every line.
{
    require MIME::Base64;
    my $subject = "Order 1 - \xce\x9a\xce\xb1\xcf\x84 " . ("\xe2\x82\xac" x 30);
    my $headers = Wareloom::Mail::headers('shop@example.com', 'jo@example.com', $subject);
    my ($written) = $headers =~ /^Subject: (.*?)\r\n(?! )/ms;
    unlike($written, qr/[^\x20-\x7e\r\n]/, 'only ASCII in the subject header');
    unlike($written, qr/(?<!\r)\n/, 'folded with CR LF');
    is(join('', map { /^=\?UTF-8\?B\?(.*)\?=\z/ ? MIME::Base64::decode_base64($1) : $_ } split /\r\n /, $written),
       $subject, 'decodes to the subject');
}

done_testing();
