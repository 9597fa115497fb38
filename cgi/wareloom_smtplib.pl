# wareloom_smtplib.pl: order mail through a mail server (Windows servers, where
# it is installed as wareloom_maillib.pl).
package Wareloom::Mail;
use strict;
use warnings;
use IO::Socket::INET;

our $smtp_server = $ENV{WARELOOM_SMTP_SERVER} // 'localhost';

# Sends a plain text mail; true when the server accepted it.
sub send_mail {
    my ($from, $to, $subject, $body) = @_;
    for ($from, $to, $subject) { s/[\r\n]+/ /g }
    my $server = IO::Socket::INET->new(PeerAddr => $smtp_server, PeerPort => 25, Timeout => 30) or return 0;
    my $expect = sub {
        my ($code) = @_;
        my $line = <$server> // '';
        $line = <$server> // '' while $line =~ /^\d{3}-/;
        return $line =~ /^$code/;
    };
    my @steps = (["", 220], ["HELO localhost", 250], ["MAIL FROM:<$from>", 250], ["RCPT TO:<$to>", 250],
                 ["DATA", 354]);
    for my $step (@steps) {
        print $server "$step->[0]\r\n" if length $step->[0];
        return 0 unless $expect->($step->[1]);
    }
    $body =~ s/^\./../mg;
    print $server "To: $to\r\nFrom: $from\r\nSubject: $subject\r\n\r\n$body\r\n.\r\n";
    my $sent = $expect->(250);
    print $server "QUIT\r\n";
    close $server;
    return $sent;
}

1;
