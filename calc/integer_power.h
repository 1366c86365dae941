// SPDX-License-Identifier: GPL-3.0-or-later
// a^b for an integer count, exactly as the plain loop
//   r = 1;  repeat count times:  r = round53(round64(a * r))
// (and, for a negative count, r = round53(round64(r / a)), |count| times),
// each partial value stored to a double, so a fault stops the loop at the
// step where the plain loop would stop: "Floating point overflow" when a step
// leaves the double range, "Floating point division by zero" for a negative
// count with a = 0. Underflow is silent. A count of 0 gives 1.
//
//   a                      count        result
//   2                      3            8
//   0,9999999999999999     2147483647   1 - 2147483647 * 2^-53 (one unit a step)
//   1,0000000000000002     2147483647   1 + 2147483647 * 2^-52
//   -1                     -3           -1
//   0                      -1           EZeroDivide
//   2                      1024         EOverflow (at the 1024th step)
//   0,5                    -2147483648  EOverflow (at the 1024th step)
//
// IntegerPower gives the bit-identical value and fault in far less time:
// the magnitudes follow the |a| sequence and the sign the parity of the
// count; a repeated value (a fixed point, 0 and 1 included) decides the rest
// at once; runs in which every step moves the value by the same number of
// units in the last place are jumped whole; the remaining steps go through
// SSE where that is provably exact, as a chain of one multiply (or add) a
// step whose checks run beside it, and single FMA steps where the chain
// stops (the x87 near the subnormal range, in the top binade, and on
// processors without FMA).
// How each shortcut is exact: calc/integer_power_steps.h and .cpp.
//
// Both expect the x87 environment of ResetFloatingPointEnvironment (64-bit
// significand, nearest even, faults masked).
#pragma once

#include <cstdint>

namespace calc {

// Asked about every 2^20 steps of real work (a jumped run counts as a few);
// false cancels the loop. done is the share of the count's steps taken so
// far, from 0 to 1 (a jumped run counts all the steps it jumps).
class PowerProgress {
 public:
  virtual ~PowerProgress() = default;
  virtual bool Continue(double done) = 0;
};

// Thrown by IntegerPower when its progress hook asked it to stop.
struct PowerCancelled {};

double IntegerPower(double a, std::int32_t count, PowerProgress* progress = nullptr);

// The reference: the plain loop, one x87 step per count.
double IntegerPowerPlain(double a, std::int32_t count);

}  // namespace calc
