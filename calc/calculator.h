// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator state and Calculate, the one routine behind every
// operation.
//
// An operation's handler sets OperationCode and UnaryMode, then calls Calculate,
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

// The operation codes 1..11. The window says which control starts which
// code; the engine knows each operation only by its code, the number of
// operands it reads and a name (as tests/calc/cases.jsonl names it).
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

// Each operation with the number of fields it reads: 1 reads field A alone
// (UnaryMode), 2 reads both (the power reads B as its integer count).
struct OperationInfo {
  Operation code;
  int arity;
  std::string_view name;
};

inline constexpr std::array<OperationInfo, 11> kOperations{{
    {Operation::kAdd, 2, "add"},
    {Operation::kSubtract, 2, "subtract"},
    {Operation::kMultiply, 2, "multiply"},
    {Operation::kDivide, 2, "divide"},
    {Operation::kSine, 1, "sine"},
    {Operation::kCosine, 1, "cosine"},
    {Operation::kTangent, 1, "tangent"},
    {Operation::kCotangent, 1, "cotangent"},
    {Operation::kSquareRoot, 1, "square root"},
    {Operation::kSquare, 1, "square"},
    {Operation::kPower, 2, "power"},
}};

// The row of an operation; the table is in code order, 1 to 11.
constexpr const OperationInfo& Describe(Operation code) {
  return kOperations[static_cast<std::size_t>(code) - 1];
}
static_assert([] {
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (static_cast<std::size_t>(kOperations[i].code) != i + 1) return false;
    if (kOperations[i].arity != 1 && kOperations[i].arity != 2) return false;
  }
  return true;
}());

// What an operation sets UnaryMode to.
constexpr bool IsUnary(Operation code) { return Describe(code).arity == 1; }

// One instance for the life of the process, all zero at start and never reset.
// The fields keep the engine's historical names on purpose: PascalCase, as
// the calculator's unit-level variables have always been called, so that the
// handlers and Calculate read as the design describes them.
struct CalculatorState {
  std::int32_t OperationCode = 0;
  bool UnaryMode = false;
  double OperandA = 0.0;
  double OperandB = 0.0;
  double ResultValue = 0.0;
  // The last power's count; nothing reads it once Calculate has used it: kept as part of the state as designed.
  std::int32_t PowerCount = 0;
};

// What Calculate needs of the window. The window implements it; tests use a
// fixture.
class CalculatorWindow {
 public:
  virtual ~CalculatorWindow() = default;
  virtual std::u16string FieldAText() const = 0;
  virtual std::u16string FieldBText() const = 0;
  virtual bool DegreesTicked() const = 0;  // true: angles in degrees
  virtual void SetResultText(std::u16string_view text) = 0;
  virtual void SetFieldBText(std::u16string_view text) = 0;
  // Modal: returns when the user has closed the message.
  virtual void ShowInformation(std::u16string_view text) = 0;
  // Asked about every 2^20 steps of a long a^b, with the share of its steps
  // done so far (0 to 1); the window keeps itself painted here. false
  // abandons the operation: Calculate returns and writes nothing more.
  virtual bool ContinueLongOperation(double /*done*/) { return true; }
};

void Calculate(CalculatorState& state, CalculatorWindow& window);

}  // namespace calc
