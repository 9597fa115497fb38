# wareloom_maillib.pl: order mail through the server's sendmail program (Unix
# servers). Windows servers get the SMTP library under this name instead.
package Wareloom::Mail;
# Written to compile under "use strict", which the tests check (t/strict.t);
# the scripts do not load it, as it costs a tenth of an add to the cart.

our $sendmail_path = "<-- Sendmail Path -->";

# A header value as RFC 2047 encoded words when it holds anything but
# printable ASCII (a store name in another alphabet): mail programs take only
# ASCII in headers. Each word holds whole UTF-8 characters.
sub encoded_header {
    my ($value) = @_;
    return $value unless $value =~ /[^\x20-\x7e]/;
    require MIME::Base64;
    my @words;
    while (length $value) {
        my $take = length($value) < 45 ? length($value) : 45;
        # A continuation byte is not cut from the character it belongs to.
        $take-- while $take < length($value) && $take > 1 && substr($value, $take, 1) =~ /[\x80-\xbf]/;
        push @words, '=?UTF-8?B?' . MIME::Base64::encode_base64(substr($value, 0, $take, ''), '') . '?=';
    }
    return join "\n ", @words;
}

# The header lines of a plain text mail in UTF-8; nothing when a value holds
# a line break or another control character.
sub headers {
    my ($from, $to, $subject) = @_;
    for my $value ($from, $to, $subject) {
        return undef unless defined $value && $value !~ /[\x00-\x1f\x7f]/;
    }
    return "To: $to\nFrom: $from\nSubject: " . encoded_header($subject) . "\nMIME-Version: 1.0\n"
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
