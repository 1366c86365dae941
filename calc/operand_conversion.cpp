// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/operand_conversion.h"

#include <cmath>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/power_of_ten.h"

namespace calc {

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The value of a hexadecimal digit, or -1.
constexpr int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A forward reader over the text; every test of a character goes through
// Peek, so any code unit outside the grammar (tab, no-break space, full-width
// digit, lone surrogate) simply fails to match.
class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  // The next code unit and the one after it, or U+0000 past the end (which no
  // rule accepts, so the end needs no test of its own).
  char16_t Peek() const { return AtEnd() ? u'\0' : text_[pos_]; }
  char16_t PeekNext() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : u'\0'; }
  void Skip(std::size_t count) { pos_ += count; }
  bool Take(char16_t c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool TakeDigit(int& digit) {
    if (AtEnd() || !IsDigit(text_[pos_])) return false;
    digit = text_[pos_++] - u'0';
    return true;
  }
  void SkipSpaces() {
    while (Take(u' ')) {
    }
  }

 private:
  std::u16string_view text_;
  std::size_t pos_ = 0;
};

// The parsed text, or false when it does not match the grammar.
struct NumberText {
  bool negative = false;
  long double mantissa = 0;  // every mantissa digit, accumulated in 80 bits
  long fraction_digits = 0;
  int exponent = 0;          // 0..4999 with its sign applied
};

bool ParseNumber(std::u16string_view text, char16_t separator, NumberText& out) {
  Reader in(text);
  in.SkipSpaces();
  if (in.Take(u'-')) {
    out.negative = true;
  } else {
    in.Take(u'+');
  }

  bool mantissa_seen = false;
  long double m = 0;
  int digit;
  while (in.TakeDigit(digit)) {
    // Two x87 operations, each rounded: the product, then the sum.
    const long double product = m * 10.0L;
    m = product + static_cast<long double>(digit);
    mantissa_seen = true;
  }
  if (in.Take(separator)) {
    mantissa_seen = true;
    while (in.TakeDigit(digit)) {
      const long double product = m * 10.0L;
      m = product + static_cast<long double>(digit);
      ++out.fraction_digits;
    }
  }
  if (!mantissa_seen) return false;
  out.mantissa = m;

  if (in.Take(u'E') || in.Take(u'e')) {
    bool exponent_negative = false;
    if (in.Take(u'-')) {
      exponent_negative = true;
    } else {
      in.Take(u'+');
    }
    int exponent = 0;
    // Digits are taken only while the exponent is below 500; one left over
    // fails the end-of-text test below.
    while (exponent < 500 && in.TakeDigit(digit)) exponent = exponent * 10 + digit;
    out.exponent = exponent_negative ? -exponent : exponent;
  }

  in.SkipSpaces();
  return in.AtEnd();
}

}  // namespace

long double OperandToNumber(std::u16string_view text, char16_t separator) {
  // The conversion may overflow internally; the caller must see no flag of it.
  const FpuEnvironmentGuard guard;
  NumberText parsed;
  if (!ParseNumber(text, separator, parsed)) throw InvalidFloatText(text);
  // An infinite mantissa stays infinite, and the scaling only grows or only
  // shrinks, so checking before and after covers every intermediate value.
  if (std::isinf(parsed.mantissa)) throw InvalidFloatText(text);
  // The power is clamped far beyond the point where a division gives 0, so a
  // text of any length cannot wrap it around.
  long power = parsed.exponent - parsed.fraction_digits;
  if (power < -100000) power = -100000;
  long double value = ScaleByPowerOfTen(parsed.mantissa, static_cast<int>(power));
  if (std::isinf(value)) throw InvalidFloatText(text);
  return parsed.negative ? -value : value;
}

std::int32_t OperandToInteger(std::u16string_view text) {
  Reader in(text);
  in.SkipSpaces();
  bool negative = false;
  if (in.Take(u'-')) {
    negative = true;
  } else {
    in.Take(u'+');
  }

  std::uint32_t bits = 0;
  bool hexadecimal = in.Take(u'$') || in.Take(u'x') || in.Take(u'X');
  if (!hexadecimal && in.Peek() == u'0' && (in.PeekNext() == u'x' || in.PeekNext() == u'X')) {
    in.Skip(2);
    hexadecimal = true;
  }
  if (hexadecimal) {
    int significant = 0;
    bool any = false;
    for (int value; (value = HexDigit(in.Peek())) >= 0; in.Skip(1)) {
      any = true;
      if (significant == 0 && value == 0) continue;  // leading zeros do not count
      if (++significant > 8) throw InvalidIntegerText(text);
      bits = bits << 4 | static_cast<std::uint32_t>(value);
    }
    if (!any || !in.AtEnd()) throw InvalidIntegerText(text);
  } else {
    // Exact range check: the magnitude may reach 2^31 only with a minus sign.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t magnitude = 0;
    bool any = false;
    int digit;
    while (in.TakeDigit(digit)) {
      any = true;
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
      if (magnitude > limit) throw InvalidIntegerText(text);
    }
    if (!any || !in.AtEnd()) throw InvalidIntegerText(text);
    bits = static_cast<std::uint32_t>(magnitude);
  }
  // Two's complement: "-$80000000" and "-2147483648" both give the smallest.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace calc
