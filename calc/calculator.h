// The calculator state and Calculate, the one routine behind every operation
// button.
//
// A button's handler sets OperationCode and UnaryMode, then calls Calculate,
// which reads the operand fields afresh, converts them, computes in 80-bit
// arithmetic and writes the 18-digit result into the result field. The two
// expected refusals ("не задан операнд", "На ноль делить нельзя") are shown
// through the window as information messages; a bad operand text or an
// arithmetic fault leaves Calculate as an exception (errors.h) for the shell
// to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

inline constexpr std::u16string_view kMissingOperandMessage = u"не задан операнд";
inline constexpr std::u16string_view kDivisionByZeroMessage = u"На ноль делить нельзя";

void Calculate(CalculatorState& state, CalculatorWindow& window);

}  // namespace calc
