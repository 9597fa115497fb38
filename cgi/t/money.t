#!/usr/bin/perl
# Money, shipping, sales tax and totals of the order scripts.
use strict;
use warnings;
use FindBin qw($Bin);
use Test::More;

# A test that hangs (a lock never released, a child that never ends) fails.
alarm 120;

require "$Bin/../wareloom_cgilib.pl";
require "$Bin/../wareloom_order_lib.pl";

# Decimal texts in cents, rounded half up to the cent.
for my $case (['19.95', 1995], ['0', 0], ['-2.5', -250], ['1000.5', 100050], ['3', 300], ['.5', 50],
              ['0.005', 1], ['0.0049', 0], ['-0.005', -1], ['2,5', 250], ['12.345', 1235],
              ['0.125', 13], ['1.005', 101], ['-0.125', -13], ['2.675', 268], ['1.015', 102], ['0.285', 29],
              ['8.345', 835], ['-1.005', -101], ['1234567.895', 123456790], ['0.1249999', 12],
              ['abc', undef], ['', undef], ['1.2.3', undef], ['1e3', undef], ['-', undef]) {
    is(Wareloom::Order::cents($case->[0]), $case->[1], "cents of '$case->[0]'");
}

# Both placements of the currency symbol.
for my $case (
    # cents      symbol  placement  text
    [0,          '$',    'front',   '$0.00'],
    [1995,       '$',    'front',   '$19.95'],
    [123456789,  '$',    'front',   '$1,234,567.89'],
    [100000,     "\xc2\xa3", 'back', "1,000.00 \xc2\xa3"],
    [-505,       'EUR',  'back',    '-5.05 EUR'],
    [99999,      '$',    '',        '$999.99'],
    [-125,       '$',    'front',   '-$1.25'],
    [-123456,    '$',    'front',   '-$1,234.56'],
) {
    my ($cents, $symbol, $placement, $expected) = @$case;
    is(Wareloom::Order::money({money_symbol => $symbol, money_symbol_placement => $placement}, $cents), $expected,
       "$cents cents, symbol $placement");
}

# Option differences, one form everywhere.
for my $case (
    # cents   symbol  placement  text
    [1000,    '$',    'front',   '(+$10.00)'],
    [-125,    '$',    'front',   '(-$1.25)'],
    [1000,    'EUR',  'back',    '(+10.00 EUR)'],
    [-125,    'EUR',  'back',    '(-1.25 EUR)'],
    [100050,  '$',    'front',   '(+$1,000.50)'],
) {
    my ($cents, $symbol, $placement, $expected) = @$case;
    my $setup = {money_symbol => $symbol, money_symbol_placement => $placement};
    is(Wareloom::Order::difference_text($setup, $cents), $expected, "difference of $cents cents, symbol $placement");
    is(Wareloom::Order::order_summary($setup, [{name => 'Kite', sku => '', quantity => 1, unit => 0, total => 0,
                                                option_texts => [['Size', 'L', $cents]]}],
                                      {count => 1, subtotal => 0, total => 0}) =~ /^  Size: L (.*)$/m ? $1 : undef,
       $expected, "the mail writes the difference of $cents cents alike");
}

