// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions of an operand field's text.
//
// Operand to number accepts, as a whole text:
//   spaces (U+0020 only), at most one sign, a mantissa of digits with at most
//   one decimal separator (at least one digit or the separator), an optional
//   exponent "E"/"e" with an optional sign and optional digits (read while the
//   value so far is below 500, so at most 4999), then spaces.
// Its value: every mantissa digit accumulated by M := M * 10 + digit in 80-bit
// arithmetic (each operation rounded), then M scaled by
// 10^(exponent - fraction digits) (power_of_ten.h), then negated for "-"
// ("-0" gives negative zero). Extended overflow makes the text invalid;
// underflow gives zero. The result is extended: the caller stores it as a
// double, which raises "Floating point overflow" beyond the double range.
//   With ',' as separator:  "12,5" -> 12.5   "," -> 0   "-," -> -0
//                           " 1,5E2 " -> 150  "1E" -> 1
//   rejected: "1.5" "" "-" "E5" "1,2,3" "3-" "5+3" "+-5" "1 000" "1e5000"
//             "1E4999" (beyond 80 bits), "\t5", "5\u00A0" (not blanks)
// Fraction zeros are mantissa digits too: "1," followed by 5000 zeros
// overflows the accumulation and is rejected, while "0,000...1" with any
// number of zeros gives 0 once the division passes 10^5120. Texts of any
// length are read in one pass.
//
// Operand to integer accepts spaces, at most one sign, then decimal digits in
// -2147483648..2147483647, or "$", "x", "X", "0x", "0X" and at most 8
// significant hexadecimal digits read as a signed 32-bit pattern; nothing may
// follow, not even a space.
//
// Both throw EConvertError quoting the whole text, and neither leaves a
// floating-point flag behind.
#pragma once

#include <cstdint>
#include <string_view>

namespace calc {

// The separator is the caller's: the window reads the process-wide one
// (decimal_separator.h) when an operation starts, and an operation on
// another thread is handed that one.
long double OperandToNumber(std::u16string_view text, char16_t separator);
std::int32_t OperandToInteger(std::u16string_view text);

}  // namespace calc
