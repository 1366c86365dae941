// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's texts, pinned once, exactly as the user reads them; the other
// tests read them from messages.h. The refusals are pinned again, where
// Calculate shows them, in cases.jsonl.
#include "calc/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/errors.h"

namespace calc {
namespace {

struct PinnedText {
  const char* name;
  std::u16string_view text;
  std::u16string_view expected;
};

TEST(MessagesTest, EveryTextExactly) {
  const PinnedText cases[] = {
      {"missing operand", kMissingOperandMessage, u"не задан операнд"},
      {"division by zero", kDivisionByZeroMessage, u"На ноль делить нельзя"},
      {"invalid operation", kInvalidOpMessage, u"Invalid floating point operation"},
      {"zero divide", kZeroDivideMessage, u"Floating point division by zero"},
      {"overflow", kOverflowMessage, u"Floating point overflow"},
      {"not a number", kNotAFloatReason, u" is not a valid floating point value"},
      {"not an integer", kNotAnIntegerReason, u" is not a valid integer value"},
  };
  for (const PinnedText& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::u16string(c.text), std::u16string(c.expected));
  }
  EXPECT_EQ(kOperandQuote, u'\'');
}

TEST(MessagesTest, TheExceptionsCarryTheirMessages) {
  EXPECT_EQ(EInvalidOp().Message(), kInvalidOpMessage);
  EXPECT_EQ(EZeroDivide().Message(), kZeroDivideMessage);
  EXPECT_EQ(EOverflow().Message(), kOverflowMessage);
  EXPECT_EQ(InvalidFloatText(u"1,2,3").Message(), u"'1,2,3'" + std::u16string(kNotAFloatReason));
  EXPECT_EQ(InvalidIntegerText(u"2,5").Message(), u"'2,5'" + std::u16string(kNotAnIntegerReason));
}

}  // namespace
}  // namespace calc
