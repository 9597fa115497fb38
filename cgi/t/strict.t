#!/usr/bin/perl
# Every order script file compiles under "use strict" and "use warnings" and in
# taint mode, though the scripts load neither module at run time.
use strict;
use warnings;
use FindBin qw($Bin);
use File::Temp qw(tempdir);
use Test::More;

# A test that hangs fails.
alarm 120;

require "$Bin/store_fixture.pl";

my $store = StoreFixture::make_store();
my $checked = tempdir(CLEANUP => 1);
# The files as the generator leaves them on a server, markers filled in.
for my $name (qw(wareloom.cgi wareloom_cgilib.pl wareloom_html_lib.pl wareloom_order_lib.pl wareloom_search.pl
                 wareloom_maillib.pl wareloom_smtplib.pl wareloom.setup)) {
    my $text = StoreFixture::read_file("$store->{cgi}/$name") // StoreFixture::read_file("$Bin/../$name");
    my ($first) = $text =~ /\A(#![^\n]*\n)/;
    $text =~ s/\A#![^\n]*\n//;
    StoreFixture::write_file("$checked/$name", "use strict;\nuse warnings;\n$text");
    my $output = `$^X -T -c $checked/$name 2>&1`;
    is($?, 0, "$name compiles under strict") or diag $output;
    # Compiled alone, a name the other files share is seen once.
    unlike($output =~ s/^Name "[^"]+" used only once: possible typo.*\n//mgr, qr/^(?!.*syntax OK).+/m,
           "$name: no warning") or diag $output;
}

done_testing();
