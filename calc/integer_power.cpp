#include "calc/integer_power.h"
// placeholder
#include "calc/fpu.h"
namespace calc {
double IntegerPowerPlain(double a, std::int32_t count) {
  double r = 1;
  for (std::int32_t i = 0; i < count; ++i) r = StoreToDouble(static_cast<long double>(a) * r);
  return r;
}
double IntegerPower(double a, std::int32_t count, PowerProgress*) { return IntegerPowerPlain(a, count); }
}
