// SPDX-License-Identifier: GPL-3.0-or-later
// a^b's fast steps against the plain x87 step, for any A, any count up to a
// few million and both signs of each.
//
// Checked for each input:
//  - IntegerPower (runs, chains, FMA steps) and IntegerPowerWith(kX87Only)
//    give exactly the plain loop's double, or stop with its fault; the
//    progress hook sees its share of the steps grow from 0 to 1;
//  - from the input's own r, one FmaStep is bit-identical to X87Step (value
//    and fault), the chain's steps (FmaChain) are X87Step's, and a run that
//    TryRun proves lands, within r's binade, where as many X87Steps land
//    (a fixed point being one that X87Step keeps);
//  - no floating-point flag is left behind.
//
// Input (missing bytes read as zero):
//   byte 0      bit 0: A negative; bit 1: the count negative;
//               bits 2-3: how |A| is made from bytes 1-8 (see Magnitude);
//               bits 4-5: the count's range, below 64, 4096, 2^18 or 4000001;
//               bit 6: r kept normal
//   bytes 1-8   |A|'s payload
//   bytes 9-12  the count (little-endian, reduced to its range)
//   bytes 13-20 r's bits (sign cleared)
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/integer_power.h"
#include "calc/integer_power_steps.h"

namespace {

using calc::power::Direction;
using calc::power::Stepper;

constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000u;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// A double or the fault that stopped the computation.
struct Outcome {
  double value = 0;
  const char* fault = nullptr;
  bool operator==(const Outcome& other) const {
    if (fault != nullptr || other.fault != nullptr)
      return fault != nullptr && other.fault != nullptr && std::strcmp(fault, other.fault) == 0;
    return Bits(value) == Bits(other.value);
  }
};

template <class F>
Outcome Catch(F&& f) {
  try {
    return {f(), nullptr};
  } catch (const calc::EOverflow&) {
    return {0, "EOverflow"};
  } catch (const calc::EZeroDivide&) {
    return {0, "EZeroDivide"};
  } catch (const calc::EInvalidOp&) {
    return {0, "EInvalidOp"};
  }
}

std::string Show(const Outcome& o) {
  if (o.fault != nullptr) return o.fault;
  char text[64];
  std::snprintf(text, sizeof text, "%a", o.value);
  return text;
}

struct Case {
  double a = 0;
  std::int32_t count = 0;
  double r = 0;
};

[[noreturn]] void Fail(const char* what, const Case& c, const std::string& detail) {
  std::fprintf(stderr, "MISMATCH: %s\n  a = %a (bits 0x%016llx), count = %d, r = %a\n  %s\n", what,
               c.a, static_cast<unsigned long long>(Bits(c.a)), static_cast<int>(c.count), c.r,
               detail.c_str());
  std::abort();
}

void Expect(const char* what, const Case& c, const Outcome& got, const Outcome& want) {
  if (!(got == want)) Fail(what, c, "got " + Show(got) + ", the x87 steps give " + Show(want));
}

std::uint64_t Little(const std::uint8_t* bytes, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | bytes[i];
  return v;
}

// |A| from the payload p, by mode:
//   0  p's bits as they are: any double, subnormals, infinities and NaNs too;
//   1  near 1, where runs and chains pay: 1 + d*2^-52 or 1 - d*2^-53 (bit
//      57), d = 1 + p mod 2^w with w = p's top six bits mod 44 (within 2^-9);
//   2  any significand between 2^-14 and 2^15, the multiplying chain's range;
//   3  a significand near 1 (as mode 1) in any binade (p's bits 46-56), so
//      that the sequence crosses binades, meets the subnormals or overflows.
double Magnitude(int mode, std::uint64_t p) {
  const int width = static_cast<int>((p >> 58) % 44);
  const std::uint64_t d = 1 + (p & ((std::uint64_t{1} << width) - 1));
  const bool above = (p >> 57) & 1;
  const double near_one = above ? 1 + static_cast<double>(d) * 0x1p-52 : 1 - static_cast<double>(d) * 0x1p-53;
  switch (mode) {
    case 0:
      return std::fabs(FromBits(p));
    case 1:
      return near_one;
    case 2:
      return FromBits(((1023 - 14 + (p >> 52) % 29) << 52) | (p & kFractionMask));
    default: {
      const std::uint64_t field = ((p >> 46) & 0x7FF) % 2047;  // 0: the subnormals
      return FromBits((field << 52) | (Bits(near_one) & kFractionMask));
    }
  }
}

Case Decode(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[21] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const int flags = bytes[0];
  Case c;
  c.a = Magnitude((flags >> 2) & 3, Little(bytes + 1, 8));
  if (flags & 1) c.a = -c.a;
  static constexpr std::uint32_t kRanges[4] = {64, 4096, 1u << 18, 4000001};
  const std::uint32_t n = static_cast<std::uint32_t>(Little(bytes + 9, 4)) % kRanges[(flags >> 4) & 3];
  c.count = (flags & 2) ? -static_cast<std::int32_t>(n) : static_cast<std::int32_t>(n);
  std::uint64_t r_bits = Little(bytes + 13, 8) & ~(std::uint64_t{1} << 63);
  if ((flags & 64) && ((r_bits >> 52) == 0 || (r_bits >> 52) == 0x7FF)) r_bits = (r_bits & kFractionMask) | kOneBits;
  c.r = FromBits(r_bits);
  return c;
}

// Asked every 2^20 steps: the share done only grows, within [0, 1].
class Monotone : public calc::PowerProgress {
 public:
  explicit Monotone(const Case& c) : case_(c) {}
  bool Continue(double done) override {
    if (!(done >= last_ && done <= 1))
      Fail("progress went backwards or beyond the whole", case_,
           std::to_string(last_) + " then " + std::to_string(done));
    last_ = done;
    return true;
  }

