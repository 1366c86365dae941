// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal separator: one character, shared by the operand conversion and
// the result formatting, which take it from the operation's request: the
// window reads it here when an operation starts (calculator.h ReadRequest).
//
// It is one process-wide setting. The shell sets it from the user's numeric
// locale at start-up and again whenever the locale changes; tests set it
// explicitly. It starts as ',' (the separator on the Russian systems the
// interface is written for).
#pragma once

#include <string_view>

namespace calc {

char16_t DecimalSeparator() noexcept;
void SetDecimalSeparator(char16_t separator) noexcept;

// The separator a locale's decimal-point text stands for: its first and only
// character, or '.' when the text is empty or longer than one character
// (a setting that does not fit one character is not used).
char16_t SeparatorFromLocaleText(std::u16string_view decimal_point) noexcept;

}  // namespace calc
