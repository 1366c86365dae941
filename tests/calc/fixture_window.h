// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the calculator window: plain fields, and the one behaviour of
// the real window that Calculate relies on (a change of field B blanks the
// result field).
#pragma once

#include <string>
#include <vector>

#include "calc/calculator.h"

namespace calc::testing {

class FixtureWindow : public CalculatorWindow {
 public:
  std::u16string a, b, result;
  bool degrees = true;
  std::vector<std::u16string> messages;  // information messages, in order

  std::u16string FieldAText() const override { return a; }
  std::u16string FieldBText() const override { return b; }
  bool DegreesTicked() const override { return degrees; }
  void SetResultText(std::u16string_view text) override { result = text; }
  void SetFieldBText(std::u16string_view text) override {
    if (b == text) return;
    b = text;
    result.clear();
  }
  void ShowInformation(std::u16string_view text) override { messages.emplace_back(text); }
};

}  // namespace calc::testing
