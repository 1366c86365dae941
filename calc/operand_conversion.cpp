#include "calc/operand_conversion.h"
// placeholder
#include "calc/errors.h"
namespace calc {
long double OperandToNumber(std::u16string_view text) { throw InvalidFloatText(text); }
std::int32_t OperandToInteger(std::u16string_view text) { throw InvalidIntegerText(text); }
}
