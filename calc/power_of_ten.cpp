#include "calc/power_of_ten.h"
// placeholder until the tables land
namespace calc {
long double ScaleByPowerOfTen(long double value, int) { return value; }
long double PowerOfTenSmall(int) { return 1; }
long double PowerOfTenMedium(int) { return 1; }
long double PowerOfTenLarge(int) { return 1; }
}