# Shipping: which range and which charge.
my @by_price = ('0-50|||4.95', '50.01-100|||7.5', '100.01-500|||10%');
my @by_units = ('|1-4||2.95', '|5-9||5', '|10-20||1.5%');
my @by_weight = ('||0-2.5|3.25', '||3-10|8', '||10-50|12.75');
for my $case (
    # entries       subtotal units weight  charge  what
    [\@by_price,    0,       1,    '0',    495,    'price: the first range starts at 0'],
    [\@by_price,    5000,    1,    '0',    495,    'price: on the upper boundary'],
    [\@by_price,    5001,    1,    '0',    750,    'price: on the lower boundary of the next'],
    [\@by_price,    10000,   1,    '0',    750,    'price: end of the second range'],
    [\@by_price,    10001,   1,    '0',    1000,   'price: percentage, 10% of 100.01 rounded half up'],
    [\@by_price,    10005,   1,    '0',    1001,   'price: percentage 10.005 rounds up'],
    [\@by_price,    99999,   1,    '0',    10000,  'price: above the last range keeps its percentage'],
    [\@by_units,    1000,    0,    '0',    0,      'units: below the first range costs nothing'],
    [\@by_units,    1000,    4,    '0',    295,    'units: cents of a units charge are kept'],
    [\@by_units,    1000,    5,    '0',    500,    'units: next range'],
    [\@by_units,    2000,    20,   '0',    30,     'units: percentage of the subtotal'],
    [\@by_units,    2000,    21,   '0',    30,     'units: above the last range'],
    [\@by_weight,   1000,    1,    '2.5',  325,    'weight: on the boundary'],
    [\@by_weight,   1000,    1,    '2.75', 325,    'weight: in the gap takes the range below'],
    [\@by_weight,   1000,    1,    '10',   800,    'weight: a shared boundary belongs to the first range'],
    [\@by_weight,   1000,    1,    '10.001', 1275, 'weight: just above it'],
    [\@by_weight,   1000,    1,    '80',   1275,   'weight: above the last range'],
    [[],            1000,    1,    '1',    0,      'no ranges'],
    [['junk', '1-2|||x'], 1000, 1, '1',    0,      'entries that cannot be read'],
) {
    my ($entries, $subtotal, $units, $weight, $expected, $what) = @$case;
    is(Wareloom::Order::shipping($entries, $subtotal, $units, $weight), $expected, $what);
}

# Sales tax locations: letter case and blanks around the entry do not count.
for my $case (['MI', 1], ['mi', 1], [' Michigan ', 1], ['MICH', 1], ['Mi ch', 0], ['Ohio', 0], ['', 0],
              [undef, 0], ['M', 0]) {
    is(Wareloom::Order::taxed_location(['MI', 'Michigan', 'Mich'], $case->[0]), $case->[1],
       'tax location ' . ($case->[0] // 'undef'));
}

# Totals: tax on the subtotal only, rounded half up to the cent.
my %setup = (enable_shipping => 1, shipping => ['0-100|||5', '100.01-100000|||10%'], enable_sales_tax => 1,
             sales_tax_field => '02_state', tax_locations => ['MI', 'Michigan'], sales_tax_percentage => '0.0825');
my @lines = ({quantity => 2, total => 2000, weight => '1.25'}, {quantity => 1, total => 1990, weight => '0'});
for my $case (
    # setup changes                         state       shipping tax  total
    [{},                                    'mi',       500,     329, 4819],   # 39.90 * 8.25% = 3.29175
    [{},                                    'Ohio',     500,     0,   4490],
    [{sales_tax_percentage => '0.06'},      'MICHIGAN', 500,     239, 4729],   # 2.394
    [{sales_tax_percentage => '0.0626566'}, 'MI',       500,     250, 4740],   # 2.49999834
    [{sales_tax_percentage => '0,0825'},    'MI',       500,     329, 4819],   # written in a comma locale
    [{enable_shipping => 0},                'MI',       0,       329, 4319],
    [{enable_sales_tax => 0},               'MI',       500,     0,   4490],
    [{sales_tax_field => ''},               'MI',       500,     0,   4490],
) {
    my ($changes, $state, $shipping, $tax, $total) = @$case;
    my $totals = Wareloom::Order::totals({%setup, %$changes}, \@lines, {'02_state' => $state});
    is_deeply([@$totals{qw(count subtotal shipping tax total)}], [3, 3990, $shipping, $tax, $total],
              "totals with state $state and " . join(',', %$changes));
}
is(Wareloom::Order::totals({}, \@lines, {})->{weight}, '2.50', 'the order weight');
is(Wareloom::Order::cents_times(50, '0.05'), 3, 'half a cent of tax rounds up');
is(Wareloom::Order::cents_times(49, '0.05'), 2, 'less than half a cent rounds down');

done_testing();
