// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling an extended value by a power of ten, with at most three rounded
// factors, each the 80-bit value NEAREST to its power of ten:
//   10^(|n| mod 32), then 10^(32 * ((|n| div 32) mod 16)), then
//   10^(512 * (|n| div 512)), each skipped when it is 1,
// multiplied for n > 0 and divided for n < 0, in that order, each operation
// rounded to the 64-bit significand. A division needing a third factor beyond
// 10^4608 (|n| >= 5120) gives 0 with the value's sign. A multiplication that
// far (never needed: texts reach 10^4999, doubles 10^341) applies 10^4608
// again until the power is used up. The factor tables are generated exactly
// (tools/gen_pow10_tables.py) into pow10_tables.inc.
//
// Three roundings of three factors each within half a unit: the result is
// within three units in the last place of the exact scaled value.
//
// The operand conversion and the result formatting share this scaling, so the
// value shown for a text and the text shown for a value follow the same steps.
#pragma once

namespace calc {

long double ScaleByPowerOfTen(long double value, int n);

// The table entries themselves, for the tests: 10^k for k in 0..31,
// 10^(32j) for j in 0..15, 10^(512i) for i in 0..9.
long double PowerOfTenSmall(int k);
long double PowerOfTenMedium(int j);
long double PowerOfTenLarge(int i);

}  // namespace calc
