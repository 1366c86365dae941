// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator state and Calculate, the one routine behind every operation
// button.
//
// A button's handler sets OperationCode and UnaryMode, then calls Calculate,
// which reads the operand fields afresh, converts them, computes in 80-bit
// arithmetic and writes the 18-digit result into the result field. The two
// expected refusals (kMissingOperandMessage, kDivisionByZeroMessage in
// messages.h) are shown through the window as information messages; a bad operand text or an
// arithmetic fault leaves Calculate as an exception (errors.h) for the shell
// to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/messages.h"

namespace calc {

// Codes 1..11, in the order of the operation buttons.
enum class Operation : std::int32_t {
  kAdd = 1,
  kSubtract = 2,
  kMultiply = 3,
  kDivide = 4,
  kSine = 5,
  kCosine = 6,
  kTangent = 7,
  kCotangent = 8,
  kSquareRoot = 9,
  kSquare = 10,
  kPower = 11,
};

// Each operation with the caption of its button and whether it reads only
// field A (UnaryMode). a^b reads B as its integer count.
struct OperationInfo {
  Operation code;
  std::u16string_view caption;
  bool unary;
};

inline constexpr std::array<OperationInfo, 11> kOperations{{
    {Operation::kAdd, u"+", false},
    {Operation::kSubtract, u"-", false},
    {Operation::kMultiply, u"*", false},
    {Operation::kDivide, u"/", false},
    {Operation::kSine, u"sin", true},
    {Operation::kCosine, u"cos", true},
    {Operation::kTangent, u"tang", true},
    {Operation::kCotangent, u"catang", true},
    {Operation::kSquareRoot, u"sqrt", true},
    {Operation::kSquare, u"a^2", true},
    {Operation::kPower, u"a^b", false},
}};

// The row of an operation; the table is in code order, 1 to 11.
constexpr const OperationInfo& Describe(Operation code) {
  return kOperations[static_cast<std::size_t>(code) - 1];
}
static_assert([] {
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (static_cast<std::size_t>(kOperations[i].code) != i + 1) return false;
  }
  return true;
}());

// One instance for the life of the process, all zero at start and never reset.
struct CalculatorState {
  std::int32_t OperationCode = 0;
  bool UnaryMode = false;
  double OperandA = 0.0;
  double OperandB = 0.0;
  double ResultValue = 0.0;
  std::int32_t PowerCount = 0;
};

// What Calculate needs of the window. The window implements it; tests use a
// fixture.
class CalculatorWindow {
 public:
  virtual ~CalculatorWindow() = default;
  virtual std::u16string FieldAText() const = 0;  // Edit1
  virtual std::u16string FieldBText() const = 0;  // Edit2
  virtual bool DegreesTicked() const = 0;         // CheckBox2
  virtual void SetResultText(std::u16string_view text) = 0;  // Edit3
  virtual void SetFieldBText(std::u16string_view text) = 0;  // Edit2
  // Modal: returns when the user has closed the message.
  virtual void ShowInformation(std::u16string_view text) = 0;
  // Asked about every 2^20 steps of a long a^b, with the share of its steps
  // done so far (0 to 1); the window keeps itself painted here. false
  // abandons the operation: Calculate returns and writes nothing more.
  virtual bool ContinueLongOperation(double /*done*/) { return true; }
};

void Calculate(CalculatorState& state, CalculatorWindow& window);

}  // namespace calc
