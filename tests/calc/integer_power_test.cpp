// SPDX-License-Identifier: GPL-3.0-or-later
// a^b: every shortcut of IntegerPower against the plain x87 step loop, bit
// for bit (value or fault). The plain loop is the oracle wherever it runs in
// reasonable time; the longest counts are checked against closed forms that
// follow from integer reasoning about the steps.
#include "calc/integer_power.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/integer_power_steps.h"

namespace calc {
namespace {

using power::Direction;
using power::Stepper;
using power::Steps;

constexpr std::uint64_t kSeed = 20240611;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// A value or the fault that ended the computation.
struct Outcome {
  double value = 0;
  const char* fault = nullptr;
  bool operator==(const Outcome& other) const {
    if (fault != nullptr || other.fault != nullptr) return fault == other.fault;
    return Bits(value) == Bits(other.value);
  }
};

std::string Show(const Outcome& o) {
  if (o.fault != nullptr) return o.fault;
  char text[64];
  std::snprintf(text, sizeof text, "%a", o.value);
  return text;
}
std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << Show(o); }

constexpr const char* kOverflow = "EOverflow";
constexpr const char* kZeroDivide = "EZeroDivide";
constexpr const char* kInvalid = "EInvalidOp";

template <class F>
Outcome Catch(F&& f) {
  try {
    return {f(), nullptr};
  } catch (const EOverflow&) {
    return {0, kOverflow};
  } catch (const EZeroDivide&) {
    return {0, kZeroDivide};
  } catch (const EInvalidOp&) {
    return {0, kInvalid};
  }
}

Outcome Value(double v) { return {v, nullptr}; }
Outcome Raises(const char* f) { return {0, f}; }

std::string Case(double a, std::int64_t count) {
  char text[96];
  std::snprintf(text, sizeof text, "a = %a, count = %lld (seed %llu)", a, static_cast<long long>(count),
                static_cast<unsigned long long>(kSeed));
  return text;
}

class IntegerPowerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFloatingPointEnvironment(); }
  void TearDown() override { ResetFloatingPointEnvironment(); }
};

// Random operands. Near 1 at every distance 2^-1 .. 2^-53, any magnitude,
// subnormal, huge; either sign.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}
  std::uint64_t Next() { return random_(); }
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  double Fraction() { return static_cast<double>(random_() >> 11) * 0x1p-53; }

  double NearOne() {
    const int distance = 1 + static_cast<int>(Below(53));
    const double offset = std::ldexp(1 + Fraction(), -distance);
    return (random_() & 1) ? 1 + offset : 1 - offset / 2;
  }
  double AnyMagnitude() {
    const std::uint64_t field = 1 + Below(2046);
    return FromBits((field << 52) | (random_() >> 12));
  }
  double Subnormal() { return FromBits(1 + (random_() >> 12) % ((std::uint64_t{1} << 52) - 1)); }
  double A() {
    double a;
    switch (Below(10)) {
      case 0: a = AnyMagnitude(); break;
      case 1: a = Subnormal(); break;
      case 2: a = FromBits(Bits(1.0) + Below(8) - 4); break;  // a few units from 1
      default: a = NearOne(); break;
    }
    return (random_() & 3) == 0 ? -a : a;
  }
  // Any double r > 0 the sequence can reach, subnormals included.
  double R() {
    switch (Below(8)) {
      case 0: return Subnormal();
      case 1: return FromBits((std::uint64_t{1 + Below(30)} << 52) | (random_() >> 12));     // near 2^-1022
      case 2: return FromBits((std::uint64_t{2046 - Below(30)} << 52) | (random_() >> 12));  // near DBL_MAX
      default: return AnyMagnitude();
    }
  }

 private:
  std::mt19937_64 random_;
};

// ---------------------------------------------------------------------------
// Whole results

