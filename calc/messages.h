// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the engine shows, in one table.
//
// The two refusals are information messages, shown as they are. The fault
// and conversion messages are those of the exceptions in errors.h, worded as
// the run-time library words them; the error box adds the full stop
// (ErrorBoxText). The tests read their expectations from here and pin each
// text once.
#pragma once

#include <string_view>

namespace calc {

// Refusals of Calculate (calculator.h).
inline constexpr std::u16string_view kMissingOperandMessage = u"не задан операнд";       // A or B empty
inline constexpr std::u16string_view kDivisionByZeroMessage = u"На ноль делить нельзя";  // "/" with B zero

// Faults of the 80-bit arithmetic: EInvalidOp, EZeroDivide, EOverflow.
inline constexpr std::u16string_view kInvalidOpMessage = u"Invalid floating point operation";
inline constexpr std::u16string_view kZeroDivideMessage = u"Floating point division by zero";
inline constexpr std::u16string_view kOverflowMessage = u"Floating point overflow";

// Conversion errors (EConvertError): the operand text between two
// kOperandQuote, then the reason.
//   '1,2,3' is not a valid floating point value    an operand
//   '2,5' is not a valid integer value              the count of a^b
inline constexpr char16_t kOperandQuote = u'\'';
inline constexpr std::u16string_view kNotAFloatReason = u" is not a valid floating point value";
inline constexpr std::u16string_view kNotAnIntegerReason = u" is not a valid integer value";

}  // namespace calc
