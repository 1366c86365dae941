// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/fpu.h"

namespace calc {
namespace {

// Just enough of an unsigned big integer to hold 10^4608 exactly.
class BigInt {
 public:
  explicit BigInt(std::uint32_t value) : limbs_{value} {}

  static BigInt PowerOfTen(int n) {
    BigInt result(1);
    for (int i = 0; i < n; ++i) result.MultiplyBy(10);
    return result;
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  int BitLength() const {
    const std::uint32_t top = limbs_.back();
    return static_cast<int>(32 * (limbs_.size() - 1)) + 32 - __builtin_clz(top);
  }

  bool Bit(int i) const {
    if (i < 0) return false;
    return (limbs_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
  }

  bool AnyBitBelow(int i) const {
    for (int b = 0; b < i; ++b)
      if (Bit(b)) return true;
    return false;
  }

 private:
  std::vector<std::uint32_t> limbs_;  // least significant first
};

struct Bits {
  std::uint64_t significand;
  int biased_exponent;
  bool operator==(const Bits&) const = default;
};

// The 80-bit value nearest to an exact positive integer, ties to even.
Bits Nearest(const BigInt& value) {
  const int length = value.BitLength();
  const int low = length - 64;  // index of the lowest kept bit
  std::uint64_t significand = 0;
  for (int b = length - 1; b >= low && b >= 0; --b) significand = significand << 1 | value.Bit(b);
  if (low < 0) significand <<= -low;
  int exponent = 16383 + length - 1;
  const bool half = value.Bit(low - 1);
  const bool sticky = value.AnyBitBelow(low - 1);
  if (half && (sticky || (significand & 1))) {
    if (++significand == 0) {  // carried out of 64 bits
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {significand, exponent};
}

Bits BitsOf(long double x) { return {SignificandBits(x), BiasedExponent(x)}; }

// Position of a positive finite extended value on the line of all of them, so
// that the difference of two positions counts the units in the last place.
__extension__ typedef __int128 Int128;
Int128 Position(long double x) {
  return static_cast<Int128>(BiasedExponent(x)) << 63 |
         static_cast<Int128>(SignificandBits(x) & ~(std::uint64_t{1} << 63));
}

long long UnitsApart(long double a, long double b) {
  const Int128 d = Position(a) - Position(b);
  return static_cast<long long>(d < 0 ? -d : d);
}

class PowerOfTenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFloatingPointEnvironment(); }
};

TEST_F(PowerOfTenTest, EveryTableEntryIsTheNearestExtended) {
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(BitsOf(PowerOfTenSmall(k)), Nearest(BigInt::PowerOfTen(k))) << "10^" << k;
  for (int j = 0; j < 16; ++j)
    EXPECT_EQ(BitsOf(PowerOfTenMedium(j)), Nearest(BigInt::PowerOfTen(32 * j))) << "10^" << 32 * j;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(BitsOf(PowerOfTenLarge(i)), Nearest(BigInt::PowerOfTen(512 * i))) << "10^" << 512 * i;
}

TEST_F(PowerOfTenTest, TheLibraryAgreesOnTheNearestValues) {
  // An independent, correctly rounded reading of the same powers.
  for (int j = 0; j < 16; ++j) {
    const std::string text = "1e" + std::to_string(32 * j);
    EXPECT_EQ(BitsOf(PowerOfTenMedium(j)), BitsOf(std::strtold(text.c_str(), nullptr))) << text;
  }
  for (int i = 0; i < 10; ++i) {
    const std::string text = "1e" + std::to_string(512 * i);
    EXPECT_EQ(BitsOf(PowerOfTenLarge(i)), BitsOf(std::strtold(text.c_str(), nullptr))) << text;
  }
}

TEST_F(PowerOfTenTest, RepeatedMultiplicationWouldNotGiveTheNearestValues) {
  // Why the tables are generated: chaining 80-bit products drifts.
  int differing = 0;
  long double chain = 1;
  for (int i = 1; i < 10; ++i) {
    chain *= PowerOfTenLarge(1);
    if (!(BitsOf(chain) == BitsOf(PowerOfTenLarge(i)))) ++differing;
  }
  EXPECT_GT(differing, 0);
}

TEST_F(PowerOfTenTest, SmallPowersAreExactUpTo27) {
  // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: exact; 5^28 needs 66 bits.
  for (int k = 0; k <= 27; ++k) EXPECT_EQ(PowerOfTenSmall(k), std::pow(10.0L, k)) << k;
  EXPECT_NE(SignificandBits(PowerOfTenSmall(28)) & 0xF, 0u);
}

TEST_F(PowerOfTenTest, FactorsAreAppliedSmallMediumLargeEachRounded) {
  volatile long double seed = 1.2345678901234567891L;
  for (long double value : {static_cast<long double>(seed), 1.0L, 3.0L, 0x1.FFFFFFFFFFFFFFFEp0L}) {
    for (int n = -5119; n <= 4999; ++n) {
      const unsigned m = static_cast<unsigned>(n < 0 ? -n : n);
      long double expected = value;
      const long double factors[3] = {PowerOfTenSmall(static_cast<int>(m % 32)),
                                      PowerOfTenMedium(static_cast<int>(m / 32 % 16)),
                                      PowerOfTenLarge(static_cast<int>(m / 512))};
      for (long double f : factors) expected = n < 0 ? expected / f : expected * f;
      const long double got = ScaleByPowerOfTen(value, n);
      ASSERT_TRUE(BitsOf(got) == BitsOf(expected) || (std::isinf(got) && std::isinf(expected)))
          << "value " << static_cast<double>(value) << " n " << n;
    }
  }
}

// Up to three factors, each within half a unit, and up to three rounded
// operations: never more than three units from the exact power (10^-4703
// reaches three).
TEST_F(PowerOfTenTest, ScalingOneStaysWithinThreeUnitsOfTheExactPower) {
  for (int n = -4930; n <= 4931; ++n) {
    const std::string text = "1e" + std::to_string(n);
    const long double exact = std::strtold(text.c_str(), nullptr);
    const long double got = ScaleByPowerOfTen(1.0L, n);
    ASSERT_LE(UnitsApart(got, exact), 3) << text;
  }
  // Exactly one rounding below 10^32: the nearest value itself.
  for (int n = 0; n < 32; ++n) EXPECT_EQ(ScaleByPowerOfTen(1.0L, n), PowerOfTenSmall(n));
}

TEST_F(PowerOfTenTest, ExtremesOverflowUnderflowAndTheFarDivision) {
  EXPECT_TRUE(std::isfinite(ScaleByPowerOfTen(1.0L, 4932)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1.0L, 4933)));
  EXPECT_GT(ScaleByPowerOfTen(1.0L, -4950), 0.0L);  // subnormal extended
  EXPECT_EQ(ScaleByPowerOfTen(1.0L, -4952), 0.0L);
  // 10^5119 still divides through three factors; from 10^5120 on it is 0.
  EXPECT_EQ(ScaleByPowerOfTen(0x1p16383L, -5119), ScaleByPowerOfTen(ScaleByPowerOfTen(0x1p16383L, -4608), -511));
  EXPECT_EQ(ScaleByPowerOfTen(0x1p16383L, -5120), 0.0L);
  EXPECT_TRUE(std::signbit(ScaleByPowerOfTen(-0x1p16383L, -100000)));
  EXPECT_EQ(ScaleByPowerOfTen(2.5L, 0), 2.5L);
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(0x1p-16445L, 100000)));
}

}  // namespace
}  // namespace calc
