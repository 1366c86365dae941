// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/decimal_separator.h"

namespace calc {

namespace {
// The one process-wide setting; read and written on the user-interface thread.
char16_t g_separator = u',';
}  // namespace

char16_t DecimalSeparator() noexcept { return g_separator; }

void SetDecimalSeparator(char16_t separator) noexcept { g_separator = separator; }

char16_t SeparatorFromLocaleText(std::u16string_view decimal_point) noexcept {
  return decimal_point.size() == 1 ? decimal_point.front() : u'.';
}

}  // namespace calc
