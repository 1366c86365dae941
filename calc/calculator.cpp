// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculator.h"

#include "calc/fpu.h"
#include "calc/integer_power.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"

namespace calc {

namespace {

// Hands the power loop's progress question on to the window.
class WindowProgress final : public PowerProgress {
 public:
  explicit WindowProgress(CalculatorWindow& window) : window_(window) {}
  bool Continue(double done) override { return window_.ContinueLongOperation(done); }

 private:
  CalculatorWindow& window_;
};

// The trigonometric angle: A itself in radians, (pi * A) / 180 in degrees,
// both steps rounded to 80 bits.
long double Angle(long double a, bool degrees) {
  if (!degrees) return a;
  const long double product = Pi() * a;
  return product / 180.0L;
}

}  // namespace

void Calculate(CalculatorState& state, CalculatorWindow& window) {
  // A flag or a control word left by code outside the engine (a library, a
  // plugin, the toolkit) must not become this operation's fault or change its
  // digits. Faults meant to surface at a later store are all raised within
  // the operation that made them.
  ResetFloatingPointEnvironment();
  const std::u16string a_text = window.FieldAText();
  std::u16string b_text;
  if (!state.UnaryMode) {
    b_text = window.FieldBText();
    if (a_text.empty() || b_text.empty()) {
      window.ShowInformation(kMissingOperandMessage);
      return;
    }
  }

  // Field A first, so that when both texts are bad the error names A's.
  state.OperandA = StoreToDouble(OperandToNumber(a_text));
  if (!state.UnaryMode) state.OperandB = StoreToDouble(OperandToNumber(b_text));

  const auto operation = static_cast<Operation>(state.OperationCode);
  if (operation == Operation::kDivide && state.OperandB == 0.0) {  // -0 too
    window.ShowInformation(kDivisionByZeroMessage);
    window.SetFieldBText(u"");
    return;
  }

  // Widened exactly; every operation below rounds to 80 bits, and the one
  // rounding to double happens in StoreToDouble.
  const long double a = state.OperandA;
  const long double b = state.OperandB;
  const bool degrees = window.DegreesTicked();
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
      state.PowerCount = OperandToInteger(b_text);
      WindowProgress progress(window);
      try {
        state.ResultValue = IntegerPower(state.OperandA, state.PowerCount, &progress);
      } catch (const PowerCancelled&) {
        return;  // the program is closing: show nothing
      }
      break;
    }
  }
  // An unknown code computes nothing and shows the last result again.
  window.SetResultText(FormatResult(state.ResultValue));
}

}  // namespace calc
