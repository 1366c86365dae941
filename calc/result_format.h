// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a result: general format, 18 significant digits, at least four
// exponent digits, the decimal separator it is given.
//
// The digits are those of the double's exact binary value carried to 18
// places by 80-bit arithmetic, not the correctly rounded ones:
//   k = floor(e * 19728 / 65536) + 1 for the binary exponent e;
//   y = round_even(|v| scaled by 10^(18 - k))   (power_of_ten.h);
//   if y >= 10^18: y = round_even(y / 10), k = k + 1.
// So about one value in forty differs in the 18th digit from the correctly
// rounded digits (77.872168 shows 77,872168000000002).
//
// For every double k is at most one too low (then y >= 10^18 and the one
// division by ten corrects it) or, in exactly two binades, one too high: the
// doubles in [2^-877, 10^-264) and [2^-681, 10^-205) get y < 10^17, so their
// 18 digits begin with '0' and 17 significant digits follow:
//   2^-877 -> "0,99241610332960957E-0264"   (= 9,9241610332960957E-0265)
//   2^-681 -> "0,99671949510975675E-0205"
// The value shown is right; only the layout is unusual.
//
// Layout: fixed for -3 <= X <= 18 (X = k, |v| = 0.d1d2... * 10^X), else
// scientific "d,dddE-0005" / "1E0018". Examples (separator ','):
//   1 -> "1"   -1.5 -> "-1,5"   -0 -> "0"   0.1 -> "0,100000000000000006"
//   1e18 -> "1E0018"   0.0001 -> "0,000100000000000000005"
//   DBL_MAX -> "1,79769313486231571E0308"  DBL_TRUE_MIN -> "4,94065645841246544E-0324"
#pragma once

#include <cstdint>
#include <string>

namespace calc {

// The formatter's digits apart from their presentation.
struct DecimalDigits {
  bool negative = false;        // false for zero and negative zero
  std::string digits;           // '0'..'9', trailing zeros dropped; empty for zero
  int exponent = 0;             // X: |v| = 0.d1d2... * 10^X
};

// Accepts finite doubles only, which is all the arithmetic hands it (a NaN or
// an infinity faults at its store first); anything else throws EInvalidOp
// (errors.h), in every build.
DecimalDigits FloatToDecimal(double value);

// The decimal exponent the formatter starts from (k above), for a double in
// the binade [2^e, 2^(e+1)); e runs from -1074 to 1023, a subnormal counting
// by its leading bit. 19728 / 65536 is a little below log10(2), and the shift
// is arithmetic, so the floor holds for negative e too. With X(v) the X of
// |v| = 0.d1d2... * 10^X, for every such e:
//   X(greatest double of the binade) - 1 <= k <= X(greatest double of the binade)
//   k <= X(2^e) + 1, and k = X(2^e) + 1 only for e = -877 and e = -681
// so one division by ten corrects a low k, and a high one shows as a leading
// zero. The tests check every e.
//   e = 0 -> 1    e = -1 -> 0    e = 59 -> 18    e = -1074 -> -323
constexpr int EstimateDecimalExponent(int e) { return ((e * 19728) >> 16) + 1; }
// Finite doubles only, as FloatToDecimal: anything else throws EInvalidOp.
// The separator is the caller's, as for OperandToNumber.
std::u16string FormatResult(double value, char16_t separator);

}  // namespace calc
