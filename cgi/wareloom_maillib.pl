# wareloom_maillib.pl: order mail through the server's sendmail program (Unix
# servers). Windows servers get the SMTP library under this name instead.
package Wareloom::Mail;
use strict;
use warnings;

our $sendmail_path = "<-- Sendmail Path -->";

# Sends a plain text mail; true when the mail program took it.
sub send_mail {
    my ($from, $to, $subject, $body) = @_;
    for ($from, $to, $subject) { s/[\r\n]+/ /g }
    open(my $mail, '|-', $sendmail_path, '-t', '-oi') or return 0;
    print $mail "To: $to\nFrom: $from\nSubject: $subject\n\n$body\n";
    return close $mail;
}

1;