TEST_F(IntegerPowerTest, CornerTable) {
  struct Row {
    const char* why;
    double a;
    std::int32_t count;
    Outcome expected;
  };
  const double kMinNormal = DBL_MIN;
  const Row rows[] = {
      {"two cubed", 2, 3, Value(8)},
      {"count zero", 5, 0, Value(1)},
      {"count zero of zero", 0, 0, Value(1)},
      {"count zero of a huge value", DBL_MAX, 0, Value(1)},
      {"negative base, odd count", -2, 3, Value(-8)},
      {"negative base, even count", -2, 4, Value(16)},
      {"negative zero, odd count", -0.0, 3, Value(-0.0)},
      {"negative zero, even count", -0.0, 2, Value(0.0)},
      {"last finite power of two", 2, 1023, Value(0x1p1023)},
      {"overflow at the 1024th step", 2, 1024, Raises(kOverflow)},
      {"overflow long before the count ends", 2, 100000, Raises(kOverflow)},
      {"negative base overflows too", -2, 1025, Raises(kOverflow)},
      {"largest double squared", DBL_MAX, 2, Raises(kOverflow)},
      {"smallest subnormal", 0.5, 1074, Value(0x1p-1074)},
      {"half the smallest subnormal rounds to even zero", 0.5, 1075, Value(0)},
      {"underflow keeps the sign", -0.5, 1075, Value(-0.0)},
      {"subnormal squared underflows", 0x1p-1070, 2, Value(0)},
      {"smallest normal, once", kMinNormal, 1, Value(kMinNormal)},
      {"negative count divides", 2, -3, Value(0.125)},
      {"negative count of one half", 0.5, -1023, Value(0x1p1023)},
      {"negative count overflows", 0.5, -1024, Raises(kOverflow)},
      {"division by zero at the first step", 0, -1, Raises(kZeroDivide)},
      {"division by negative zero", -0.0, -5, Raises(kZeroDivide)},
      {"division underflows quietly", 2, -1075, Value(0)},
      {"division by a subnormal overflows", 0x1p-1074, -1, Raises(kOverflow)},
      {"minus one, odd", -1, 2147483647, Value(-1)},
      {"minus one, largest negative count", -1, std::numeric_limits<std::int32_t>::min(), Value(1)},
      {"two, largest negative count underflows", 2, std::numeric_limits<std::int32_t>::min(), Value(0)},
      {"minus two, largest negative count (even)", -2, std::numeric_limits<std::int32_t>::min(), Value(0)},
      {"one half, largest negative count", 0.5, std::numeric_limits<std::int32_t>::min(), Raises(kOverflow)},
      {"zero, largest count", 0, 2147483647, Value(0)},
      {"negative zero, largest count (odd)", -0.0, 2147483647, Value(-0.0)},
      {"infinity stays", HUGE_VAL, 2147483647, Value(HUGE_VAL)},
      {"minus infinity alternates", -HUGE_VAL, 2147483647, Value(-HUGE_VAL)},
      {"minus infinity, even", -HUGE_VAL, 2147483646, Value(HUGE_VAL)},
      {"dividing by infinity gives zero", HUGE_VAL, -7, Value(0)},
      {"dividing by minus infinity, odd", -HUGE_VAL, -7, Value(-0.0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.why) + ": " + Case(row.a, row.count));
    EXPECT_EQ(Catch([&] { return IntegerPower(row.a, row.count); }), row.expected);
    EXPECT_EQ(Catch([&] { return power::IntegerPowerWith(row.a, row.count, nullptr, Steps::kX87Only); }),
              row.expected);
    if (row.count > -3000 && row.count < 3000) {
      EXPECT_EQ(Catch([&] { return IntegerPowerPlain(row.a, row.count); }), row.expected);
    }
  }
}

TEST_F(IntegerPowerTest, NaNPropagatesAsThePlainLoopDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double a : {nan, -nan}) {
    for (const std::int32_t count : {1, 2, 3, 7, -1, -4}) {
      SCOPED_TRACE(Case(a, count));
      EXPECT_EQ(Catch([&] { return IntegerPower(a, count); }), Catch([&] { return IntegerPowerPlain(a, count); }));
    }
  }
}

