// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/operand_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/power_of_ten.h"

namespace calc {
namespace {

// The texts are read with ',' as the separator unless a case says otherwise.
class OperandConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFloatingPointEnvironment(); }
};

// The message a rejected text must carry, or "" when it was accepted.
template <typename Conversion>
std::u16string ConversionError(Conversion convert, std::u16string_view text) {
  try {
    convert(text);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"";
}

std::u16string FloatError(std::u16string_view text, char16_t separator = u',') {
  return ConversionError([separator](std::u16string_view t) { return OperandToNumber(t, separator); }, text);
}
std::u16string IntegerError(std::u16string_view text) { return ConversionError(OperandToInteger, text); }

// The messages of messages.h for a rejected text: quoted, then the reason.
std::u16string Quoted(std::u16string_view text, std::u16string_view reason) {
  std::u16string message(1, kOperandQuote);
  message += text;
  message += kOperandQuote;
  message += reason;
  return message;
}
std::u16string NotAFloat(std::u16string_view text) { return Quoted(text, kNotAFloatReason); }
std::u16string NotAnInteger(std::u16string_view text) { return Quoted(text, kNotAnIntegerReason); }

std::string Narrow(std::u16string_view text) { return ToUtf8(text); }

struct NumberCase {
  const char16_t* text;
  long double value;
  bool negative_zero = false;
};

TEST_F(OperandConversionTest, AcceptedTextsAndTheirValues) {
  const NumberCase cases[] = {
      {u"12,5", 12.5L},
      {u"0", 0.0L},
      {u",", 0.0L},                        // a lone separator is zero
      {u"-,", 0.0L, true},                 // and with a minus, negative zero
      {u"-0", 0.0L, true},
      {u"-0E5", 0.0L, true},
      {u"+0", 0.0L},
      {u",5", 0.5L},
      {u"5,", 5.0L},
      {u" 5", 5.0L},                       // leading and trailing spaces
      {u"5 ", 5.0L},
      {u"   -7,25   ", -7.25L},
      {u"+3", 3.0L},
      {u"1E5", 1e5L},
      {u"1e5", 1e5L},
      {u"1,5E2", 150.0L},
      {u"1,5e+2", 150.0L},
      {u"15E-1", 1.5L},
      {u"1E", 1.0L},                       // exponent digits may be absent
      {u"1E+", 1.0L},
      {u"1E-", 1.0L},
      {u",E5", 0.0L},
      {u"5,E1", 50.0L},
      {u"00012", 12.0L},
      {u"1E00000005", 1e5L},               // leading exponent zeros cost nothing
      {u"1E0027", 1e27L},
      {u"1E0499", ScaleByPowerOfTen(1.0L, 499)},
      {u"1E-500", ScaleByPowerOfTen(1.0L, -500)},  // 5, 50, 500: and the text ends
      {u"1,5E-0", 1.5L},
      {u"18446744073709551615", 18446744073709551615.0L},  // 2^64 - 1: exact
      {u"18446744073709551617", 0x1p64L},  // 2^64 + 1: the tie goes to even
      {u"18446744073709551619", 0x1p64L + 4},  // 2^64 + 3: the tie goes to even, up
      {u"9223372036854775808", 0x1p63L},
      {u"0,1", 0.1L},                      // 1 / 10 rounded once: the nearest
      {u"0,0001", ScaleByPowerOfTen(1.0L, -4)},
      {u"1E-4999", 0.0L},                  // underflow is silent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    long double got = 0;
    ASSERT_NO_THROW(got = OperandToNumber(c.text, u','));
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(std::signbit(got), c.negative_zero || c.value < 0);
    EXPECT_EQ(PendingFault(), Fault::kNone);
  }
}

TEST_F(OperandConversionTest, RejectedTextsQuoteTheWholeText) {
  const char16_t* const cases[] = {
      u"",       u" ",      u"-",      u"+",     u"1.5",    u"E5",     u"e",     u"1,2,3",
      u"3-",     u"5+3",    u"+-5",    u"--5",   u"1 000",  u"- 5",    u"1 E5",  u"1E 5",
      u"1E5,5",  u"1E++5",  u"1EE5",   u"0x10",  u"$10",    u"INF",    u"NAN",   u"1e5000",
      u"1E5001", u"1E-5000", u"1,5 ,", u"5 5",   u"1d5",    u"٫5",     u"1E4999",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_EQ(FloatError(text), NotAFloat(text));
    EXPECT_EQ(PendingFault(), Fault::kNone);
  }
}

TEST_F(OperandConversionTest, CodeUnitsOutsideTheGrammarAreNotBlanksOrDigits) {
  using namespace std::string_literals;
  const std::u16string cases[] = {
      u"\t5"s,          u"5\t"s,           u"\u00A05"s,        u"5\u00A0"s,   // tab, no-break space
      u"\u20075"s,      u"\u3000" u"5"s,   u"\uFEFF" u"5"s,    u"5\u200B"s,   // other blanks
      u"\uFF15"s,       u"1\uFF10"s,       u"\u0665"s,         u"\u06F5"s,    // other digits
      u"\u0966"s,       u"\xD835\xDFD3"s,  // mathematical bold digit five
      u"5\xD800"s,      u"\xDC00" u"5"s,   u"5\0"s,            u"\0" u"5"s,   // lone surrogates, U+0000
      u"\u2212" u"5"s,  u"\uFE62" u"5"s,   u"1\u2024" u"5"s,   u"1\uFF0C" u"5"s, u"1\u066B" u"5"s,
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_EQ(FloatError(text), NotAFloat(text));
    EXPECT_EQ(IntegerError(text), NotAnInteger(text));
  }
}

TEST_F(OperandConversionTest, TheSeparatorIsTheOneGiven) {
  EXPECT_EQ(OperandToNumber(u"0.5", u'.'), 0.5L);
  EXPECT_EQ(OperandToNumber(u".", u'.'), 0.0L);
  EXPECT_EQ(OperandToNumber(u"1.5E2", u'.'), 150.0L);
  EXPECT_EQ(FloatError(u"0,5", u'.'), NotAFloat(u"0,5"));
  EXPECT_EQ(FloatError(u"1.2.3", u'.'), NotAFloat(u"1.2.3"));
  // The Arabic decimal separator: any one code unit.
  EXPECT_EQ(OperandToNumber(u"2\u066B" u"5", u'\u066B'), 2.5L);
  EXPECT_NE(FloatError(u"2,5", u'\u066B'), u"");
}

TEST_F(OperandConversionTest, ExtendedOverflowIsAnInvalidTextAndLeavesNoFlag) {
  // 4932 nines fit below 1.19e4932; 4933 nines overflow while accumulating.
  const std::u16string fits(4932, u'9');
  const std::u16string overflows(4933, u'9');
  EXPECT_TRUE(std::isfinite(OperandToNumber(fits, u',')));
  EXPECT_EQ(FloatError(overflows), NotAFloat(overflows));
  EXPECT_EQ(PendingFault(), Fault::kNone);
  // Overflow in the scaling rather than the mantissa.
  EXPECT_NE(FloatError(u"1E4933"), u"");
  EXPECT_NE(FloatError(u"-1,5E4932"), u"");
  EXPECT_TRUE(std::isfinite(OperandToNumber(u"1E4932", u',')));
  EXPECT_EQ(PendingFault(), Fault::kNone);
  // An infinite mantissa stays invalid even when the scaling would give 0.
  const std::u16string infinite_then_divided = overflows + u"," + std::u16string(6000, u'0');
  EXPECT_NE(FloatError(infinite_then_divided), u"");
}

TEST_F(OperandConversionTest, BeyondTheDoubleRangeTheStoreOverflows) {
  const std::u16string nines(400, u'9');
  const long double value = OperandToNumber(nines, u',');
  EXPECT_EQ(PendingFault(), Fault::kNone);  // nothing left from inside
  EXPECT_THROW(StoreToDouble(value), EOverflow);
  EXPECT_THROW(StoreToDouble(OperandToNumber(u"-1E309", u',')), EOverflow);
  // Below the double range: a subnormal or zero, silently.
  EXPECT_EQ(StoreToDouble(OperandToNumber(u"1E-400", u',')), 0.0);
  EXPECT_EQ(StoreToDouble(OperandToNumber(u"4,94065645841246544E-324", u',')), DBL_TRUE_MIN);
  EXPECT_EQ(StoreToDouble(OperandToNumber(u"1,7976931348623157E308", u',')), DBL_MAX);
}

TEST_F(OperandConversionTest, TheCallersFlagsSurviveTheConversion) {
  volatile long double big = LDBL_MAX;
  volatile long double overflowed = big * 2;  // sets the overflow flag
  (void)overflowed;
  ASSERT_EQ(PendingFault(), Fault::kOverflow);
  EXPECT_EQ(OperandToNumber(u"1", u','), 1.0L);
  EXPECT_EQ(PendingFault(), Fault::kOverflow);
  ResetFloatingPointEnvironment();
}

TEST_F(OperandConversionTest, VeryLongTextsAreReadInOnePass) {
  constexpr std::size_t kLength = 100000;
  const std::u16string spaces(kLength, u' ');
  EXPECT_EQ(OperandToNumber(spaces + u"5" + spaces, u','), 5.0L);
  EXPECT_EQ(OperandToNumber(std::u16string(kLength, u'0') + u"1", u','), 1.0L);
  // A hundred thousand fraction digits divide by far more than 10^5120.
  EXPECT_EQ(OperandToNumber(u"0," + std::u16string(kLength, u'0') + u"1", u','), 0.0L);
  // Trailing fraction zeros are mantissa digits too: 1 followed by 100000
  // zeros overflows the accumulation, so the text is invalid.
  EXPECT_NE(FloatError(u"1," + std::u16string(kLength, u'0')), u"");
  EXPECT_LT(std::fabs(OperandToNumber(u"1," + std::u16string(4000, u'0'), u',') - 1.0L), 1e-15L);
  EXPECT_EQ(OperandToNumber(u"-0," + std::u16string(kLength, u'0') + u"E4999", u','), 0.0L);
  // Compared as truth values so that a failure does not print 100000 digits.
  const std::u16string ones(kLength, u'1');
  EXPECT_TRUE(FloatError(ones) == NotAFloat(ones));
  const std::u16string bad = std::u16string(kLength, u'1') + u"x";
  EXPECT_TRUE(FloatError(bad) == NotAFloat(bad));
  EXPECT_EQ(IntegerError(spaces + u"7"), u"");
}

TEST_F(OperandConversionTest, MantissaDigitsAreAccumulatedWithTwoRoundingsPerDigit) {
  // Beyond 64 bits every step rounds twice (the product, then the sum), so the
  // mantissa is the loop's value, not the text's correctly rounded one.
  const std::u16string text = u"123456789012345678901234567890";
  long double m = 0;
  for (char16_t c : text) {
    volatile long double product = m * 10.0L;
    m = product + static_cast<long double>(c - u'0');
  }
  EXPECT_EQ(OperandToNumber(text, u','), m);
  EXPECT_NE(OperandToNumber(text, u','), std::strtold("123456789012345678901234567890", nullptr));
  // With the separator the same digits give the same mantissa, then scaled.
  EXPECT_EQ(OperandToNumber(u"12345678901234567890,1234567890", u','), ScaleByPowerOfTen(m, -10));
}

TEST_F(OperandConversionTest, RoundingTwiceCanLandOneUnitAway) {
  // The text lies just below the midpoint of two doubles; rounded to 80 bits
  // it lands on the midpoint, and the store's tie goes to the even neighbour,
  // one unit above the correctly rounded double.
  const long double value = OperandToNumber(u"880261062,7445103526", u',');
  EXPECT_EQ(value, 0xd.1dedf1afa60ecp+26L);
  EXPECT_EQ(StoreToDouble(value), 0x1.a3bdbe35f4c1ep+29);
  EXPECT_EQ(std::strtod("880261062.7445103526", nullptr), 0x1.a3bdbe35f4c1dp+29);
}

struct IntegerCase {
  const char16_t* text;
  std::int32_t value;
};

TEST_F(OperandConversionTest, IntegerTextsAndTheirValues) {
  const IntegerCase cases[] = {
      {u"0", 0},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"+2147483647", 2147483647},
      {u"  -12", -12},
      {u"0002147483647", 2147483647},
      {u"$FF", 255},
      {u"xff", 255},
      {u"X7fffffff", 2147483647},
      {u"0x80000000", INT32_MIN},          // a signed 32-bit pattern
      {u"0XFFFFFFFF", -1},
      {u"$000000000001", 1},               // leading zeros are not significant
      {u"-$10", -16},
      {u"-$80000000", INT32_MIN},
      {u"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    std::int32_t got = 0;
    ASSERT_NO_THROW(got = OperandToInteger(c.text));
    EXPECT_EQ(got, c.value);
  }
}

TEST_F(OperandConversionTest, RejectedIntegerTextsQuoteTheWholeText) {
  const char16_t* const cases[] = {
      u"",          u" ",        u"-",          u"3 ",        u"2147483648",  u"-2147483649",
      u"99999999999999999999",   u"1,5",        u",",         u"1E1",         u"$",
      u"0x",        u"x",        u"$100000000", u"$FFFFFFFFF", u"0x1G",       u"+-1",
      u"- 1",       u"$ 1",      u"0 x1",       u"\t1",       u"1\u00A0",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_EQ(IntegerError(text), NotAnInteger(text));
  }
}

// Texts such as users type or paste: up to 20 significant digits, the
// separator anywhere, an exponent now and then, all well inside the double
// range. The oracle is the C library's correctly rounded strtod on the same
// text with "." as separator.
TEST_F(OperandConversionTest, RandomTextsAgreeWithCorrectRoundingWithinOneUnit) {
  constexpr std::uint64_t kSeed = 0x5E5C0A11u;
  constexpr int kCount = 200000;
  // The engine's output is fixed by the standard, a distribution's is not:
  // the draws are reduced here, so every standard library sees the same texts.
  std::mt19937_64 random(kSeed);
  auto uniform = [&](int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(random() % span);
  };
  int differing = 0;
  std::string first_differing;
  for (int i = 0; i < kCount; ++i) {
    const int digits = uniform(1, 20);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + uniform(d == 0 ? 1 : 0, 9));
    const int point = uniform(0, digits);
    std::string text = mantissa.substr(0, static_cast<std::size_t>(point)) + "," +
                       mantissa.substr(static_cast<std::size_t>(point));
    if (uniform(0, 1) == 1) text += "E" + std::to_string(uniform(-280, 280));
    std::string c_text = text;
    c_text[c_text.find(',')] = '.';

    const double expected = std::strtod(c_text.c_str(), nullptr);
    const double got = StoreToDouble(OperandToNumber(FromUtf8(text), u','));
    const auto apart = std::bit_cast<std::int64_t>(got) - std::bit_cast<std::int64_t>(expected);
    ASSERT_LE(std::llabs(apart), 1) << "seed " << kSeed << " text " << text;
    if (apart != 0) {
      ++differing;
      if (first_differing.empty()) first_differing = text;
    }
  }
  // About one text in ten thousand; a generous bound, not a statistic.
  EXPECT_LE(differing, kCount / 1000) << "seed " << kSeed;
  EXPECT_GT(differing, 0) << "seed " << kSeed;
  std::printf("%d of %d texts one unit from correct rounding; first: %s\n", differing, kCount,
              first_differing.c_str());
}

}  // namespace
}  // namespace calc
