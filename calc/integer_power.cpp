// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/integer_power.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "calc/fpu.h"
#include "calc/integer_power_steps.h"

namespace calc {

namespace {

using power::Direction;
using power::Stepper;
using power::Steps;

// The progress hook is asked after about this many steps of real work; a run
// or a run attempt counts as kRunWork steps, however far it jumps.
constexpr std::uint64_t kProgressInterval = std::uint64_t{1} << 20;
constexpr std::uint64_t kRunWork = 64;
// A run shorter than this costs more to find than its steps cost to take, so
// the stepper then takes kShortRunPause steps before it looks again.
constexpr std::uint64_t kMinUsefulRun = 256;
constexpr std::uint64_t kShortRunPause = 4096;
// A block that keeps fewer steps than this (midpoints crowding) is followed
// by kExactStreak single fast steps.
constexpr int kShortBlock = 8;
constexpr std::uint64_t kExactStreak = 32;

// Counts the work done and asks the hook every kProgressInterval of it, with
// the share of the total steps that remaining leaves.
class Progress {
 public:
  Progress(PowerProgress* hook, std::uint64_t total) : hook_(hook), total_(total) {}
  void Add(std::uint64_t work, std::uint64_t remaining) {
    work_ += work;
    if (work_ < kProgressInterval) return;
    work_ = 0;
    if (hook_ == nullptr) return;
    const double done = total_ == 0 ? 1.0 : 1.0 - static_cast<double>(remaining) / static_cast<double>(total_);
    if (!hook_->Continue(done)) throw PowerCancelled{};
  }

 private:
  PowerProgress* hook_;
  std::uint64_t total_;
  std::uint64_t work_ = 0;
};

// The magnitude sequence of count steps (see integer_power_steps.h). It is
// monotone, so one repeated value is a fixed point and decides the rest.
double Magnitude(const Stepper& s, double start, std::uint64_t count, Progress& progress, bool fast) {
  double r = start;
  std::uint64_t remaining = count;
  std::uint64_t pause = 0;          // steps to take before the next run attempt
  std::uint64_t exact_streak = 0;   // steps to take with FmaStep before the next block
  while (remaining > 0) {
    if (s.runs && pause == 0) {
      const power::Run run = power::TryRun(s, r, remaining);
      if (run.fixed) return r;
      if (run.steps > 0) {
        r = run.value;
        remaining -= run.steps;
      }
      progress.Add(kRunWork, remaining);
      if (run.binade_limited) {
        pause = 1;  // the next step crosses the binade boundary
      } else if (run.steps == 0) {
        pause = std::max<std::uint64_t>(run.pause, 1);
      } else if (run.steps < kMinUsefulRun) {
        pause = kShortRunPause;
      }
      continue;
    }
    std::uint64_t chunk = std::min<std::uint64_t>(remaining, power::kBlockSteps);
    if (pause > 0) chunk = std::min(chunk, pause);
    const int steps = static_cast<int>(chunk);
    int taken = -1;
    double previous = r;
    if (fast && s.blocks && exact_streak == 0) {
      taken = power::FmaBlock(s, r, steps, previous);
      // Midpoints close together (as where a run's step changes): a block
      // would compute its whole chain for a step or two, so step exactly
      // for a while.
      if (taken >= 0 && taken < steps && taken < kShortBlock) exact_streak = kExactStreak;
      if (taken == 0) taken = -1;
    }
    if (taken < 0) {
      taken = exact_streak > 0 ? static_cast<int>(std::min<std::uint64_t>(chunk, exact_streak)) : steps;
      for (int i = 0; i < taken; ++i) {
        previous = r;
        r = fast ? power::FmaStep(s, r) : power::X87Step(s, r);
      }
      exact_streak -= std::min<std::uint64_t>(exact_streak, static_cast<std::uint64_t>(taken));
    }
    chunk = static_cast<std::uint64_t>(taken);
    remaining -= chunk;
    pause -= std::min(pause, chunk);
    progress.Add(chunk, remaining);
    // Compared as bits: an SSE comparison would take distinct subnormals
    // for equal under denormals-are-zero.
    if (std::bit_cast<std::uint64_t>(r) == std::bit_cast<std::uint64_t>(previous)) return r;
  }
  return r;
}

// A non-finite A (never produced by the operand conversion) is stepped on the
// x87 with its own sign and payload; its sequence repeats within two steps.
double NonFinitePower(double a, std::uint64_t count, Direction direction, Progress& progress) {
  double r = 1.0;
  double older = r;
  double old = r;
  for (std::uint64_t i = 0; i < count; ++i) {
    const double next = direction == Direction::kMultiply ? StoreToDouble(static_cast<long double>(a) * r)
                                                          : StoreToDouble(static_cast<long double>(r) / a);
    older = old;
    old = r;
    r = next;
    if (i >= 1 && std::bit_cast<std::uint64_t>(r) == std::bit_cast<std::uint64_t>(older)) {
      // Period 2 (or 1) from here: the parity of what is left decides.
      return (count - 1 - i) % 2 == 0 ? r : old;
    }
    progress.Add(1, count - 1 - i);
  }
  return r;
}

}  // namespace

double IntegerPowerPlain(double a, std::int32_t count) {
  double r = 1.0;
  if (count >= 0) {
    for (std::int32_t i = 0; i < count; ++i) r = StoreToDouble(static_cast<long double>(a) * r);
  } else {
    const std::uint32_t steps = 0u - static_cast<std::uint32_t>(count);  // INT32_MIN: 2^31
    for (std::uint32_t i = 0; i < steps; ++i) r = StoreToDouble(static_cast<long double>(r) / a);
  }
  return r;
}

double IntegerPower(double a, std::int32_t count, PowerProgress* progress) {
  return power::IntegerPowerWith(a, count, progress, Steps::kFastest);
}

namespace power {

double IntegerPowerWith(double a, std::int32_t count, PowerProgress* hook, Steps steps) {
  if (count == 0) return 1.0;
  // The plain loop's first store would raise a fault left pending before it.
  if (const Fault pending = PendingFault(); pending != Fault::kNone) RaiseFault(pending);
  const Direction direction = count > 0 ? Direction::kMultiply : Direction::kDivide;
  const std::uint64_t n = count > 0 ? static_cast<std::uint64_t>(count)
                                    : std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(count));
  Progress progress(hook, n);
  if (!std::isfinite(a)) return NonFinitePower(a, n, direction, progress);
  const Stepper stepper(std::fabs(a), direction);
  const bool fast = steps == Steps::kFastest && FastStepsAvailable();
  const double magnitude = Magnitude(stepper, 1.0, n, progress, fast);
  // Each step multiplies the sign in: the result is negative for an odd count
  // of a negative A (zeros included).
  return std::signbit(a) && (n % 2 == 1) ? -magnitude : magnitude;
}

double Advance(const Stepper& s, double r, std::uint64_t count, PowerProgress* hook, Steps steps) {
  Progress progress(hook, count);
  return Magnitude(s, r, count, progress, steps == Steps::kFastest && FastStepsAvailable());
}

}  // namespace power

}  // namespace calc
