// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"

namespace calc {
namespace {

class ResultFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFloatingPointEnvironment(); }
};

// Shown with ',' as the separator unless a case says otherwise.
std::string Shown(double value, char16_t separator = u',') { return ToUtf8(FormatResult(value, separator)); }

struct TextCase {
  double value;
  const char* text;
};

TEST_F(ResultFormatTest, TheDocumentedExamplesDigitForDigit) {
  volatile double one = 1, two = 2, three = 3, tenth = 0.1, fifth = 0.2;
  const TextCase cases[] = {
      {1, "1"},
      {-1.5, "-1,5"},
      {-0.0, "0"},
      {one / three, "0,333333333333333315"},
      {two / three, "0,66666666666666663"},
      {tenth + fifth, "0,300000000000000044"},
      {0.1, "0,100000000000000006"},
      {123.456, "123,456000000000003"},
      {1e17, "100000000000000000"},
      {1e18, "1E0018"},
      {0x1p60, "1,15292150460684698E0018"},
      {1.5e300, "1,50000000000000008E0300"},
      {DBL_MAX, "1,79769313486231571E0308"},
      {0.0001, "0,000100000000000000005"},
      {0.00001, "1,00000000000000008E-0005"},
      {DBL_TRUE_MIN, "4,94065645841246544E-0324"},
      {77.872168, "77,872168000000002"},  // correctly rounded: ...0000021
      {3.5, "3,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.value), c.text) << std::hexfloat << c.value;
}

TEST_F(ResultFormatTest, LayoutCorners) {
  const TextCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},                                          // no sign on negative zero
      {0.5, "0,5"},
      {-0.5, "-0,5"},
      {1e-3, "0,00100000000000000002"},
      {std::nextafter(1e-4, 0.0), "9,99999999999999912E-0005"},  // X = -4: scientific
      {-0.00001, "-1,00000000000000008E-0005"},
      {std::nextafter(1e18, 0.0), "999999999999999872"},    // X = 18: still fixed
      {123456789012345678.0, "123456789012345680"},         // padded to X digits
      {0x1p53, "9007199254740992"},
      {12345.678, "12345,6779999999999"},
      {0x1p63, "9,22337203685477581E0018"},
      {1e22, "1E0022"},                                     // exact: one digit
      {1e23, "9,99999999999999916E0022"},
      {-1e100, "-1,00000000000000002E0100"},
      {DBL_MIN, "2,22507385850720138E-0308"},
      {std::nextafter(DBL_MIN, 0.0), "2,22507385850720089E-0308"},  // largest subnormal
      {3 * DBL_TRUE_MIN, "1,48219693752373963E-0323"},
      {-DBL_MAX, "-1,79769313486231571E0308"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.value), c.text) << std::hexfloat << c.value;
}

TEST_F(ResultFormatTest, DigitsApartFromPresentation) {
  struct Case {
    double value;
    bool negative;
    const char* digits;
    int exponent;
  } const cases[] = {
      {1, false, "1", 1},
      {-1.5, true, "15", 1},
      {0.1, false, "100000000000000006", 0},
      {1e18, false, "1", 19},        // 10^18 carried: y / 10 and k + 1
      {0x1p-877, false, "099241610332960957", -263},
      {0.0, false, "", 0},
      {-0.0, false, "", 0},
  };
  for (const auto& c : cases) {
    const DecimalDigits d = FloatToDecimal(c.value);
    EXPECT_EQ(d.negative, c.negative) << c.value;
    EXPECT_EQ(d.digits, c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
  }
}

TEST_F(ResultFormatTest, TheSeparatorIsTheOneGiven) {
  EXPECT_EQ(Shown(0.5, u'.'), "0.5");
  EXPECT_EQ(Shown(0.00001, u'.'), "1.00000000000000008E-0005");
  EXPECT_EQ(Shown(1e17, u'.'), "100000000000000000");
  EXPECT_EQ(FormatResult(-2.5, u'\u066B'), u"-2\u066B" u"5");
}

// Where 2^e lies just below a power of ten (e = -877 and e = -681 among all
// doubles), the estimate k is one too high for the doubles of that binade that
// are still below the power: y stays below 10^17, so the 18 digits begin with
// a zero and the text shows 17 significant digits behind "0,". The value is
// right (0,99...E-0264 is 9,9...E-0265); the next double up shows normally.
TEST_F(ResultFormatTest, BinadesWhereTheEstimateIsOneHighShowALeadingZero) {
  const TextCase cases[] = {
      {0x1p-877, "0,99241610332960957E-0264"},
      {-0x1p-877, "-0,99241610332960957E-0264"},
      {std::nextafter(1e-264, 0.0), "0,99999999999999979E-0264"},
      {1e-264, "1,00000000000000001E-0264"},
      {0x1p-681, "0,99671949510975675E-0205"},
      {std::nextafter(1e-205, 0.0), "0,99999999999999978E-0205"},
      {1e-205, "1E-0205"},
      {std::nextafter(0x1p-877, 0.0), "9,92416103329609457E-0265"},  // the binade below
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.value), c.text) << std::hexfloat << c.value;
}

