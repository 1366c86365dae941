// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/result_format.h"

#include <cmath>
#include <cstdint>

#include "calc/errors.h"
#include "calc/fpu.h"  // BiasedExponent
#include "calc/power_of_ten.h"

namespace calc {

namespace {

constexpr int kDigits = 18;
constexpr long double kTenToTheDigits = 1e18L;  // exact in 80 bits
constexpr int kExponentBias = 16383;

// frndint: to an integer by the current rounding, nearest with ties to even.
// It replaces st(0) in place; volatile because it reads the rounding control,
// which the compiler does not see, so it stays after the fldcw that set it.
long double RoundToInteger(long double x) {
  long double result;
  asm volatile("frndint" : "=t"(result) : "0"(x));
  return result;
}

static_assert(EstimateDecimalExponent(0) == 1 && EstimateDecimalExponent(-1) == 0);
static_assert(EstimateDecimalExponent(59) == 18 && EstimateDecimalExponent(-1074) == -323);

void AppendDigits(std::u16string& text, const std::string& digits, std::size_t from,
                  std::size_t to) {
  for (std::size_t i = from; i < to; ++i) text += static_cast<char16_t>(digits[i]);
}

}  // namespace

DecimalDigits FloatToDecimal(double value) {
  // The arithmetic faults at the store before a NaN or an infinity could be
  // shown; anything else refused here, before the integer conversion below.
  if (!std::isfinite(value)) throw EInvalidOp();
  DecimalDigits result;
  if (value == 0) return result;  // 0 and -0 alike

  // No guard is needed: a finite double scaled towards 10^17..10^18 can only
  // be inexact, never overflow, underflow or be invalid (the tests check that
  // no fault is left for every binade).
  const long double v = value;  // exact
  result.negative = v < 0;
  const long double magnitude = result.negative ? -v : v;
  const int e = BiasedExponent(magnitude) - kExponentBias;
  int k = EstimateDecimalExponent(e);

  long double y = RoundToInteger(ScaleByPowerOfTen(magnitude, kDigits - k));
  if (y >= kTenToTheDigits) {
    const long double tenth = y / 10.0L;
    y = RoundToInteger(tenth);
    ++k;
  }

  // y < 10^18 < 2^63: an exact integer conversion.
  auto integer = static_cast<std::uint64_t>(y);
  char buffer[kDigits];
  for (int i = kDigits - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  }
  int length = kDigits;
  while (length > 0 && buffer[length - 1] == '0') --length;
  result.digits.assign(buffer, static_cast<std::size_t>(length));
  result.exponent = k;
  return result;
}

std::u16string FormatResult(double value, char16_t separator) {
  // The one place the separator is written.
  const auto append_separator = [separator](std::u16string& text) { text += separator; };
  const DecimalDigits d = FloatToDecimal(value);
  if (d.digits.empty()) return u"0";

  std::u16string text;
  text.reserve(32);
  if (d.negative) text += u'-';
  const int x = d.exponent;
  const std::size_t count = d.digits.size();
  if (x >= -3 && x <= kDigits) {
    if (x <= 0) {
      text += u'0';
      append_separator(text);
      text.append(static_cast<std::size_t>(-x), u'0');
      AppendDigits(text, d.digits, 0, count);
    } else {
      const auto whole = static_cast<std::size_t>(x);
      AppendDigits(text, d.digits, 0, whole < count ? whole : count);
      if (whole > count) text.append(whole - count, u'0');
      if (count > whole) {
        append_separator(text);
        AppendDigits(text, d.digits, whole, count);
      }
    }
    return text;
  }

  AppendDigits(text, d.digits, 0, 1);
  if (count > 1) {
    append_separator(text);
    AppendDigits(text, d.digits, 1, count);
  }
  text += u'E';
  int shown = x - 1;
  if (shown < 0) {
    text += u'-';
    shown = -shown;
  }
  char exponent[8];
  int n = 0;
  do {
    exponent[n++] = static_cast<char>('0' + shown % 10);
    shown /= 10;
  } while (shown != 0);
  while (n < 4) exponent[n++] = '0';
  while (n > 0) text += static_cast<char16_t>(exponent[--n]);
  return text;
}

}  // namespace calc
