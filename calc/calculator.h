// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator state and Calculate, the one routine behind every
// operation.
//
// An operation's handler sets OperationCode and UnaryMode and reads the
// window into a Request (the operand texts, the degrees tick, the decimal
// separator). Calculate is a pure function of the state and the request: it
// converts, computes in 80-bit arithmetic and returns an Outcome, touching
// nothing outside its arguments, so that it may run on any thread. The
// window's thread then applies the outcome (ApplyOutcome): the new state, and
// one of
//   the 18-digit result text          -> written into the result field
//   a refusal (kMissingOperandMessage, kDivisionByZeroMessage in messages.h)
//                                     -> the information message; for the
//                                        division by zero field B is emptied
//   an error (errors.h)               -> rethrown, for the shell's error box
//   cancelled (a long a^b stopped)    -> nothing written
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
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

// What an operation reads of the window, taken when it starts.
struct Request {
  std::u16string a_text;
  std::u16string b_text;  // unread by a one-operand operation
  bool degrees = true;    // true: angles in degrees
  char16_t separator = u',';
};

// Shared by the thread that computes and the one that watches: a long a^b
// reports its share done (0 to 1) about every 2^20 steps and stops at the
// next report once cancelled.
class Progress {
 public:
  void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
  double Done() const noexcept { return done_.load(std::memory_order_relaxed); }
  void Report(double done) noexcept { done_.store(done, std::memory_order_relaxed); }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<double> done_{0.0};
};

struct Outcome {
  enum class Kind : std::uint8_t { kResult, kRefused, kFailed, kCancelled };
  Kind kind = Kind::kResult;
  CalculatorState state;        // the state as the operation left it
  std::u16string text;          // the result text, or the refusal's message
  bool empty_field_b = false;   // after the refusal of a division by zero
  std::exception_ptr error;     // kFailed: a calc::Exception, as thrown
};

// Starts from the engine's own floating-point environment, whatever the
// calling thread's; never throws (an error is part of the outcome).
Outcome Calculate(const CalculatorState& state, const Request& request, Progress* progress = nullptr) noexcept;

// What the window does for an operation. The window implements it; tests use
// a fixture.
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
};

// The request for the operation state.OperationCode, read from the window
// (field B only for a two-operand operation) with the process-wide separator.
Request ReadRequest(const CalculatorState& state, const CalculatorWindow& window);

// On the window's thread: state := outcome.state, then the result written,
// the refusal shown (and field B emptied), or the error rethrown.
void ApplyOutcome(const Outcome& outcome, CalculatorState& state, CalculatorWindow& window);

// All three on the calling thread, for an operation that takes no time worth
// a thread: ReadRequest, Calculate, ApplyOutcome.
void CalculateInWindow(CalculatorState& state, CalculatorWindow& window);

}  // namespace calc
