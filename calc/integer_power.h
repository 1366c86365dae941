// a^b for an integer count, exactly as the plain loop
//   r = 1;  repeat count times:  r = round53(round64(a * r))
// (and, for a negative count, r = round53(round64(r / a)), |count| times),
// each partial value stored to a double, so a fault stops the loop at the
// step where the plain loop would stop: "Floating point overflow" when a step
// leaves the double range, "Floating point division by zero" for a negative
// count with a = 0. Underflow is silent.
//
// IntegerPower gives the bit-identical value and fault in far fewer steps:
// it jumps over periods (0, +-1, fixed points, sign flips) and over runs in
// which every step moves the value by the same number of units in the last
// place, and takes the remaining steps with an exact SSE/FMA step.
#pragma once

#include <cstdint>

namespace calc {

// Asked about every 2^20 steps of real work; false cancels the loop.
class PowerProgress {
 public:
  virtual ~PowerProgress() = default;
  virtual bool Continue() = 0;
};

// Thrown by IntegerPower when its progress hook asked it to stop.
struct PowerCancelled {};

double IntegerPower(double a, std::int32_t count, PowerProgress* progress = nullptr);

// The reference: the plain loop, one x87 step per count.
double IntegerPowerPlain(double a, std::int32_t count);

}  // namespace calc
