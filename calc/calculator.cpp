// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculator.h"

#include "calc/decimal_separator.h"
#include "calc/fpu.h"
#include "calc/integer_power.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"

namespace calc {

namespace {

// Hands the power loop's progress on, and its question whether to go on.
class ReportingProgress final : public PowerProgress {
 public:
  explicit ReportingProgress(Progress* progress) : progress_(progress) {}
  bool Continue(double done) override {
    if (progress_ == nullptr) return true;
    progress_->Report(done);
    return !progress_->Cancelled();
  }

 private:
  Progress* progress_;
};

// The trigonometric angle: A itself in radians, (pi * A) / 180 in degrees,
// both steps rounded to 80 bits.
long double Angle(long double a, bool degrees) {
  if (!degrees) return a;
  const long double product = Pi() * a;
  return product / 180.0L;
}

Outcome Refused(const CalculatorState& state, std::u16string_view message) {
  Outcome outcome;
  outcome.kind = Outcome::Kind::kRefused;
  outcome.state = state;
  outcome.text = message;
  return outcome;
}

// The steps of an operation in order, writing the state as it goes: a
// conversion error or a fault leaves what was written before it.
Outcome Compute(CalculatorState& state, const Request& request, Progress* progress) {
  if (!state.UnaryMode && (request.a_text.empty() || request.b_text.empty())) {
    return Refused(state, kMissingOperandMessage);
  }

  // Field A first, so that when both texts are bad the error names A's.
  state.OperandA = StoreToDouble(OperandToNumber(request.a_text, request.separator));
  if (!state.UnaryMode) state.OperandB = StoreToDouble(OperandToNumber(request.b_text, request.separator));

  const auto operation = static_cast<Operation>(state.OperationCode);
  if (operation == Operation::kDivide && state.OperandB == 0.0) {  // -0 too
    Outcome refused = Refused(state, kDivisionByZeroMessage);
    refused.empty_field_b = true;
    return refused;
  }

  // Widened exactly; every operation below rounds to 80 bits, and the one
  // rounding to double happens in StoreToDouble.
  const long double a = state.OperandA;
  const long double b = state.OperandB;
  const bool degrees = request.degrees;
  switch (operation) {
    case Operation::kAdd: state.ResultValue = StoreToDouble(a + b); break;
    case Operation::kSubtract: state.ResultValue = StoreToDouble(a - b); break;
    case Operation::kMultiply: state.ResultValue = StoreToDouble(a * b); break;
    case Operation::kDivide: state.ResultValue = StoreToDouble(a / b); break;
    case Operation::kSine: state.ResultValue = StoreToDouble(X87Sine(Angle(a, degrees))); break;
    case Operation::kCosine: state.ResultValue = StoreToDouble(X87Cosine(Angle(a, degrees))); break;
    case Operation::kTangent: {
      const long double sine = X87Sine(Angle(a, degrees));
      state.ResultValue = StoreToDouble(sine / X87Cosine(Angle(a, degrees)));
      break;
    }
    case Operation::kCotangent: {
      const long double cosine = X87Cosine(Angle(a, degrees));
      state.ResultValue = StoreToDouble(cosine / X87Sine(Angle(a, degrees)));
      break;
    }
    case Operation::kSquareRoot: state.ResultValue = StoreToDouble(X87SquareRoot(a)); break;
    case Operation::kSquare: state.ResultValue = StoreToDouble(a * a); break;
    case Operation::kPower: {
      state.ResultValue = 1.0;
      state.PowerCount = OperandToInteger(request.b_text);
      ReportingProgress reporting(progress);
      try {
        state.ResultValue = IntegerPower(state.OperandA, state.PowerCount, &reporting);
      } catch (const PowerCancelled&) {
        Outcome cancelled;
        cancelled.kind = Outcome::Kind::kCancelled;
        cancelled.state = state;
        return cancelled;
      }
      break;
    }
  }
  // An unknown code computes nothing and shows the last result again.
  Outcome outcome;
  outcome.state = state;
  outcome.text = FormatResult(state.ResultValue, request.separator);
  return outcome;
}

}  // namespace

Outcome Calculate(const CalculatorState& before, const Request& request, Progress* progress) noexcept {
  // A flag or a control word left by code outside the engine (a library, a
  // plugin, the toolkit, whatever ran before on this thread) must not become
  // this operation's fault or change its digits. Faults meant to surface at a
  // later store are all raised within the operation that made them.
  ResetFloatingPointEnvironment();
  CalculatorState state = before;
  try {
    return Compute(state, request, progress);
  } catch (...) {
    // A fault has reset the environment already; a conversion error or an
    // exhausted memory leaves it as the operation had it.
    ResetFloatingPointEnvironment();
    Outcome failed;
    failed.kind = Outcome::Kind::kFailed;
    failed.state = state;
    failed.error = std::current_exception();
    return failed;
  }
}

Request ReadRequest(const CalculatorState& state, const CalculatorWindow& window) {
  Request request;
  request.a_text = window.FieldAText();
  if (!state.UnaryMode) request.b_text = window.FieldBText();
  request.degrees = window.DegreesTicked();
  request.separator = DecimalSeparator();
  return request;
}

void ApplyOutcome(const Outcome& outcome, CalculatorState& state, CalculatorWindow& window) {
  state = outcome.state;
  switch (outcome.kind) {
    case Outcome::Kind::kResult: window.SetResultText(outcome.text); break;
    case Outcome::Kind::kRefused:
      window.ShowInformation(outcome.text);
      if (outcome.empty_field_b) window.SetFieldBText(u"");
      break;
    case Outcome::Kind::kFailed: std::rethrow_exception(outcome.error);
    case Outcome::Kind::kCancelled: break;
  }
}

void CalculateInWindow(CalculatorState& state, CalculatorWindow& window) {
  ApplyOutcome(Calculate(state, ReadRequest(state, window)), state, window);
}

}  // namespace calc
