// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/fpu.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "calc/errors.h"

namespace calc {
namespace {

class FpuTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFloatingPointEnvironment(); }
};

// Values computed at run time, so the compiler folds nothing away.
volatile double g_double_one = 1.0, g_double_zero = 0.0, g_big = DBL_MAX, g_minus = -1.0;

TEST_F(FpuTest, StoreRaisesPendingFaultsWithTheirMessages) {
  EXPECT_THROW(StoreToDouble(X87SquareRoot(g_minus)), EInvalidOp);
  EXPECT_THROW(StoreToDouble(static_cast<long double>(g_double_one) / g_double_zero), EZeroDivide);
  // Fits 80 bits but not a double: the store itself overflows.
  EXPECT_THROW(StoreToDouble(static_cast<long double>(g_big) * 2), EOverflow);
  try {
    StoreToDouble(static_cast<long double>(g_big) * 2);
  } catch (const EMathError& e) {
    EXPECT_EQ(e.Message(), kOverflowMessage);
  }
}

TEST_F(FpuTest, FaultResetsTheEnvironmentForTheNextOperation) {
  EXPECT_THROW(StoreToDouble(X87SquareRoot(g_minus)), EInvalidOp);
  EXPECT_EQ(PendingFault(), Fault::kNone);
  EXPECT_EQ(StoreToDouble(static_cast<long double>(g_double_one) + g_double_one), 2.0);
}

TEST_F(FpuTest, UnderflowAndInexactAreSilent) {
  const long double tiny = static_cast<long double>(DBL_TRUE_MIN) * g_double_one;
  EXPECT_EQ(StoreToDouble(tiny / 4), 0.0);
  EXPECT_EQ(StoreToDouble(static_cast<long double>(g_double_one) / 3), 1.0 / 3);
}

TEST_F(FpuTest, StoreRoundsOnceToNearestEven) {
  // 1 + 2^-53 is a tie between 1 and 1 + 2^-52: to even gives 1.
  EXPECT_EQ(StoreToDouble(1.0L + 0x1p-53L * g_double_one), 1.0);
  EXPECT_EQ(StoreToDouble(1.0L + 0x3p-53L * g_double_one), 1.0 + 0x1p-51);
}

TEST_F(FpuTest, OutOfRangeSineAndCosineGiveZero) {
  const long double huge = 0x1p63L * g_double_one;
  EXPECT_EQ(X87Sine(huge), 0.0L);
  EXPECT_FALSE(std::signbit(X87Sine(huge)));
  EXPECT_EQ(X87Cosine(huge), 0.0L);
  EXPECT_EQ(PendingFault(), Fault::kNone);
  // 0 / 0 then faults as an invalid operation, as tangent must.
  EXPECT_THROW(StoreToDouble(X87Sine(huge) / X87Cosine(huge)), EInvalidOp);
  EXPECT_NE(X87Sine(0x1p62L * g_double_one), 0.0L);
}

TEST_F(FpuTest, PiIsTheNearestExtended) {
  EXPECT_EQ(SignificandBits(Pi()), 0xC90FDAA22168C235u);
  EXPECT_EQ(BiasedExponent(Pi()), 0x4000);
  EXPECT_EQ(static_cast<double>(Pi()), 3.141592653589793);
}

TEST_F(FpuTest, GuardLeavesNoFlagBehind) {
  {
    FpuEnvironmentGuard guard;
    volatile long double overflow = static_cast<long double>(g_big) * g_big;
    overflow = overflow * overflow * overflow * overflow * overflow * overflow;
    overflow = overflow * overflow * overflow * overflow * overflow * overflow;
    (void)overflow;
  }
  EXPECT_EQ(PendingFault(), Fault::kNone);
}

TEST(ErrorsTest, ErrorBoxAddsAFullStopAfterCodesAbove46) {
  EXPECT_EQ(ErrorBoxText(kOverflowMessage), std::u16string(kOverflowMessage) + u".");
  EXPECT_EQ(ErrorBoxText(u"done."), u"done.");
  EXPECT_EQ(ErrorBoxText(u"a-"), u"a-");   // '-' is 45
  EXPECT_EQ(ErrorBoxText(u"a/"), u"a/.");  // '/' is 47
  EXPECT_EQ(ErrorBoxText(u""), u"");
}

TEST(ErrorsTest, ConvertMessagesQuoteTheWholeTextLosslessly) {
  const std::u16string text = u"  <b>1</b>\t%s%n \xD800 тест";
  EXPECT_EQ(InvalidFloatText(text).Message(), u"'" + text + u"'" + std::u16string(kNotAFloatReason));
  EXPECT_EQ(InvalidIntegerText(u"").Message(), u"''" + std::u16string(kNotAnIntegerReason));
  EXPECT_EQ(std::string(InvalidFloatText(u"\xD800").what()), "'\xEF\xBF\xBD'" + ToUtf8(kNotAFloatReason));
}

TEST(ErrorsTest, Utf8RoundTrip) {
  const std::u16string text = u"ПЕСКОЛИН \U0001F600 ,5";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");
  EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace calc
