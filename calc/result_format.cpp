#include "calc/result_format.h"
// placeholder
namespace calc {
DecimalDigits FloatToDecimal(double) { return {}; }
std::u16string FormatResult(double) { return u"?"; }
}
