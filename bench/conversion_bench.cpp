// SPDX-License-Identifier: GPL-3.0-or-later
// The two sides of every operation's text: operand text to number (typical
// field texts, and long pasted ones) and result to text.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"

namespace {

const std::vector<std::u16string>& TypicalTexts() {
  static const std::vector<std::u16string> texts = {
      u"7", u"0,1", u"123,456", u"-12345,6789", u" 2,5E-3 ", u"77,872168", u"1,7976931348623157E308",
      u"0,333333333333333315",
  };
  return texts;
}

void BM_OperandToNumberTypical(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  const auto& texts = TypicalTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::OperandToNumber(texts[i], u','));
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OperandToNumberTypical);

// A pasted text of about `range(0)` characters, read in one pass: leading
// zeros, then pi to 21 places (every fraction digit is a mantissa digit, so a
// long fraction of significant digits would overflow the accumulation).
void BM_OperandToNumberLong(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  std::u16string text(static_cast<std::size_t>(state.range(0)), u'0');
  text += u"3,14159265358979323846";
  for (auto _ : state) benchmark::DoNotOptimize(calc::OperandToNumber(text, u','));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size() * 2));
}
BENCHMARK(BM_OperandToNumberLong)->Arg(100)->Arg(4000)->Arg(100000);

void BM_OperandToNumberRejected(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  const std::u16string text = u"1,5.";
  for (auto _ : state) {
    try {
      calc::OperandToNumber(text, u',');
    } catch (const calc::Exception& e) {
      benchmark::DoNotOptimize(e.Message().size());
    }
  }
}
BENCHMARK(BM_OperandToNumberRejected);

void BM_OperandToInteger(benchmark::State& state) {
  const std::u16string text = u" -2147483648";
  for (auto _ : state) benchmark::DoNotOptimize(calc::OperandToInteger(text));
}
BENCHMARK(BM_OperandToInteger);

void BM_FormatResultTypical(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  volatile double one = 1, three = 3;
  const double values[] = {3.5, 0.1 + 0.2, one / three, 123.456, 1e18, 1.5e300, DBL_TRUE_MIN, -77.872168};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::FormatResult(values[i], u','));
    i = (i + 1) % (sizeof values / sizeof values[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatResultTypical);

void BM_FloatToDecimal(benchmark::State& state) {
  calc::ResetFloatingPointEnvironment();
  volatile double one = 1, three = 3;
  const double value = one / three;
  for (auto _ : state) benchmark::DoNotOptimize(calc::FloatToDecimal(value));
}
BENCHMARK(BM_FloatToDecimal);

}  // namespace
