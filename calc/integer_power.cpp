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
// attempt counts as kRunWork steps, however far it jumps.
constexpr std::uint64_t kProgressInterval = std::uint64_t{1} << 20;
constexpr std::uint64_t kRunWork = 64;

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

// The magnitude sequence of count steps (see integer_power_steps.h), taken as
// run attempts and chunks of steps. It is monotone, so one repeated value is
// a fixed point and decides the rest.
class MagnitudeWalk {
 public:
  MagnitudeWalk(const Stepper& s, double start, std::uint64_t count, Progress& progress, bool fast)
      : s_(s),
        fast_(fast),
        chains_(fast && s.chains),
        attempt_runs_(s.runs && s.longest_run >= kMinUsefulRun),
        progress_(progress),
        r_(start),
        remaining_(count) {}

  double Walk() {
    while (remaining_ > 0) {
      const bool settled = attempt_runs_ && steps_to_run_attempt_ == 0 ? AttemptRun() : TakeChunk();
      if (settled) break;
    }
    return r_;
  }

 private:
  // A run shorter than this costs more to find than its steps cost to take, so
  // kShortRunPause steps come before the next attempt (and none is tried
  // where no run can be this long).
  static constexpr std::uint64_t kMinUsefulRun = 256;
  static constexpr std::uint64_t kShortRunPause = 4096;
  // The most steps a chunk takes, so that a fixed point met inside a chain
  // is seen soon and the hook is asked on time.
  static constexpr std::uint64_t kChunkSteps = 4096;
  // A chain that keeps fewer steps than this (midpoints crowding, as where a
  // run's step changes, or r outside the chain's range) would compute ahead
  // for a step or two at a time: kExactStreak single steps follow it.
  static constexpr std::uint64_t kShortChain = 8;
  static constexpr std::uint64_t kExactStreak = 32;

  // One run attempt (TryRun proves it): jumps the run when one holds and
  // says how many steps to take before the next attempt. True at a fixed
  // point.
  bool AttemptRun() {
    const power::Run run = power::TryRun(s_, r_, remaining_);
    if (run.fixed) return true;
    if (run.steps > 0) {
      r_ = run.value;
      remaining_ -= run.steps;
    }
    progress_.Add(kRunWork, remaining_);
    if (run.binade_limited) {
      steps_to_run_attempt_ = 1;  // the next step crosses the binade boundary
    } else if (run.steps == 0) {
      steps_to_run_attempt_ = std::max<std::uint64_t>(run.pause, 1);
    } else if (run.steps < kMinUsefulRun) {
      steps_to_run_attempt_ = kShortRunPause;
    }
    return false;
  }

  // One chunk of steps, each exact against the x87 step: the speculative
  // chain takes what it proves (FmaChain), and single steps take the rest of
  // the chunk without the chain, else the step the chain stopped at, or
  // after a short chain kExactStreak steps. True at a fixed point.
  bool TakeChunk() {
    std::uint64_t limit = std::min(remaining_, kChunkSteps);
    if (attempt_runs_) limit = std::min(limit, steps_to_run_attempt_);
    double previous = r_;
    std::uint64_t taken = chains_ ? power::FmaChain(s_, r_, limit, previous) : 0;
    const std::uint64_t singles = !chains_ ? limit : taken < kShortChain ? kExactStreak : 1;
    for (const std::uint64_t end = std::min(limit, taken + singles); taken < end; ++taken) {
      previous = r_;
      r_ = fast_ ? power::FmaStep(s_, r_) : power::X87Step(s_, r_);
    }
    remaining_ -= taken;
    steps_to_run_attempt_ -= std::min(steps_to_run_attempt_, taken);
    progress_.Add(taken, remaining_);
    // Compared as bits: an SSE comparison would take distinct subnormals
    // for equal under denormals-are-zero.
    return std::bit_cast<std::uint64_t>(r_) == std::bit_cast<std::uint64_t>(previous);
  }

  const Stepper& s_;
  const bool fast_;          // FmaStep (and chains) rather than X87Step
  const bool chains_;
  const bool attempt_runs_;  // where no run can pay, none is looked for
  Progress& progress_;
  double r_;
  std::uint64_t remaining_;
  std::uint64_t steps_to_run_attempt_ = 0;
};

double Magnitude(const Stepper& s, double start, std::uint64_t count, Progress& progress, bool fast) {
  return MagnitudeWalk(s, start, count, progress, fast).Walk();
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
