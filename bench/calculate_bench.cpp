// SPDX-License-Identifier: GPL-3.0-or-later
// Calculate end to end through a fixture window: conversion of both operand
// texts, the operation, the store and the formatting, for each operation;
// then a short a^b in place and on a worker thread, the cost of the thread.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/fpu.h"

namespace {

class BenchWindow final : public calc::CalculatorWindow {
 public:
  std::u16string a, b, result;
  std::u16string FieldAText() const override { return a; }
  std::u16string FieldBText() const override { return b; }
  bool DegreesTicked() const override { return true; }
  void SetResultText(std::u16string_view text) override { result = text; }
  void SetFieldBText(std::u16string_view text) override { b = text; }
  void ShowInformation(std::u16string_view) override {}
};

struct Case {
  calc::Operation operation;
  const char16_t* a;
  const char16_t* b;
};

constexpr Case kCases[] = {
    {calc::Operation::kAdd, u"0,1", u"0,2"},
    {calc::Operation::kSubtract, u"123,456", u"78,9"},
    {calc::Operation::kMultiply, u"12345,6789", u"-0,000321"},
    {calc::Operation::kDivide, u"1", u"3"},
    {calc::Operation::kSine, u"30", u""},
    {calc::Operation::kCosine, u"30", u""},
    {calc::Operation::kTangent, u"30", u""},
    {calc::Operation::kCotangent, u"30", u""},
    {calc::Operation::kSquareRoot, u"2", u""},
    {calc::Operation::kSquare, u"1,5E100", u""},
    {calc::Operation::kPower, u"1,0001", u"1000"},
};

void BM_Calculate(benchmark::State& bench) {
  calc::ResetFloatingPointEnvironment();
  calc::SetDecimalSeparator(u',');
  const Case& c = kCases[bench.range(0)];
  calc::CalculatorState state;
  BenchWindow window;
  window.a = c.a;
  window.b = c.b;
  for (auto _ : bench) {
    state.OperationCode = static_cast<std::int32_t>(c.operation);
    state.UnaryMode = calc::IsUnary(c.operation);
    calc::CalculateInWindow(state, window);
    benchmark::DoNotOptimize(window.result.data());
  }
}
BENCHMARK(BM_Calculate)->DenseRange(0, std::size(kCases) - 1)->ArgName("operation");

// What the worker costs a short a^b (the window's quick path, without Qt):
// Calculate in place, and on a thread started for it and joined.
void BM_ShortPower(benchmark::State& bench) {
  calc::ResetFloatingPointEnvironment();
  const Case& c = kCases[std::size(kCases) - 1];
  calc::CalculatorState state;
  state.OperationCode = static_cast<std::int32_t>(c.operation);
  const calc::Request request{std::u16string(c.a), std::u16string(c.b), true, u','};
  const bool on_worker = bench.range(0) == 1;
  for (auto _ : bench) {
    calc::Progress progress;
    calc::Outcome outcome;
    if (on_worker) {
      std::thread worker([&] { outcome = calc::Calculate(state, request, &progress); });
      worker.join();
    } else {
      outcome = calc::Calculate(state, request, &progress);
    }
    benchmark::DoNotOptimize(outcome.text.data());
  }
}
BENCHMARK(BM_ShortPower)->Arg(0)->Arg(1)->ArgName("on_worker");

}  // namespace
