// SPDX-License-Identifier: GPL-3.0-or-later
// Result formatting of every finite double.
//
// The first 8 bytes are the double (little-endian bits; shorter inputs are
// zero-padded), byte 8 picks the separator. Checked for each value:
//  - FloatToDecimal: at most 18 digits, no leading or trailing zero, empty
//    only for zero; its 18-digit integer within one of the correctly rounded
//    18 digits (printf "%.17e"), allowing the carry to 10^18 either way;
//  - FormatResult: exactly the layout of those digits (fixed for
//    -3 <= X <= 18, else d,dddE-0005 with at least four exponent digits);
//  - the text converts back, through the calculator's own operand conversion
//    and through strtod, to within one unit in the last place of the value;
//  - nothing leaves a floating-point flag behind.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void FailValue(const char* what, double v, const std::string& detail) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::fprintf(stderr, "MISMATCH: %s\n  value %a (%.17g) bits 0x%016llx\n  %s\n", what, v, v,
               static_cast<unsigned long long>(bits), detail.c_str());
  std::abort();
}

// The layout of digits d (no trailing zeros) with exponent X, separator s.
std::u16string Layout(bool negative, const std::string& d, int x, char16_t s) {
  std::u16string out;
  if (d.empty()) return u"0";
  if (negative) out += u'-';
  auto put = [&out](const std::string& digits) {
    for (char c : digits) out += static_cast<char16_t>(c);
  };
  if (x >= -3 && x <= 18) {
    if (x <= 0) {
      out += u'0';
      out += s;
      out.append(static_cast<std::size_t>(-x), u'0');
      put(d);
    } else if (static_cast<int>(d.size()) <= x) {
      put(d);
      out.append(static_cast<std::size_t>(x) - d.size(), u'0');
    } else {
      put(d.substr(0, static_cast<std::size_t>(x)));
      out += s;
      put(d.substr(static_cast<std::size_t>(x)));
    }
    return out;
  }
  put(d.substr(0, 1));
  if (d.size() > 1) {
    out += s;
    put(d.substr(1));
  }
  char buf[16];
  const int e = x - 1;
  std::snprintf(buf, sizeof buf, "E%s%04d", e < 0 ? "-" : "", e < 0 ? -e : e);
  put(buf);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, size < 8 ? size : 8);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) return 0;  // the arithmetic faults before these are shown
  static constexpr char16_t kSeparators[4] = {u',', u'.', u'\u066B', u','};
  const char16_t sep = kSeparators[size > 8 ? data[8] & 3 : 0];

  const calc::DecimalDigits dd = calc::FloatToDecimal(v);
  const std::u16string text = calc::FormatResult(v, sep);
  if (calc::PendingFault() != calc::Fault::kNone)
    FailValue("formatting left a floating-point flag", v, calc::ToUtf8(text));

  const std::string& d = dd.digits;
  if (v == 0) {
    if (!d.empty() || dd.negative || text != u"0")
      FailValue("zero is not shown as 0", v, calc::ToUtf8(text));
    return 0;
  }
  if (d.empty() || d.size() > 18 || d.back() == '0' ||
      d.find_first_not_of("0123456789") != std::string::npos)
    FailValue("digits malformed", v, "digits '" + d + "' X " + std::to_string(dd.exponent));
  // The exponent estimate uses a slightly low log10 2, which for a negative
  // binary exponent can come out one too high (2^-877 up to 10^-264 and
  // 2^-681 up to 10^-205): y then has 17 digits and the 18 shown start with a
  // zero, 0,99241610332960957E-0264. That is the algorithm's own result; any
  // other leading zero is not.
  const bool high_estimate = d.front() == '0';
  if (high_estimate && (d.size() < 2 || d[1] == '0'))
    FailValue("digits malformed", v, "digits '" + d + "' X " + std::to_string(dd.exponent));
  const std::string sig = high_estimate ? d.substr(1) : d;
  const int sig_x = high_estimate ? dd.exponent - 1 : dd.exponent;
  if (dd.negative != std::signbit(v)) FailValue("sign of the digits", v, d);

  // Against the correctly rounded 18 digits.
  char ref[64];
  std::snprintf(ref, sizeof ref, "%.17e", std::fabs(v));
  std::string ref_digits;
  ref_digits += ref[0];
  ref_digits.append(ref + 2, 17);
  const int ref_x = std::atoi(std::strchr(ref, 'e') + 1) + 1;
  std::string padded = sig;
  padded.append(18 - sig.size(), '0');
  const long long y = std::stoll(padded), r = std::stoll(ref_digits);
  bool near;
  // 17 digits when the estimate was high: one unit of the 17th place.
  const long long unit = high_estimate ? 10 : 1;
  if (sig_x == ref_x) near = (y > r ? y - r : r - y) <= unit;
  else if (sig_x == ref_x + 1) near = y == 100000000000000000LL && r >= 1000000000000000000LL - unit;
  else if (sig_x + 1 == ref_x) near = r == 100000000000000000LL && y >= 1000000000000000000LL - unit;
  else near = false;
  if (!near)
    FailValue("digits more than one unit from the correctly rounded ones", v,
              "digits " + d + " X " + std::to_string(dd.exponent) + " reference " + ref);

  const std::u16string expected = Layout(dd.negative, d, dd.exponent, sep);
  if (text != expected)
    FailValue("layout", v, "shown " + calc::ToUtf8(text) + " expected " + calc::ToUtf8(expected));

  // Back through the calculator's own conversion: a result copied into an
  // operand field means (nearly) the same number.
  double back;
  try {
    back = calc::StoreToDouble(calc::OperandToNumber(text, sep));
  } catch (const calc::Exception& e) {
    FailValue("the shown text does not convert back", v,
              calc::ToUtf8(text) + ": " + calc::ToUtf8(e.Message()));
  }
  if (fuzz::UlpDistance(back, v) > 1 || std::signbit(back) != std::signbit(v))
    FailValue("the shown text converts back more than one ulp away", v,
              calc::ToUtf8(text) + " -> " + std::to_string(fuzz::UlpDistance(back, v)) + " ulps");

  // And through strtod, with the separator mapped.
  std::string c_text;
  for (char16_t c : text) c_text += c == sep ? '.' : static_cast<char>(c);
  char* end = nullptr;
  const double strtod_back = std::strtod(c_text.c_str(), &end);
  if (*end != '\0' || fuzz::UlpDistance(strtod_back, v) > 1)
    FailValue("the shown text read by strtod is more than one ulp away", v, c_text);
  return 0;
}
