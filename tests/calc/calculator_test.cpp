// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "fixture_window.h"

namespace calc {
namespace {

// What code outside the engine may leave in the floating-point unit before a
// button is pressed.
struct Leftover {
  const char* what;
  void (*leave)();
};

volatile long double g_huge = LDBL_MAX, g_zero = 0, g_one = 1, g_sink;

void SetX87ControlWord(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw) : "memory"); }
void SetMxcsr(std::uint32_t csr) { asm volatile("ldmxcsr %0" : : "m"(csr) : "memory"); }

const Leftover kLeftovers[] = {
    {"overflow flag", [] { g_sink = g_huge * 2; }},
    {"zero-divide flag", [] { g_sink = g_one / g_zero; }},
    {"invalid flag", [] { g_sink = g_zero / g_zero; }},
    {"53-bit precision, rounding up", [] { SetX87ControlWord(0x0A7F); }},
    {"24-bit precision, toward zero", [] { SetX87ControlWord(0x0C7F); }},
    {"SSE flush-to-zero and toward zero", [] { SetMxcsr(0xFF80); }},
    {"invalid unmasked", [] { SetX87ControlWord(0x037E); }},
};

struct Sum {
  const char* a;
  const char* b;
  Operation op;
  const char* result;
};

// Each needs the full 64-bit significand and rounding to nearest.
const Sum kSums[] = {
    {"1", "1", Operation::kAdd, "2"},
    {"1", "3", Operation::kDivide, "0,333333333333333315"},
    {"0,1", "0,2", Operation::kAdd, "0,300000000000000044"},
    {"2", "0", Operation::kSquareRoot, "1,41421356237309515"},
    {"1,5", "-3", Operation::kPower, "0,29629629629629628"},
};

class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFloatingPointEnvironment();
    SetDecimalSeparator(u',');
  }
  void TearDown() override { ResetFloatingPointEnvironment(); }
};

std::u16string Computed(const Sum& sum) {
  CalculatorState state;
  state.OperationCode = static_cast<std::int32_t>(sum.op);
  state.UnaryMode = IsUnary(sum.op);
  testing::FixtureWindow window;
  window.a = FromUtf8(sum.a);
  window.b = FromUtf8(sum.b);
  CalculateInWindow(state, window);
  return window.result;
}

TEST_F(CalculatorTest, WhatOutsideCodeLeftInTheFpuChangesNoDigit) {
  for (const Sum& sum : kSums) {
    ASSERT_EQ(ToUtf8(Computed(sum)), sum.result) << sum.a << " " << sum.b;
    for (const Leftover& leftover : kLeftovers) {
      leftover.leave();
      std::string shown;
      try {
        shown = ToUtf8(Computed(sum));
      } catch (const Exception& e) {
        shown = "error box: " + ToUtf8(e.Message());
      }
      EXPECT_EQ(shown, sum.result) << "after " << leftover.what << ": " << sum.a << " " << sum.b;
      EXPECT_EQ(PendingFault(), Fault::kNone) << leftover.what;
      ResetFloatingPointEnvironment();
    }
  }
}

TEST_F(CalculatorTest, AFaultWithinTheOperationStillSurfacesAtItsStore) {
  // fsqrt leaves the invalid flag, and the store of its NaN raises it.
  EXPECT_THROW(Computed({"-1", "", Operation::kSquareRoot, ""}), EInvalidOp);
  EXPECT_THROW(Computed({"1E308", "10", Operation::kMultiply, ""}), EOverflow);
  EXPECT_EQ(PendingFault(), Fault::kNone);
}

}  // namespace
}  // namespace calc