TEST_F(IntegerPowerTest, RandomOperandsMatchThePlainLoop) {
  Operands random(kSeed);
  std::uint64_t plain_steps = 0;
  int cases = 0;
  // About 10^8 plain steps in all.
  while (plain_steps < 100'000'000) {
    const double a = random.A();
    std::int64_t count;
    switch (random.Below(16)) {
      case 0: count = static_cast<std::int64_t>(random.Below(3'000'000)); break;
      case 1: case 2: count = static_cast<std::int64_t>(random.Below(200'000)); break;
      case 3: case 4: case 5: count = static_cast<std::int64_t>(random.Below(10'000)); break;
      default: count = static_cast<std::int64_t>(random.Below(300)); break;
    }
    if (random.Next() & 1) count = -count;
    const auto n = static_cast<std::int32_t>(count);
    SCOPED_TRACE(Case(a, n));
    const Outcome plain = Catch([&] { return IntegerPowerPlain(a, n); });
    ASSERT_EQ(Catch([&] { return IntegerPower(a, n); }), plain);
    if (std::abs(count) < 20'000) {
      ASSERT_EQ(Catch([&] { return power::IntegerPowerWith(a, n, nullptr, Steps::kX87Only); }), plain);
    }
    plain_steps += static_cast<std::uint64_t>(std::abs(count)) + 1;
    ++cases;
  }
  std::printf("%d random powers, %llu plain steps\n", cases, static_cast<unsigned long long>(plain_steps));
}

// Near 1 at each distance, the counts long enough for runs, their ends and
// the stretches between them; 2^-22 and thereabouts is where no run lasts.
TEST_F(IntegerPowerTest, EveryDistanceFromOneMatchesThePlainLoop) {
  Operands random(kSeed + 1);
  for (int distance = 10; distance <= 53; ++distance) {
    for (int variant = 0; variant < 4; ++variant) {
      double a = std::ldexp(1 + random.Fraction(), -distance);
      a = (variant & 1) ? 1 + a : 1 - a / 2;
      if (variant & 2) a = -a;
      const auto count = static_cast<std::int32_t>(200'000 + random.Below(400'000));
      for (const std::int32_t n : {count, -count}) {
        SCOPED_TRACE(Case(a, n));
        ASSERT_EQ(Catch([&] { return IntegerPower(a, n); }), Catch([&] { return IntegerPowerPlain(a, n); }));
      }
    }
  }
}

// From 1 a sequence reaches the far ends of the range only after very many
// steps; these start there directly by taking A itself far from 1, so that
// the subnormal range, the fixed points inside it and the top binade are all
// met by counts the plain loop can run.
TEST_F(IntegerPowerTest, SubnormalTailsAndOverflowMatchThePlainLoop) {
  Operands random(kSeed + 2);
  for (int i = 0; i < 400; ++i) {
    // Shrinking by factors 2^-1 .. 2^-30 from 1 reaches the subnormals
    // quickly; growing likewise reaches the top binade and overflows.
    const double a = std::ldexp(1 + random.Fraction(), -1 - static_cast<int>(random.Below(30)));
    const auto count = static_cast<std::int32_t>(random.Below(4000));
    for (const double base : {a, 1 / a, -a}) {
      for (const std::int32_t n : {count, -count}) {
        SCOPED_TRACE(Case(base, n));
        ASSERT_EQ(Catch([&] { return IntegerPower(base, n); }), Catch([&] { return IntegerPowerPlain(base, n); }));
      }
    }
  }
  // Near 1 the subnormal tail is long: 1 - 2^-d reaches the subnormals after
  // about 708 * 2^d steps and then creeps down to a fixed point where r*2^-d
  // is below half the smallest subnormal; 1 + 2^-d reaches the top binade
  // after about 709 * 2^d steps and overflows. Counts end anywhere in there.
  for (int d = 6; d <= 10; ++d) {
    for (int variant = 0; variant < 4; ++variant) {
      const double offset = std::ldexp(1 + random.Fraction(), -d);
      const double a = (variant & 1) ? 1 + offset : 1 - offset;
      const auto reach = static_cast<std::uint64_t>(std::ldexp(690.0, d));
      const auto count = static_cast<std::int32_t>(reach + random.Below(reach / 10));
      // Multiplying by 1 - 2^-d and dividing by 1 + 2^-d both shrink.
      for (const std::int32_t n : {count, -count}) {
        SCOPED_TRACE(Case(a, n));
        ASSERT_EQ(Catch([&] { return IntegerPower(a, n); }), Catch([&] { return IntegerPowerPlain(a, n); }));
        ASSERT_EQ(Catch([&] { return IntegerPower(-a, n); }), Catch([&] { return IntegerPowerPlain(-a, n); }));
      }
    }
  }
}

// b within 2^-20 of 1 (where runs are tried) reaches the subnormals or the
// top binade from 1 only after some 10^9 steps; Advance starts the sequence
// just before, and the plain steps from there are the oracle.
TEST_F(IntegerPowerTest, NearOneSequencesMeetTheEndsOfTheRangeAsThePlainSteps) {
  Operands random(kSeed + 6);
  struct Row {
    const char* why;
    double b;
    Direction direction;
    double start;
    std::uint64_t count;
  };
  const double slow = 1 - 0x1.3p-21;  // no run lasts
  const double inverse = 1 + 0x1.3p-21;
  const double tiny = 1 - 0x1p-53 * 4097;  // long runs
  const Row rows[] = {
      // About 4.3e7 steps from 1.5 * 2^-1019 to the fixed point near 2^-1054.
      {"into the subnormals and down to their fixed point", slow, Direction::kMultiply, 0x1.8p-1019, 46'000'000},
      {"dividing into the subnormals", inverse, Direction::kDivide, 0x1.8p-1019, 46'000'000},
      {"through the top binade to overflow", inverse, Direction::kMultiply, 0x1.8p1019, 10'000'000},
      {"dividing to overflow", slow, Direction::kDivide, 0x1.8p1019, 10'000'000},
      // Runs of about 2048 units a step to 2^-1022, then the subnormals.
      {"runs to the lowest normal binade's bottom and below", tiny, Direction::kMultiply, 0x1.000004p-1022,
       3'000'000},
      // Runs of about 8194 units a step to 2^1024, and the overflow.
      {"runs through the top binade to overflow", 1 + 0x1p-52 * 4097, Direction::kMultiply, 0x1.fffffp1023,
       3'000'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Stepper s(row.b, row.direction);
    EXPECT_TRUE(s.runs);
    const std::uint64_t count = row.count - random.Below(row.count / 10);
    const Outcome fast = Catch([&] { return power::Advance(s, row.start, count, nullptr, Steps::kFastest); });
    const Outcome x87_steps = Catch([&] { return power::Advance(s, row.start, count, nullptr, Steps::kX87Only); });
    const Outcome plain = Catch([&] {
      double r = row.start;
      for (std::uint64_t i = 0; i < count; ++i) r = power::X87Step(s, r);
      return r;
    });
    EXPECT_EQ(fast, plain) << count;
    EXPECT_EQ(x87_steps, plain) << count;
  }
}

// 0,9999999999999999 and 1,0000000000000002 move r by one unit a step for
// about 2^52 steps: in the binade [1/2, 1) A = 1 - 2^-53 takes M to M - 1
// (the exact product is M - M*2^-53 with M*2^-53 in (1/2, 1), so both
// roundings land on M - 1 while M*2^-53 stays more than 2^-12 above 1/2);
// A = 1 + 2^-52 in [1, 2) takes M to M + 1 while M*2^-52 stays below 3/2 -
// 2^-12. More generally A = 1 - k*2^-53 gives 1 - n*k*2^-53 while n*k^2 <
// 2^52 - 2^41, and A = 1 + k*2^-52 gives 1 + n*k*2^-52 while n*k^2 < 2^51 -
// 2^40. Dividing by 1 + k*2^-52 gives 1 - n*k*2^-52 likewise while 4*n*k^2 <
// 2^52 - 2^41.
TEST_F(IntegerPowerTest, LongestCountsFollowTheClosedForms) {
  EXPECT_EQ(std::strtod("0.9999999999999999", nullptr), 1 - 0x1p-53);
  EXPECT_EQ(std::strtod("1.0000000000000002", nullptr), 1 + 0x1p-52);
  struct Row {
    double a;
    std::int32_t count;
    double expected;  // for a count n: the closed form with n
  };
  const std::int64_t n = 2147483647;
  const auto closed = [](double unit, std::int64_t k, std::int64_t steps) {
    return 1 + static_cast<double>(k * steps) * unit;  // exact: k*steps < 2^53
  };
  std::vector<Row> rows;
  for (const std::int64_t k : {1, 2, 3, 5, 64, 511}) {
    const double below = 1 - static_cast<double>(k) * 0x1p-53;
    const double above = 1 + static_cast<double>(k) * 0x1p-52;
    rows.push_back({below, 2147483647, closed(-0x1p-53, k, n)});
    rows.push_back({above, 2147483647, closed(0x1p-52, k, n)});
    rows.push_back({above, -2147483647, closed(-0x1p-52, k, n)});
    rows.push_back({-below, 2147483647, -closed(-0x1p-53, k, n)});
    rows.push_back({-above, 2147483647, -closed(0x1p-52, k, n)});
    rows.push_back({-above, std::numeric_limits<std::int32_t>::min(), closed(-0x1p-52, k, n + 1)});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(Case(row.a, row.count));
    EXPECT_EQ(Catch([&] { return IntegerPower(row.a, row.count); }), Value(row.expected));
    EXPECT_EQ(Catch([&] { return power::IntegerPowerWith(row.a, row.count, nullptr, Steps::kX87Only); }),
              Value(row.expected));
  }
  // The closed forms themselves, against the plain loop: over a prefix, and
  // one plain step at the far end of each run.
  for (const std::int64_t k : {1, 5, 511}) {
    const double below = 1 - static_cast<double>(k) * 0x1p-53;
    const double above = 1 + static_cast<double>(k) * 0x1p-52;
    const std::int32_t prefix = 1 << 20;
    SCOPED_TRACE(k);
    EXPECT_EQ(IntegerPowerPlain(below, prefix), closed(-0x1p-53, k, prefix));
    EXPECT_EQ(IntegerPowerPlain(above, prefix), closed(0x1p-52, k, prefix));
    EXPECT_EQ(IntegerPowerPlain(above, -prefix), closed(-0x1p-52, k, prefix));
    EXPECT_EQ(StoreToDouble(static_cast<long double>(below) * closed(-0x1p-53, k, n - 1)), closed(-0x1p-53, k, n));
    EXPECT_EQ(StoreToDouble(static_cast<long double>(above) * closed(0x1p-52, k, n - 1)), closed(0x1p-52, k, n));
    EXPECT_EQ(StoreToDouble(closed(-0x1p-52, k, n) / static_cast<long double>(above)), closed(-0x1p-52, k, n + 1));
  }
}

// 1 - 2^-53 ends its run near M = 2^52 + 2^41 in [1/2, 1): there the exact
// product lies within 2^-12 units of the midpoint below M, round64 lands on
// the midpoint, and an even M stays put. The fixed point, by the plain step:
TEST_F(IntegerPowerTest, FixedPointAfterTheLongRun) {
  const double a = 1 - 0x1p-53;
  const double result = IntegerPower(a, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(result, 1 - 2147483647 * 0x1p-53);
  // Where the run of -1 per step must end, a value the loop would reach
  // after about 2^52 steps: fixed, and one unit above it odd and moving.
  const double fixed = (0x1p52 + 0x1p41) * 0x1p-53;
  EXPECT_EQ(StoreToDouble(static_cast<long double>(a) * fixed), fixed);
  const Stepper s(a, Direction::kMultiply);
  const power::Run run = power::TryRun(s, fixed, 1000);
  EXPECT_EQ(run.steps, 0u);
  EXPECT_FALSE(run.fixed);  // not provable by a run: the midpoint rule decides
  // Starting there, IntegerPower sees the fixed point as the plain loop does.
  EXPECT_EQ(power::FmaStep(s, fixed), fixed);
}

// ---------------------------------------------------------------------------
// The pieces

// The fast step against the x87 step on random and crafted operands; the
// crafted ones put round64 of the product right on a 53-bit midpoint, or just
// beside it, at the tie of the 64-bit rounding itself.
TEST_F(IntegerPowerTest, FastStepMatchesTheX87Step) {
  if (!power::FastStepsAvailable()) GTEST_SKIP() << "no FMA";
  Operands random(kSeed + 3);
  int corrected[2] = {0, 0};
  const auto check = [&](double b, double r, Direction direction) {
    const Stepper s(b, direction);
    const Outcome fast = Catch([&] { return power::FmaStep(s, r); });
    const Outcome x87 = Catch([&] { return power::X87Step(s, r); });
    // Count the midpoint corrections of the SSE path (well inside the range,
    // where the x87 step does not take over).
    const auto inside = [](double x) { return std::fabs(x) >= 0x1p-1000 && std::fabs(x) <= 0x1p1000; };
    if (fast.fault == nullptr && inside(r) && inside(fast.value)) {
      const double sse = direction == Direction::kMultiply ? b * r : r / b;
      if (Bits(sse) != Bits(fast.value)) ++corrected[static_cast<int>(direction)];
    }
    return fast == x87 ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "b = " << Show(Value(b)) << ", r = " << Show(Value(r))
                                                       << (direction == Direction::kMultiply ? " *" : " /")
                                                       << ": fast " << fast << ", x87 " << x87;
  };
  for (int i = 0; i < 1'000'000; ++i) {
    const double b = (i % 4 == 0) ? std::fabs(random.A()) : random.NearOne();
    const double r = (i % 2 == 0) ? random.R() : random.NearOne();
    ASSERT_TRUE(check(b, r, Direction::kMultiply)) << "seed " << kSeed;
    ASSERT_TRUE(check(b, r, Direction::kDivide)) << "seed " << kSeed;
  }
  // b = 1 + j*2^-52 and x = M*2^-52 with M*j = 2^51 + t (mod 2^52): the
  // product is M + q + 1/2 + t*2^-52 units, so round64 snaps to the midpoint
  // for |t| <= 2^40 (at |t| = 2^40 by the tie to the even midpoint) and not
  // beyond. Scaled by powers of two over the whole normal range, and down to
  // where the x87 step takes over.
  const std::int64_t ts[] = {0, 1, -1, (1ll << 40) - 1, 1ll << 40, (1ll << 40) + 1, -(1ll << 40) + 1, -(1ll << 40),
                             -(1ll << 40) - 1, 1ll << 45};
  const std::uint64_t mod = std::uint64_t{1} << 52;
  int crafted = 0;
  for (int i = 0; i < 20'000; ++i) {
    const std::uint64_t j = (random.Next() % (std::uint64_t{1} << (1 + random.Below(40)))) | 1;
    // j's inverse modulo 2^52 by Newton's iteration.
    std::uint64_t inverse = j;
    for (int step = 0; step < 6; ++step) inverse *= 2 - j * inverse;
    const std::int64_t t = ts[random.Below(std::size(ts))];
    const std::uint64_t m = ((((std::uint64_t{1} << 51) + static_cast<std::uint64_t>(t)) * inverse) % mod) + mod;
    const double b = 1 + static_cast<double>(j) * 0x1p-52;
    const int e = static_cast<int>(random.Below(2098)) - 1074;
    const double r = std::ldexp(static_cast<double>(m) * 0x1p-52, e);
    ASSERT_TRUE(check(b, r, Direction::kMultiply)) << "t = " << t << ", seed " << kSeed;
    ++crafted;
  }
  std::printf("%d crafted midpoints; corrected steps: %d multiply, %d divide\n", crafted, corrected[0], corrected[1]);
  EXPECT_GT(corrected[0], 2000);
  EXPECT_GT(corrected[1], 100);
}

// A chain keeps only steps that the x87 takes the same way: from anywhere in
// the range, from right above the subnormals and below the top binade (where
// chains must stop), for a few steps and for thousands (where midpoints, wrong
// quotient guesses and binade crossings come up inside the chain).
TEST_F(IntegerPowerTest, ChainStepsMatchTheX87Steps) {
  if (!power::FastStepsAvailable()) GTEST_SKIP() << "no FMA";
  Operands random(kSeed + 4);
  std::uint64_t kept_total = 0;
  int stopped_early = 0;
  for (int i = 0; i < 40'000; ++i) {
    const Direction direction = (i & 1) ? Direction::kDivide : Direction::kMultiply;
    double b = random.NearOne();
    if (i % 8 == 0) b = std::ldexp(1 + random.Fraction(), static_cast<int>(random.Below(28)) - 14);
    const Stepper s(b, direction);
    if (!s.chains) continue;
    double r = random.R();
    if (i % 4 == 1) r = std::ldexp(1 + random.Fraction(), -1021 + static_cast<int>(random.Below(4)));
    if (i % 4 == 3) r = std::ldexp(1 + random.Fraction(), 1022 - static_cast<int>(random.Below(4)));
    const std::uint64_t count = 1 + random.Below(std::uint64_t{1} << random.Below(14));
    double chain_r = r;
    double previous = 0;
    const std::uint64_t kept = power::FmaChain(s, chain_r, count, previous);
    ASSERT_LE(kept, count);
    double x87 = r;
    double x87_previous = r;
    for (std::uint64_t step = 0; step < kept; ++step) {
      x87_previous = x87;
      x87 = power::X87Step(s, x87);
    }
    if (kept > 0) {
      ASSERT_EQ(Value(chain_r), Value(x87)) << "b = " << Show(Value(b)) << ", r = " << Show(Value(r)) << ", kept "
                                            << kept << (direction == Direction::kMultiply ? " *" : " /");
      ASSERT_EQ(Value(previous), Value(x87_previous));
      kept_total += kept;
    } else {
      ASSERT_EQ(Value(chain_r), Value(r));
    }
    if (kept > 0 && kept < count) ++stopped_early;
  }
  std::printf("%llu steps kept, %d chains stopped before their count\n", static_cast<unsigned long long>(kept_total),
              stopped_early);
  EXPECT_GT(kept_total, 10'000'000u);
  EXPECT_GT(stopped_early, 1000);
}

// Binade boundaries inside a chain: b at every distance from 1 in both
// directions, r a few steps before a power of two (in any binade, and next to
// the ends of the range), so that the chain crosses it (or stops at it) within
// its count. The kept steps and the whole stepping against the x87 steps.
TEST_F(IntegerPowerTest, ChainsCrossBinadesAsTheX87Steps) {
  if (!power::FastStepsAvailable()) GTEST_SKIP() << "no FMA";
  Operands random(kSeed + 7);
  int crossed_in_chain = 0;
  for (int distance = 10; distance <= 53; ++distance) {
    for (int i = 0; i < 400; ++i) {
      const Direction direction = (i & 1) ? Direction::kDivide : Direction::kMultiply;
      const double offset = std::ldexp(1 + random.Fraction(), -distance);
      const double b = (i & 2) ? 1 + offset : 1 - offset / 2;
      const Stepper s(b, direction);
      if (!s.chains) continue;
      const bool falling = (direction == Direction::kMultiply) == (b < 1);
      int k = static_cast<int>(random.Below(2000)) - 1000;
      if (i % 8 == 0) k = -1020 + static_cast<int>(random.Below(3));  // the lowest normal binades
      if (i % 8 == 1) k = 1020 + static_cast<int>(random.Below(3));   // the highest
      const double ahead = static_cast<double>(1 + random.Below(40)) * offset;  // about that many steps
      const double r = std::ldexp(falling ? 1 + ahead : 1 - ahead / 2, k);
      const std::uint64_t count = 1 + random.Below(120);
      double chain_r = r;
      double previous = 0;
      const std::uint64_t kept = power::FmaChain(s, chain_r, count, previous);
      double x87 = r;
      for (std::uint64_t step = 0; step < kept; ++step) x87 = power::X87Step(s, x87);
      SCOPED_TRACE("b = " + Show(Value(b)) + ", r = " + Show(Value(r)) +
                   (direction == Direction::kMultiply ? " *" : " /"));
      ASSERT_EQ(Value(chain_r), Value(kept > 0 ? x87 : r)) << "kept " << kept;
      if (kept > 0 && std::ilogb(chain_r) != std::ilogb(r)) ++crossed_in_chain;
      const Outcome advanced = Catch([&] { return power::Advance(s, r, count, nullptr, Steps::kFastest); });
      const Outcome plain = Catch([&] {
        double x = r;
        for (std::uint64_t step = 0; step < count; ++step) x = power::X87Step(s, x);
        return x;
      });
      ASSERT_EQ(advanced, plain) << "count " << count;
    }
  }
  std::printf("%d chains crossed a binade boundary\n", crossed_in_chain);
  EXPECT_GT(crossed_in_chain, 8000);
}

// A run claims j steps of d units each; the x87 takes the same j steps.
// Starts anywhere in a binade, right at its ends, and in the stretches near a
// midpoint where no run holds.
TEST_F(IntegerPowerTest, RunsMatchTheX87Steps) {
  Operands random(kSeed + 5);
  std::uint64_t jumped = 0;
  int runs = 0;
  int binade_ends = 0;
  for (int i = 0; i < 6000; ++i) {
    const Direction direction = (i & 1) ? Direction::kDivide : Direction::kMultiply;
    // b within 2^-20 of 1, k units of 2^-53 away.
    const double k = static_cast<double>(1 + random.Below(std::uint64_t{1} << (1 + random.Below(32))));
    const double b = (i & 2) ? 1 - k * 0x1p-53 : 1 + 2 * k * 0x1p-53;
    const Stepper s(b, direction);
    ASSERT_TRUE(s.runs);
    const std::uint64_t edges[] = {1, 2, 2045, 2046};  // lowest normal and top binades
    const std::uint64_t field = i % 5 == 0 ? edges[random.Below(4)] : 1 + random.Below(2046);
    std::uint64_t fraction = random.Next() >> 12;
    if (i % 3 == 0) fraction = random.Below(1 << 12);                                 // bottom of the binade
    if (i % 3 == 1) fraction = ((std::uint64_t{1} << 52) - 1) - random.Below(1 << 12);  // top
    const double r = FromBits((field << 52) | fraction);
    const std::uint64_t limit = 1 + random.Below(4000);
    const power::Run run = power::TryRun(s, r, limit);
    ASSERT_LE(run.steps, limit);
    ASSERT_LE(run.steps, s.longest_run) << "b = " << Show(Value(b)) << ", r = " << Show(Value(r));
    if (run.fixed) {
      ASSERT_EQ(Value(power::X87Step(s, r)), Value(r));
      continue;
    }
    double x87 = r;
    for (std::uint64_t step = 0; step < run.steps; ++step) x87 = power::X87Step(s, x87);
    if (run.steps > 0) {
      ASSERT_EQ(Value(run.value), Value(x87)) << "b = " << Show(Value(b)) << ", r = " << Show(Value(r))
                                              << ", steps " << run.steps;
      // Never into the next binade.
      ASSERT_EQ(Bits(run.value) >> 52, Bits(r) >> 52);
      jumped += run.steps;
      ++runs;
      if (run.binade_limited) ++binade_ends;
    }
  }
  std::printf("%d runs, %llu steps jumped, %d ended at a binade boundary\n", runs,
              static_cast<unsigned long long>(jumped), binade_ends);
  EXPECT_GT(runs, 1000);
  EXPECT_GT(binade_ends, 100);
}

// The two places where a run must stop one step short.
TEST_F(IntegerPowerTest, RunsStopShortOfTheBinadeBottomAndOfA64BitTie) {
  // b = 1 - 2q*2^-53 from M = 2^52 + q steps by d = -q, and the exact product
  // is 2^52 - q^2/2^52 units: with q^2/2^52 = 0.355 it rounds to 2^E - u/2 in
  // the binade below, not to 2^E, which a run ending on M + d = 2^52 would
  // claim.
  {
    const std::int64_t q = 40'000'000;
    const double b = 1 - static_cast<double>(2 * q) * 0x1p-53;
    const Stepper s(b, Direction::kMultiply);
    for (const int e : {0, -1021, 1000}) {
      const double r = std::ldexp((0x1p52 + static_cast<double>(q)) * 0x1p-52, e);
      SCOPED_TRACE(e);
      EXPECT_EQ(power::TryRun(s, r, 10).steps, 0u);
      EXPECT_EQ(power::X87Step(s, r), std::ldexp(1 - 0x1p-53, e));
    }
  }
  // b = 1 + j*2^-52 and M*j = 2047*2^40 (mod 2^52): at M the exact product is
  // M + d + 1/2 - 2^-12 units, exactly half a 64-bit unit below the
  // midpoint: the 64-bit rounding ties to the midpoint and the store to the
  // even neighbour. A run from ten steps before M may take those ten steps
  // only.
  int checked = 0;
  for (std::uint64_t j = 1; j < 200 && checked < 20; j += 2) {
    std::uint64_t inverse = j;
    for (int step = 0; step < 6; ++step) inverse *= 2 - j * inverse;
    const std::uint64_t mod = std::uint64_t{1} << 52;
    const std::uint64_t m = ((2047ull << 40) * inverse) % mod + mod;
    const std::uint64_t d = (m * (2 * j) - (2047ull << 41)) >> 53;  // m*2j < 2^62
    if ((m + d) % 2 == 0) continue;  // the tie would go to M + d anyway
    const std::uint64_t start = m - 10 * d;
    if (start < mod) continue;
    const double b = 1 + static_cast<double>(j) * 0x1p-52;
    const Stepper s(b, Direction::kMultiply);
    const double at_tie = static_cast<double>(m) * 0x1p-52;
    SCOPED_TRACE(j);
    EXPECT_EQ(power::X87Step(s, at_tie), static_cast<double>(m + d + 1) * 0x1p-52);
    const power::Run run = power::TryRun(s, static_cast<double>(start) * 0x1p-52, 20);
    EXPECT_EQ(run.steps, 10u);
    EXPECT_EQ(run.value, at_tie);
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

// ---------------------------------------------------------------------------
// The progress hook and the environment

class CountingProgress final : public PowerProgress {
 public:
  explicit CountingProgress(int stop_at = -1) : stop_at_(stop_at) {}
  bool Continue(double done) override {
    shares.push_back(done);
    return ++calls != stop_at_;
  }
  int calls = 0;
  std::vector<double> shares;  // the share done at each call

 private:
  int stop_at_;
};

TEST_F(IntegerPowerTest, ProgressIsAskedAboutEvery2To20Steps) {
  // 2^-22 from 1: no run lasts, every step is real work.
  CountingProgress progress;
  const double a = 1 - 0x1p-22;
  const double fast = IntegerPower(a, 1 << 24, &progress);
  EXPECT_GE(progress.calls, 15);
  EXPECT_LE(progress.calls, 17);
  EXPECT_EQ(fast, IntegerPower(a, 1 << 24));
  // The share done grows with the steps: about one sixteenth a call.
  ASSERT_FALSE(progress.shares.empty());
  EXPECT_NEAR(progress.shares.front(), 1.0 / 16, 1.0 / 64);
  EXPECT_TRUE(std::is_sorted(progress.shares.begin(), progress.shares.end()));
  EXPECT_LE(progress.shares.back(), 1.0);
  EXPECT_GE(progress.shares.back(), 15.0 / 16 - 1.0 / 64);
  // The same for division and for the x87 steps.
  CountingProgress divide;
  IntegerPower(a, -(1 << 22), &divide);
  EXPECT_GE(divide.calls, 3);
  CountingProgress x87;
  power::IntegerPowerWith(a, 1 << 22, &x87, Steps::kX87Only);
  EXPECT_GE(x87.calls, 3);
  // A long jumped run is little work.
  CountingProgress run;
  IntegerPower(1 - 0x1p-53, std::numeric_limits<std::int32_t>::max(), &run);
  EXPECT_LE(run.calls, 2);
}

TEST_F(IntegerPowerTest, ProgressCanCancel) {
  CountingProgress progress(3);
  EXPECT_THROW(IntegerPower(1 - 0x1p-22, std::numeric_limits<std::int32_t>::max(), &progress), PowerCancelled);
  EXPECT_EQ(progress.calls, 3);
  EXPECT_EQ(PendingFault(), Fault::kNone);
}

TEST_F(IntegerPowerTest, PendingFaultIsRaisedAtTheFirstStepAsByThePlainLoop) {
  volatile double huge = DBL_MAX;
  volatile long double overflowed = static_cast<long double>(huge) * huge * huge * huge * huge * huge * huge * huge;
  overflowed = overflowed * overflowed * overflowed * overflowed * overflowed * overflowed * overflowed * overflowed;
  ASSERT_EQ(PendingFault(), Fault::kOverflow);
  EXPECT_EQ(IntegerPower(2, 0), 1.0);  // no step, no store
  EXPECT_EQ(IntegerPowerPlain(2, 0), 1.0);
  EXPECT_THROW(IntegerPower(1 - 0x1p-53, 1000), EOverflow);  // a run alone would have hidden it
}

TEST_F(IntegerPowerTest, WithoutNearestRoundingInSseTheX87StepsServe) {
  struct Row {
    double a;
    std::int32_t count;
  };
  // Near 1, into the subnormal tail and its fixed point, and a jumped run.
  const Row rows[] = {{1 - 0x1p-22, 200'000}, {0.5, 1100}, {1 - 0x1p-10, 800'000}, {1 + 0x1p-10, -800'000},
                      {1 - 0x1p-53, 1'000'000}};
  const unsigned saved = _mm_getcsr();
  for (const Row& row : rows) {
    SCOPED_TRACE(Case(row.a, row.count));
    _mm_setcsr(saved | 0x8040);  // flush-to-zero and denormals-are-zero
    EXPECT_FALSE(power::FastStepsAvailable());
    const double flushed = IntegerPower(row.a, row.count);
    _mm_setcsr(saved);
    EXPECT_EQ(Value(flushed), Value(IntegerPowerPlain(row.a, row.count)));
  }
}

}  // namespace
}  // namespace calc
