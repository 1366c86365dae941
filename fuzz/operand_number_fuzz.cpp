// SPDX-License-Identifier: GPL-3.0-or-later
// Operand to number against an independent grammar reader and strtod.
//
// For every text:
//  - the engine accepts it exactly when the grammar does, except that a text
//    whose value lies beyond the 80-bit range is rejected;
//  - no floating-point flag is left behind, and the error quotes the text;
//  - an accepted text stored as a double is within one unit in the last place
//    of the correctly rounded value (strtod), with the sign of the text; the
//    bound widens only for mantissas of hundreds of digits, whose 80-bit
//    accumulation rounds at every digit;
//  - beyond the double range the store raises "Floating point overflow" and
//    nothing else.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/operand_conversion.h"
#include "fuzz_support.h"

namespace {

std::string Hex(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FieldInput in = fuzz::DecodeFieldInput(data, size);
  const std::u16string& text = in.text;

  fuzz::NumberText parsed;
  const bool grammar = fuzz::ReadNumberText(text, in.separator, &parsed);

  long double value = 0;
  bool accepted = true;
  try {
    value = calc::OperandToNumber(text, in.separator);
  } catch (const calc::EConvertError& e) {
    accepted = false;
    const std::u16string expected =
        u"'" + text + u"' is not a valid floating point value";
    if (e.Message() != expected)
      fuzz::Fail("conversion message does not quote the text", text, in.separator,
                 calc::ToUtf8(e.Message()).substr(0, 300));
  }
  if (calc::PendingFault() != calc::Fault::kNone)
    fuzz::Fail("conversion left a floating-point flag", text, in.separator,
               accepted ? "accepted" : "rejected");

  if (accepted && !grammar)
    fuzz::Fail("accepted a text outside the grammar", text, in.separator, "");
  if (!grammar) return 0;

  // |value| lies in [10^(lo), 10^(lo + 1)) with lo = significant - 1 + scale.
  const long long lo = parsed.significant - 1LL + parsed.scale;
  if (!accepted) {
    // Only an 80-bit overflow may reject a grammatical text: the mantissa
    // integer or the scaled value reaching about 1.19e4932.
    if (parsed.significant == 0 || (parsed.significant < 4932 && lo + 1 < 4932))
      fuzz::Fail("rejected a grammatical text within range", text, in.separator,
                 "plain " + fuzz::PlainText(parsed).substr(0, 200));
    return 0;
  }
  if (parsed.significant >= 4934 || (parsed.significant > 0 && lo >= 4933))
    fuzz::Fail("accepted a text beyond the 80-bit range", text, in.separator, "");

  double stored;
  try {
    stored = calc::StoreToDouble(value);
  } catch (const calc::EOverflow&) {
    stored = parsed.negative ? -HUGE_VAL : HUGE_VAL;
  } catch (const calc::Exception& e) {
    fuzz::Fail("storing the value raised a fault other than overflow", text, in.separator,
               calc::ToUtf8(e.Message()));
  }

  const std::string plain = fuzz::PlainText(parsed);
  errno = 0;
  char* end = nullptr;
  const double reference = std::strtod(plain.c_str(), &end);
  if (end != plain.c_str() + plain.size())
    fuzz::Fail("strtod did not read the plain text", text, in.separator, plain);

  if (std::signbit(stored) != parsed.negative)
    fuzz::Fail("sign differs from the text", text, in.separator,
               "stored " + Hex(stored) + " reference " + Hex(reference));

  // A power of ten needing a third factor beyond 10^4608 divides to 0; only
  // texts with thousands of fraction digits get there.
  if (parsed.scale <= -5120) {
    if (stored != 0)
      fuzz::Fail("a division by 10^5120 or more did not give 0", text, in.separator,
                 Hex(stored));
    return 0;
  }

  // Each mantissa digit costs up to two 80-bit roundings (times ten, plus the
  // digit), the scaling up to six half-units more: with at most 507
  // significant digits the 80-bit value is within half a double ulp, so the
  // double is within one ulp of the correctly rounded one.
  const std::uint64_t allowed = 1 + (2ULL * parsed.significant + 8) / 1024;
  const std::uint64_t distance = fuzz::UlpDistance(stored, reference);
  if (distance > allowed)
    fuzz::Fail("value differs from the correctly rounded one", text, in.separator,
               "stored " + Hex(stored) + " reference " + Hex(reference) + " ulps " +
                   std::to_string(distance) + " allowed " + std::to_string(allowed) +
                   " plain " + plain.substr(0, 200));
  return 0;
}
