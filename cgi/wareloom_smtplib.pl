# wareloom_smtplib.pl: order mail through a mail server (Windows servers, where
# it is installed as wareloom_maillib.pl).
package Wareloom::Mail;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.
use Net::SMTP;

# The mail server, from the web server's environment; a name that is not a
# plain host (and port) is not used, and in taint mode only a checked one is.
our $smtp_server = 'localhost';
if (($ENV{WARELOOM_SMTP_SERVER} // '') =~ /^([A-Za-z0-9.\-]+(?::\d+)?)\z/) {
    $smtp_server = $1;
}

# The header lines of a plain text mail in UTF-8; nothing when a value holds
# a line break or another control character. The encoded words come from
# wareloom_cgilib.pl, which the main script has loaded.
sub headers {
    my ($from, $to, $subject) = @_;
    for my $value ($from, $to, $subject) {
        return undef unless defined $value && $value !~ /[\x00-\x1f\x7f]/;
    }
    return "To: $to\r\nFrom: $from\r\nSubject: " . Wareloom::CgiLib::encoded_header($subject, "\r\n ")
        . "\r\nMIME-Version: 1.0\r\n"
        . "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n";
}

# Sends a plain text mail; true when the server accepted it.
sub send_mail {
    my ($from, $to, $subject, $body) = @_;
    my $headers = headers($from, $to, $subject) // return 0;
    my $smtp = eval { Net::SMTP->new($smtp_server, Timeout => 30) } or return 0;
    $body =~ s/\r?\n/\r\n/g;
    my $sent = $smtp->mail($from) && $smtp->to($to) && $smtp->data() && $smtp->datasend("$headers\r\n$body\r\n")
        && $smtp->dataend();
    $smtp->quit;
    return $sent ? 1 : 0;
}

1;
