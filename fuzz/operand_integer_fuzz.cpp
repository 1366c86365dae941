// SPDX-License-Identifier: GPL-3.0-or-later
// Operand to integer against an independent reading of the integer grammar.
//
// For every text the engine's acceptance and value agree with the reader
// below (spaces, one sign, decimal digits in the 32-bit range, or a "$", "x",
// "X", "0x", "0X" prefix and at most 8 significant hexadecimal digits read as
// a signed 32-bit pattern; nothing after, not even a space), the error quotes
// the text, and no floating-point flag is left behind.
//
// The a^b count passes through both conversions, so on every text the number
// conversion accepts, the integer conversion must accept exactly the plain
// decimal texts in range, with their value.
#include <cstdint>
#include <optional>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/operand_conversion.h"
#include "fuzz_support.h"

namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// nullopt: rejected. A hexadecimal prefix with no digit after it is left to
// the engine (reported as "unsure").
struct Expected {
  bool unsure = false;
  std::optional<std::int32_t> value;
};

Expected ReadInteger(std::u16string_view t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';

  std::size_t prefix = 0;
  if (i < n && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) prefix = 1;
  else if (i + 1 < n && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) prefix = 2;

  if (prefix) {
    i += prefix;
    if (i == n) return {true, std::nullopt};
    std::uint64_t pattern = 0;
    int significant = 0;
    for (; i < n; ++i) {
      const int h = HexValue(t[i]);
      if (h < 0) return {};
      if (pattern != 0 || h != 0) ++significant;
      if (significant > 8) return {};
      pattern = pattern * 16 + static_cast<unsigned>(h);
    }
    std::uint32_t bits = static_cast<std::uint32_t>(pattern);
    if (negative) bits = 0u - bits;
    return {false, static_cast<std::int32_t>(bits)};
  }

  if (i == n) return {};
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    if (!fuzz::IsDigit(t[i])) return {};
    magnitude = magnitude * 10 + (t[i] - u'0');
    if (magnitude > 2147483648LL) return {};
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return {};
  return {false, static_cast<std::int32_t>(value)};
}

std::string Show(const std::optional<std::int32_t>& v) {
  return v ? std::to_string(*v) : std::string("rejected");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FieldInput in = fuzz::DecodeFieldInput(data, size);
  const std::u16string& text = in.text;

  std::optional<std::int32_t> actual;
  try {
    actual = calc::OperandToInteger(text);
  } catch (const calc::EConvertError& e) {
    const std::u16string expected = u"'" + text + u"' is not a valid integer value";
    if (e.Message() != expected)
      fuzz::Fail("integer message does not quote the text", text, in.separator,
                 calc::ToUtf8(e.Message()).substr(0, 300));
  }
  if (calc::PendingFault() != calc::Fault::kNone)
    fuzz::Fail("integer conversion left a floating-point flag", text, in.separator, "");

  const Expected expected = ReadInteger(text);
  if (!expected.unsure && actual != expected.value)
    fuzz::Fail("integer conversion differs from the reader", text, in.separator,
               "engine " + Show(actual) + " reader " + Show(expected.value));

  // The texts a^b's count really meets: those the number conversion accepts.
  bool number_ok = true;
  try {
    (void)calc::OperandToNumber(text, in.separator);
  } catch (const calc::EConvertError&) {
    number_ok = false;
  }
  if (number_ok) {
    fuzz::NumberText parsed;
    if (!fuzz::ReadNumberText(text, in.separator, &parsed))
      fuzz::Fail("number conversion accepted a text outside its grammar", text, in.separator,
                 "");
    // Plain decimal: no separator, no exponent, no trailing space.
    const bool plain = text.find(in.separator) == std::u16string::npos &&
                       text.find_first_of(u"eE") == std::u16string::npos &&
                       !text.empty() && text.back() != u' ';
    if (!plain && actual)
      fuzz::Fail("integer conversion accepted a non-plain number text", text, in.separator,
                 Show(actual));
    if (plain && parsed.significant <= 10) {
      const std::string digits = parsed.int_digits;
      const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
      const long long value = parsed.negative ? -magnitude : magnitude;
      const bool in_range = value >= INT32_MIN && value <= INT32_MAX;
      if (in_range != actual.has_value() || (in_range && *actual != value))
        fuzz::Fail("integer conversion disagrees on a plain decimal text", text, in.separator,
                   "engine " + Show(actual) + " expected " + std::to_string(value));
    }
    if (plain && parsed.significant > 10 && actual)
      fuzz::Fail("integer conversion accepted more than ten significant digits", text,
                 in.separator, Show(actual));
  }
  return 0;
}
