// SPDX-License-Identifier: GPL-3.0-or-later
// a^b: IntegerPower beside the plain x87 loop it must reproduce.
//
// PowerPlain/<case> times the plain loop over a sub-count of 2^24 steps (the
// full 2147483647 would take half a minute) and reports ns_per_step and the
// time extrapolated to the whole count. PowerFast/<case> times IntegerPower
// on the whole count and reports speedup against the plain loop's per-step
// time measured in the same run. Before any timing each case checks that the
// two agree bit for bit on the sub-count, and, where a closed form is known,
// that the fast result on the whole count equals it.
//
// No exact stepper that takes one product a step can beat a bare chain of
// dependent double multiplications, r = r * a, with no check at all. For the
// long counts without a closed form (those where IntegerPower takes every
// step among them) PowerFast also times that chain over the same count just
// before and just after the fast run and reports vs_bare_chain, the fast time
// over the faster chain's. PowerBareChain times the chain alone, 2^31 steps.
// PowerOnWorker times the worst case as the window runs it: Calculate from
// the field texts, reporting its progress, as a task on a thread started
// for it, its outcome taken from the task's future.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "calc/calculator.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/integer_power.h"
#include "calc/operand_conversion.h"

namespace {

constexpr std::int32_t kPlainSteps = 1 << 24;
constexpr std::int32_t kMax = 2147483647;

struct Case {
  const char* label;
  const char16_t* a;  // as typed into field A
  std::int32_t count;
  double closed_form;  // the whole count's result, or NaN when none is known
};

constexpr double kUnknown = __builtin_nan("");

const Case kCases[] = {
    // One unit in the last place per step, for about 2^52 steps: one run.
    {"0,9999999999999999^2147483647", u"0,9999999999999999", kMax, 1 - kMax * 0x1p-53},
    {"1,0000000000000002^2147483647", u"1,0000000000000002", kMax, 1 + kMax * 0x1p-52},
    {"-0,9999999999999999^2147483647", u"-0,9999999999999999", kMax, -(1 - kMax * 0x1p-53)},
    {"-1,0000000000000002^2147483647", u"-1,0000000000000002", kMax, -(1 + kMax * 0x1p-52)},
    // 1 / (1 - 2^-53) rounds to the midpoint 1 + 2^-53 at 64 bits and back to
    // 1 at 53: a fixed point at once.
    {"0,9999999999999999^-2147483647", u"0,9999999999999999", -kMax, 1},
    {"1,0000000000000002^-2147483647", u"1,0000000000000002", -kMax, 1 - kMax * 0x1p-52},
    {"-1,0000000000000002^-2147483647", u"-1,0000000000000002", -kMax, -(1 - kMax * 0x1p-52)},
    // Within about 2^-22 of 1 no run lasts: every step is taken.
    {"0,99999976158142^2147483647", u"0,99999976158142", kMax, kUnknown},
    {"-0,99999976158142^2147483647", u"-0,99999976158142", kMax, kUnknown},
    {"0,99999976158142^-2147483647", u"0,99999976158142", -kMax, kUnknown},
    {"0,99999976^2147483647", u"0,99999976", kMax, kUnknown},
    {"1,00000024^2147483647", u"1,00000024", kMax, kUnknown},
    {"-0,99999976^2147483647", u"-0,99999976", kMax, kUnknown},
    {"0,99999976^-2147483647", u"0,99999976", -kMax, kUnknown},
    // Between the two: runs of a few hundred steps (2^-30), of millions (2^-40).
    {"0,999999999^2147483647", u"0,999999999", kMax, kUnknown},
    {"0,999999999999^2147483647", u"0,999999999999", kMax, kUnknown},
    // An everyday power.
    {"1,0001^1000", u"1,0001", 1000, kUnknown},
};

// A long count whose result only the stepping gives: timed once, and beside
// the bare chain.
bool LongWithoutClosedForm(const Case& c) {
  return std::isnan(c.closed_form) && std::abs(static_cast<double>(c.count)) > 1e8;
}

double OperandA(const Case& c) {
  return calc::StoreToDouble(calc::OperandToNumber(c.a, u','));
}

std::int32_t SubCount(const Case& c) {
  const std::int32_t steps = std::min(kPlainSteps, c.count < 0 ? -c.count : c.count);
  return c.count < 0 ? -steps : steps;
}

// The outcome as bits, a fault as its name.
std::string Outcome(double (*power)(double, std::int32_t), double a, std::int32_t count) {
  try {
    char text[32];
    std::snprintf(text, sizeof text, "%a", power(a, count));
    return text;
  } catch (const calc::EMathError& e) {
    return e.what();
  }
}

double Fast(double a, std::int32_t count) { return calc::IntegerPower(a, count); }

// The bare chain: one dependent multiplication a step, nothing else.
__attribute__((noinline)) double BareChain(double a, std::uint64_t steps) {
  double r = 1.0;
  for (std::uint64_t i = 0; i < steps; ++i) r = r * a;
  return r;
}

// The chain is a pure function of its arguments, which the compiler may
// know however it is kept out of line: they are hidden from it, so that a
// second timing of the same chain is not the first one's result over again.
// (An SSE register for the double: benchmark::DoNotOptimize may pass a
// double through a general register and lose it.)
double TimeBareChainOnce(double a, std::uint64_t steps) {
  asm volatile("" : "+x"(a), "+r"(steps));
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(BareChain(a, steps));
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

// The plain loop's time per step, by case, from PowerPlain when it ran.
std::map<const Case*, double>& PlainNsPerStep() {
  static std::map<const Case*, double> measured;
  return measured;
}

double TimePlainOnce(double a, std::int32_t count) {
  const auto start = std::chrono::steady_clock::now();
  double r = 0;
  try {
    r = calc::IntegerPowerPlain(a, count);
  } catch (const calc::EMathError&) {
  }
  benchmark::DoNotOptimize(r);
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

bool Agree(benchmark::State& state, const Case& c, double a) {
  static std::map<const Case*, bool> agreed;
  if (agreed[&c]) return true;
  const std::int32_t sub = SubCount(c);
  const std::string fast = Outcome(Fast, a, sub);
  const std::string plain = Outcome(calc::IntegerPowerPlain, a, sub);
  if (fast != plain) {
    state.SkipWithError(("fast " + fast + " != plain " + plain + " on the sub-count").c_str());
    return false;
  }
  if (!std::isnan(c.closed_form)) {
    const std::string whole = Outcome(Fast, a, c.count);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%a", c.closed_form);
    if (whole != expected) {
      state.SkipWithError(("fast " + whole + " != closed form " + expected).c_str());
      return false;
    }
  }
  agreed[&c] = true;
  return true;
}

void PowerPlain(benchmark::State& state, const Case* c) {
  calc::ResetFloatingPointEnvironment();
  const double a = OperandA(*c);
  if (!Agree(state, *c, a)) return;
  const std::int32_t sub = SubCount(*c);
  double total_ns = 0;
  for (auto _ : state) total_ns += TimePlainOnce(a, sub);
  const double per_step = total_ns / static_cast<double>(state.iterations()) / std::abs(static_cast<double>(sub));
  PlainNsPerStep()[c] = per_step;
  state.counters["ns_per_step"] = per_step;
  state.counters["extrapolated_s"] = per_step * std::abs(static_cast<double>(c->count)) * 1e-9;
}

void PowerFast(benchmark::State& state, const Case* c) {
  calc::ResetFloatingPointEnvironment();
  const double a = OperandA(*c);
  if (!Agree(state, *c, a)) return;
  double plain_per_step;
  if (const auto found = PlainNsPerStep().find(c); found != PlainNsPerStep().end()) {
    plain_per_step = found->second;
  } else {
    const std::int32_t sub = SubCount(*c);
    plain_per_step = TimePlainOnce(a, sub) / std::abs(static_cast<double>(sub));
  }
  const bool beside_chain = LongWithoutClosedForm(*c);
  const auto chain_steps = static_cast<std::uint64_t>(std::abs(static_cast<double>(c->count)));
  const double bare_before_ns = beside_chain ? TimeBareChainOnce(a, chain_steps) : 0;
  double total_ns = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    double r = 0;
    try {
      r = calc::IntegerPower(a, c->count);
    } catch (const calc::EMathError&) {
    }
    benchmark::DoNotOptimize(r);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    total_ns += elapsed.count();
  }
  const double per_call = total_ns / static_cast<double>(state.iterations());
  const double steps = std::abs(static_cast<double>(c->count));
  state.counters["ns_per_step"] = per_call / steps;
  state.counters["plain_ns_per_step"] = plain_per_step;
  state.counters["speedup"] = plain_per_step * steps / per_call;
  if (beside_chain) {
    // The faster of two chains, one on each side of the fast run, so that a
    // neighbour's burst on the machine does not flatter the ratio.
    const double chain_ns = std::min(bare_before_ns, TimeBareChainOnce(a, chain_steps));
    state.counters["vs_bare_chain"] = per_call / chain_ns;
  }
}

void PowerBareChain(benchmark::State& state) {
  const std::uint64_t steps = std::uint64_t{1} << 31;
  double total_ns = 0;
  for (auto _ : state) total_ns += TimeBareChainOnce(0.99999976158142, steps);
  state.counters["ns_per_step"] = total_ns / static_cast<double>(state.iterations()) / static_cast<double>(steps);
}

// The worst case (kCases' first without a closed form) through Calculate on
// a worker thread as the window starts it, with the progress the window
// reads; its result checked against IntegerPower's before the timing.
void PowerOnWorker(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  const Case& worst = *std::find_if(std::begin(kCases), std::end(kCases), LongWithoutClosedForm);
  calc::CalculatorState before;
  before.OperationCode = static_cast<std::int32_t>(calc::Operation::kPower);
  const calc::Request request{worst.a, std::u16string(calc::FromUtf8(std::to_string(worst.count))), true, u','};
  const double a = OperandA(worst);
  const auto on_worker = [&] {
    calc::Progress progress;
    std::packaged_task<calc::Outcome()> task([&] { return calc::Calculate(before, request, &progress); });
    std::future<calc::Outcome> outcome = task.get_future();
    std::thread worker(std::move(task));
    worker.join();
    return outcome.get();
  };
  if (on_worker().state.ResultValue != Fast(a, worst.count)) {
    state.SkipWithError("the worker's result differs from IntegerPower's");
    return;
  }
  const auto steps = static_cast<std::uint64_t>(std::abs(static_cast<double>(worst.count)));
  const double bare_before_ns = TimeBareChainOnce(a, steps);
  double total_ns = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(on_worker());
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    total_ns += elapsed.count();
  }
  const double per_call = total_ns / static_cast<double>(state.iterations());
  const double chain_ns = std::min(bare_before_ns, TimeBareChainOnce(a, steps));
  state.counters["vs_bare_chain"] = per_call / chain_ns;
}

// Plain before fast, case by case, so that each fast figure is compared with
// a plain figure taken moments earlier.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("PowerBareChain/2^31", PowerBareChain)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("PowerOnWorker/worst case", PowerOnWorker)->Unit(benchmark::kMillisecond)->Iterations(1);
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string("PowerPlain/") + c.label).c_str(), PowerPlain, &c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    auto* fast = benchmark::RegisterBenchmark((std::string("PowerFast/") + c.label).c_str(), PowerFast, &c);
    fast->Unit(benchmark::kMillisecond);
    if (LongWithoutClosedForm(c)) fast->Iterations(1);
  }
  return true;
}();

}  // namespace