 private:
  const Case& case_;
  double last_ = 0;
};

void CheckFlagsClear(const char* after, const Case& c) {
  if (calc::PendingFault() != calc::Fault::kNone) Fail("a floating-point flag was left behind", c, after);
}

// The whole a^b, every way, against the plain loop.
void CheckPower(const Case& c) {
  const Outcome plain = Catch([&] { return calc::IntegerPowerPlain(c.a, c.count); });
  CheckFlagsClear("the plain loop", c);
  Monotone progress(c);
  Expect("IntegerPower differs from the plain loop", c,
         Catch([&] { return calc::IntegerPower(c.a, c.count, &progress); }), plain);
  CheckFlagsClear("IntegerPower", c);
  Expect("the x87-only stepper differs from the plain loop", c,
         Catch([&] {
           return calc::power::IntegerPowerWith(c.a, c.count, nullptr, calc::power::Steps::kX87Only);
         }),
         plain);
  CheckFlagsClear("the x87-only stepper", c);
}

// Steps from the input's r, each against X87Step.
void CheckSteps(const Case& c) {
  if (!std::isfinite(c.a)) return;  // never stepped by the magnitude walk
  const Stepper s(std::fabs(c.a), c.count < 0 ? Direction::kDivide : Direction::kMultiply);
  const std::uint64_t limit = c.count < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(c.count))
                                          : static_cast<std::uint64_t>(c.count);
  const auto x87_steps = [&](double from, std::uint64_t steps) {
    return Catch([&] {
      double x = from;
      for (std::uint64_t i = 0; i < steps; ++i) x = calc::power::X87Step(s, x);
      return x;
    });
  };

  if (calc::power::FastStepsAvailable()) {
    Expect("FmaStep differs from X87Step", c, Catch([&] { return calc::power::FmaStep(s, c.r); }),
           x87_steps(c.r, 1));
    CheckFlagsClear("FmaStep", c);
    if (s.chains && std::isfinite(c.r) && c.r > 0) {
      double r = c.r;
      double previous = r;
      const std::uint64_t taken = calc::power::FmaChain(s, r, limit < 4096 ? limit : 4096, previous);
      if (taken > 0) {
        Expect("FmaChain's steps differ from X87Step's", c, Outcome{r, nullptr}, x87_steps(c.r, taken));
        Expect("FmaChain's previous value differs from X87Step's", c, Outcome{previous, nullptr},
               x87_steps(c.r, taken - 1));
      }
      CheckFlagsClear("FmaChain", c);
    }
  }

  const calc::power::Run run = calc::power::TryRun(s, c.r, limit);
  if (run.steps > limit || run.steps > s.longest_run)
    Fail("TryRun went beyond its limit or its longest run", c,
         std::to_string(run.steps) + " steps, limit " + std::to_string(limit) + ", longest " +
             std::to_string(s.longest_run));
  if (run.fixed) {
    Expect("TryRun's fixed point moves under X87Step", c, Outcome{c.r, nullptr}, x87_steps(c.r, 1));
  } else if (run.steps > 0) {
    Expect("TryRun's run ends elsewhere than X87Step's", c, Outcome{run.value, nullptr},
           x87_steps(c.r, run.steps));
    if (Bits(run.value) >> 52 != Bits(c.r) >> 52)
      Fail("TryRun's run left r's binade", c, Show(Outcome{run.value, nullptr}));
  }
  CheckFlagsClear("TryRun", c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = Decode(data, size);
  calc::ResetFloatingPointEnvironment();
  CheckPower(c);
  CheckSteps(c);
  return 0;
}