// Formatting runs without a guard of its own: it must raise nothing that a
// later store could report, for any binade.
TEST_F(ResultFormatTest, FormattingLeavesNoFaultFlagForAnyBinade) {
  for (int e = -1074; e <= 1023; ++e) {
    for (double v : {std::ldexp(1.0, e), -std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e), 0.0)}) {
      (void)FormatResult(v, u',');
      ASSERT_EQ(PendingFault(), Fault::kNone) << std::hexfloat << v;
    }
  }
  (void)FormatResult(DBL_MAX, u',');
  EXPECT_EQ(PendingFault(), Fault::kNone);
}

// ---- The exponent estimate and the 18 digits against an independent oracle.

// The decimal reading of a double by the C library, which prints exactly.
struct OracleDigits {
  std::int64_t significand;  // the first `digits` digits, correctly rounded
  int exponent;              // X: value = 0.d1d2... * 10^X
};

OracleDigits Oracle(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", digits - 1, static_cast<long double>(std::fabs(value)));
  std::string mantissa;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  return {std::strtoll(mantissa.c_str(), nullptr, 10), std::atoi(p + 1) + 1};
}

// The exact decimal exponent X of a double: 41 digits cannot carry for any
// double that is not itself a power of ten.
int ExactDecimalExponent(double value) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%.40Le", static_cast<long double>(std::fabs(value)));
  const char* e = buffer;
  while (*e != 'e') ++e;
  return std::atoi(e + 1) + 1;
}

struct Comparison {
  bool leading_zero = false;
  long long units_apart = 0;  // in the last shown place
};

// Checks one double's digits and exponent against the oracle: either the
// 18 digits within one unit of the correctly rounded ones with the same
// exponent, or, in a binade where the estimate is one high, a leading zero,
// the exponent one higher and 17 digits within one unit.
Comparison Check(double value) {
  const DecimalDigits d = FloatToDecimal(value);
  std::string digits = d.digits;
  digits.resize(18, '0');
  const std::int64_t shown = std::strtoll(digits.c_str(), nullptr, 10);
  Comparison result;
  if (digits[0] == '0') {
    result.leading_zero = true;
    const OracleDigits o = Oracle(value, 17);
    EXPECT_EQ(d.exponent, o.exponent + 1) << std::hexfloat << value;
    result.units_apart = std::llabs(shown - o.significand);
  } else {
    const OracleDigits o = Oracle(value, 18);
    EXPECT_EQ(d.exponent, o.exponent) << std::hexfloat << value;
    result.units_apart = std::llabs(shown - o.significand);
  }
  EXPECT_LE(result.units_apart, 1) << std::hexfloat << value;
  return result;
}

double LargestOfBinade(int e) {
  if (e >= -1022) return std::nextafter(std::ldexp(1.0, e + 1), 0.0);
  return std::ldexp(1.0, e + 1) - DBL_TRUE_MIN;  // a subnormal binade
}

