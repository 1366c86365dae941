// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the fuzz targets: turning the fuzzer's bytes into a field
// text and a decimal separator, an independent reading of the operand grammar,
// and distances between doubles in units in the last place.
//
// The grammar reader here is deliberately written apart from the engine's: it
// is the oracle the engine's acceptance is compared with, and it also builds
// the plain C text that strtod (correctly rounded) reads as the same number.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/errors.h"

namespace fuzz {

// Byte 0 chooses the separator and how the rest is read:
//   bits 0-1: 0 or 3 ',', 1 '.', 2 U+066B (the Arabic decimal separator);
//   bit 2: the rest is raw UTF-16LE code units (so unpaired surrogates and
//          any BMP character appear), otherwise it is UTF-8.
struct FieldInput {
  char16_t separator = u',';
  std::u16string text;
};

inline FieldInput DecodeFieldInput(const std::uint8_t* data, std::size_t size) {
  FieldInput in;
  if (size == 0) return in;
  static constexpr char16_t kSeparators[4] = {u',', u'.', u'\u066B', u','};
  in.separator = kSeparators[data[0] & 3];
  const auto* rest = data + 1;
  const std::size_t n = size - 1;
  if (data[0] & 4) {
    in.text.reserve(n / 2);
    for (std::size_t i = 0; i + 1 < n; i += 2)
      in.text.push_back(static_cast<char16_t>(rest[i] | (rest[i + 1] << 8)));
  } else {
    in.text = calc::FromUtf8(std::string_view(reinterpret_cast<const char*>(rest), n));
  }
  return in;
}

// The operand-to-number grammar, read independently.
struct NumberText {
  bool negative = false;
  std::string int_digits;
  std::string frac_digits;
  bool exponent_negative = false;
  int exponent = 0;            // value of the exponent digits (0..4999)
  std::string exponent_digits; // as written
  // Digits of the accumulated mantissa from its first non-zero digit on.
  int significant = 0;
  // The power of ten the mantissa integer is scaled by.
  int scale = 0;
};

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline bool ReadNumberText(std::u16string_view t, char16_t sep, NumberText* out) {
  NumberText r;
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == u' ') ++i;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) r.negative = t[i++] == u'-';
  bool separator = false;
  while (i < n && IsDigit(t[i])) r.int_digits.push_back(static_cast<char>(t[i++]));
  if (i < n && t[i] == sep) {
    separator = true;
    ++i;
    while (i < n && IsDigit(t[i])) r.frac_digits.push_back(static_cast<char>(t[i++]));
  }
  if (r.int_digits.empty() && r.frac_digits.empty() && !separator) return false;
  if (i < n && (t[i] == u'E' || t[i] == u'e')) {
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) r.exponent_negative = t[i++] == u'-';
    // Digits are read only while the value so far is below 500; one left
    // over makes the text invalid below, since it is neither space nor end.
    while (i < n && IsDigit(t[i]) && r.exponent < 500) {
      r.exponent = r.exponent * 10 + (t[i] - u'0');
      r.exponent_digits.push_back(static_cast<char>(t[i++]));
    }
  }
  while (i < n && t[i] == u' ') ++i;
  if (i != n) return false;

  const std::string all = r.int_digits + r.frac_digits;
  const auto first = all.find_first_not_of('0');
  r.significant = first == std::string::npos ? 0 : static_cast<int>(all.size() - first);
  r.scale = (r.exponent_negative ? -r.exponent : r.exponent) -
            static_cast<int>(r.frac_digits.size());
  if (out) *out = std::move(r);
  return true;
}

// The same number as a C text strtod reads in full.
inline std::string PlainText(const NumberText& r) {
  std::string s = r.negative ? "-" : "";
  s += r.int_digits.empty() ? "0" : r.int_digits;
  s += '.';
  s += r.frac_digits.empty() ? "0" : r.frac_digits;
  s += r.exponent_negative ? "e-" : "e";
  s += r.exponent_digits.empty() ? "0" : r.exponent_digits;
  return s;
}

// Doubles ordered as integers: adjacent doubles differ by one, +0 and -0 are
// both 0, and the infinities sit one step beyond the largest finite values.
inline std::int64_t OrderedBits(double d) {
  std::int64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits < 0 ? -(bits & INT64_MAX) : bits;
}

inline std::uint64_t UlpDistance(double a, double b) {
  const std::int64_t x = OrderedBits(a), y = OrderedBits(b);
  return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
               : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

// A printable rendering of a field text for failure reports: the UTF-8 text
// (truncated) and its code units in hex, so the input can be rebuilt.
inline std::string Describe(std::u16string_view text) {
  std::string s = "\"" + calc::ToUtf8(text.substr(0, 200)) + "\"";
  if (text.size() > 200) s += "... (" + std::to_string(text.size()) + " units)";
  s += " units:";
  char buf[8];
  for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
    std::snprintf(buf, sizeof buf, " %04X", static_cast<unsigned>(text[i]));
    s += buf;
  }
  return s;
}

[[noreturn]] inline void Fail(const char* what, std::u16string_view text, char16_t sep,
                              const std::string& detail) {
  std::fprintf(stderr, "MISMATCH: %s\n  text %s\n  separator U+%04X\n  %s\n", what,
               Describe(text).c_str(), static_cast<unsigned>(sep), detail.c_str());
  std::abort();
}

}  // namespace fuzz
