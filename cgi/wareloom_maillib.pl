# wareloom_maillib.pl: order mail through the server's sendmail program (Unix
# servers). Windows servers get the SMTP library under this name instead.
package Wareloom::Mail;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

our $sendmail_path = "<-- Sendmail Path -->";

# The header lines of a plain text mail in UTF-8; nothing when a value holds
# a line break or another control character. The encoded words come from
# wareloom_cgilib.pl, which the main script has loaded.
sub headers {
    my ($from, $to, $subject) = @_;
    for my $value ($from, $to, $subject) {
        return undef unless defined $value && $value !~ /[\x00-\x1f\x7f]/;
    }
    return "To: $to\nFrom: $from\nSubject: " . Wareloom::CgiLib::encoded_header($subject, "\n ")
        . "\nMIME-Version: 1.0\n"
        . "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";
}

# Sends a plain text mail; true when the mail program took it. The program is
# started with a list of arguments, never through a shell, and reads the
# recipients from the header ("-t"); a line of one full stop does not end the
# mail ("-oi").
sub send_mail {
    my ($from, $to, $subject, $body) = @_;
    my $headers = headers($from, $to, $subject) // return 0;
    my ($program) = $sendmail_path =~ /^([^\x00-\x1f]+)\z/ or return 0;
    # A mail program that ends before it has read the mail must not end this
    # script with it: the failed write is told by close instead.
    local $SIG{PIPE} = 'IGNORE';
    my $pid = open(my $mail, '|-') // return 0;
    if (!$pid) {
        exec { $program } $program, '-t', '-oi' or exit 127;
    }
    binmode $mail;
    print $mail "$headers\n$body\n";
    return close $mail;
}

1;