// The formatter's own estimate, over every binary exponent a double has,
// against the exact decimal exponents printed by the C library.
TEST_F(ResultFormatTest, TheEstimateIsNeverOffByMoreThanOneForAnyDoubleExponent) {
  std::set<int> high_at;
  for (int e = -1074; e <= 1023; ++e) {
    const int k = EstimateDecimalExponent(e);
    const int bottom = ExactDecimalExponent(std::ldexp(1.0, e));
    const int top = ExactDecimalExponent(LargestOfBinade(e));
    // Never more than one high for the binade's least value ...
    ASSERT_LE(k - bottom, 1) << "e " << e;
    if (k > bottom) high_at.insert(e);
    // ... and never low by more than one for its greatest, so that one
    // division by ten brings every y of the binade below 10^18.
    ASSERT_LE(top - k, 1) << "e " << e;
    ASSERT_GE(top - k, 0) << "e " << e;
  }
  EXPECT_EQ(high_at, (std::set<int>{-877, -681}));
}

TEST_F(ResultFormatTest, EveryPowerOfTwoAndEveryBinadeTop) {
  std::set<int> leading_zero_at;
  int one_unit = 0;
  for (int e = -1074; e <= 1023; ++e) {
    for (double v : {std::ldexp(1.0, e), LargestOfBinade(e), -std::ldexp(1.0, e)}) {
      const Comparison c = Check(v);
      if (c.leading_zero) leading_zero_at.insert(e);
      one_unit += c.units_apart != 0;
    }
  }
  EXPECT_EQ(leading_zero_at, (std::set<int>{-877, -681}));
  std::printf("powers of two and binade tops: %d one unit from correct rounding\n", one_unit);
}

TEST_F(ResultFormatTest, TheDoublesAroundEveryPowerOfTen) {
  for (int n = -323; n <= 308; ++n) {
    const std::string text = "1e" + std::to_string(n);
    const double nearest = std::strtod(text.c_str(), nullptr);
    for (double v : {std::nextafter(nearest, 0.0), nearest, std::nextafter(nearest, INFINITY)}) {
      if (v == 0 || std::isinf(v)) continue;
      Check(v);
    }
  }
}

TEST_F(ResultFormatTest, RandomDoublesWithinOneUnitOfCorrectRounding) {
  constexpr std::uint64_t kSeed = 0xF0A7ull;
  constexpr int kCount = 200000;
  std::mt19937_64 random(kSeed);
  int differing = 0;
  for (int i = 0; i < kCount; ++i) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v) || v == 0) continue;
    const Comparison c = Check(v);
    if (::testing::Test::HasFailure()) FAIL() << "seed " << kSeed << " value " << std::hexfloat << v;
    differing += c.units_apart != 0;
  }
  // About one value in forty; a loose bound, not a statistic.
  EXPECT_LE(differing, kCount / 10) << "seed " << kSeed;
  EXPECT_GE(differing, kCount / 400) << "seed " << kSeed;
  std::printf("%d of %d random doubles one unit from the correctly rounded 18 digits\n", differing,
              kCount);
}

TEST_F(ResultFormatTest, RandomShortDecimalsWithinOneUnitOfCorrectRounding) {
  // Values such as results of everyday sums: few digits, moderate size.
  constexpr std::uint64_t kSeed = 0x77872168ull;
  constexpr int kCount = 200000;
  std::mt19937_64 random(kSeed);
  int differing = 0;
  for (int i = 0; i < kCount; ++i) {
    const auto mantissa = static_cast<long long>(random() % 100000000);
    const int exponent = static_cast<int>(random() % 17) - 10;
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    const double v = std::strtod(text.c_str(), nullptr);
    if (v == 0) continue;
    const Comparison c = Check(v);
    if (::testing::Test::HasFailure()) FAIL() << "seed " << kSeed << " text " << text;
    differing += c.units_apart != 0;
  }
  EXPECT_LE(differing, kCount / 10) << "seed " << kSeed;
  std::printf("%d of %d short decimals one unit from the correctly rounded 18 digits\n", differing,
              kCount);
}

TEST_F(ResultFormatTest, OnlyFiniteValuesAreAccepted) {
  const double refused[] = {std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const double v : refused) {
    EXPECT_THROW(FloatToDecimal(v), EInvalidOp) << v;
    EXPECT_THROW(FormatResult(v, u','), EInvalidOp) << v;
  }
  EXPECT_EQ(Shown(DBL_MAX), "1,79769313486231571E0308");  // the last finite ones still shown
  EXPECT_EQ(Shown(-DBL_TRUE_MIN), "-4,94065645841246544E-0324");
}

}  // namespace
}  // namespace calc
