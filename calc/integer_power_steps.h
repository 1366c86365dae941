// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the a^b stepper, each exact against one plain x87 step, kept
// apart from the driver so that tests can prove each on its own.
//
// They all work on the magnitude sequence
//   r0 = 1,   r(i+1) = round53(round64(r(i) * b))   (or r(i) / b for a
//   negative count),   b = |a| > 0 finite,
// where round64 is the x87's rounding of the exact product (or quotient) to a
// 64-bit significand and round53 its store to a double (nearest even, with
// fewer bits in the subnormal range, the overflow fault beyond DBL_MAX).
// Rounding to nearest even is symmetric, so for a < 0 the magnitudes are the
// |a| sequence and only the sign alternates.
//
// The step is a non-decreasing function of r, so the sequence is monotone: it
// can only settle on a fixed point (0 included), never on a longer period.
#pragma once

#include <cstdint>

#include "calc/integer_power.h"

namespace calc::power {

enum class Direction : std::uint8_t { kMultiply, kDivide };

// Exact products of 53-bit integers for the run arithmetic.
__extension__ typedef __int128 Int128;

// What a run or a fast step needs to know about b, worked out once per call.
struct Stepper {
  explicit Stepper(double b, Direction direction);

  double b;
  Direction direction;

  // Runs: r * b (or r / b) moves r by a whole number of units of its binade;
  // only tried for b within 2^-20 of 1, where runs can last.
  bool runs = false;
  // In units of 2^-53: K is b - 1 (multiply) or 1 - b (divide), beta is
  // 2^53 (multiply) or b * 2^53 (divide); both exact integers for b in [1/2, 2).
  Int128 run_k = 0;
  Int128 run_beta = 0;
  // No run from any r is longer than this (see TryRun): about 2^54 / K^2
  // steps, too few to be worth looking for beyond about 2^-30 from 1, a
  // step or two beyond 2^-26.
  std::uint64_t longest_run = 0;

  // The speculative chain (FmaChain): b close enough to 1 for the chain's
  // range checks and, for division, for its quotient guesses.
  bool chains = false;
  double div_z = 0;      // round(1/b - 1): the first quotients guessed as x + x*z
  double div_zw2 = 0;    // about z*(1 + z)^2: the later ones as x + x_2*zw2
  double div_band = 0;   // b * (2^-53 - 2^-64) rounded down: the chain's band
  double div_b53 = 0;    // b * 2^-53, exact
  double div_b64 = 0;    // b * 2^-64, exact
};

// One plain x87 step of the magnitude: the reference, with its faults.
double X87Step(const Stepper& s, double r);

// True when the processor has FMA and the SSE unit rounds to nearest without
// flush-to-zero, so FmaStep and FmaChain may be used.
bool FastStepsAvailable();

// One step, bit-identical to X87Step (value and fault), through SSE and FMA
// wherever that is exact and through X87Step near the subnormal range and in
// the top binade. Only when FastStepsAvailable().
double FmaStep(const Stepper& s, double r);

// Up to count steps from r at about the speed of one SSE multiply (or, for
// division, one add) each: a speculative chain whose steps are proven while
// the chain runs on. Stops before the first step it cannot prove (one that
// FmaStep must take: near a 53-bit midpoint, or leaving the chain's range) and
// returns how many steps it took, with r and previous (the value one step
// before r) moved on by that many; 0 leaves both unchanged, as when r is
// outside the range (near the subnormal range, in the top binade).
std::uint64_t FmaChain(const Stepper& s, double& r, std::uint64_t count, double& previous);

// A run from r: the largest j <= limit for which every one of j steps moves r
// by the same d units of its binade, proved without stepping. fixed is set
// when d = 0 (r is a fixed point). steps == 0 when r is not normal, the step
// from r is not provably a whole number of units, or the next step crosses a
// binade boundary.
struct Run {
  std::uint64_t steps = 0;
  double value = 0;
  bool fixed = false;
  bool binade_limited = false;
  // When no run holds: about how many steps until one might.
  std::uint64_t pause = 0;
};
Run TryRun(const Stepper& s, double r, std::uint64_t limit);

// How the remaining single steps are taken.
enum class Steps : std::uint8_t { kFastest, kX87Only };

// count steps of the magnitude sequence from r (> 0, finite) instead of from
// 1, with every shortcut: for tests that start where a sequence from 1 would
// arrive only after too many plain steps.
double Advance(const Stepper& s, double r, std::uint64_t count, PowerProgress* progress, Steps steps);

// IntegerPower with the step engine chosen: kX87Only keeps the periods and
// runs but takes every single step on the x87, as on a processor without FMA.
double IntegerPowerWith(double a, std::int32_t count, PowerProgress* progress, Steps steps);

}  // namespace calc::power
