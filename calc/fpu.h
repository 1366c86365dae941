// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 floating-point environment and the operations that must be the
// processor's own.
//
// All arithmetic runs with a 64-bit significand and rounding to nearest, ties
// to even, with every fault masked: a fault never traps, it only leaves its
// flag in the x87 status word. A fault becomes an exception at the moment a
// value is stored into a double (StoreToDouble), which is where the calculator
// reports it. The environment is reset at start-up, at the start of every
// operation and after every fault, so no flag from before an operation (the
// previous one's, or one left by a library or the toolkit) reaches it.
//
// Every statement here declares what it reads, writes and pops, so that the
// compiler may inline it anywhere (link-time optimisation included) and keep
// its own values in x87 registers across it.
#pragma once

#include <cstdint>

namespace calc {

// 64-bit significand, round to nearest even, all faults masked, all flags
// cleared; the SSE control register likewise (no flush-to-zero).
void ResetFloatingPointEnvironment() noexcept;

// Rounds an extended value to double with the x87 (one rounding, nearest even)
// and raises what is pending: EInvalidOp, then EZeroDivide, then EOverflow, by
// the x87 flags left by the value's computation or set by this rounding. On a
// fault the environment is reset before the exception leaves. Underflow and
// inexact are silent.
double StoreToDouble(long double value);

// The x87 status flags that StoreToDouble turns into exceptions.
enum class Fault : std::uint8_t { kNone, kInvalid, kZeroDivide, kOverflow };
Fault PendingFault();
// Throws the exception for a fault (after resetting the environment).
[[noreturn]] void RaiseFault(Fault fault);

// The x87 fsin/fcos of an extended angle. For |x| >= 2^63 the instruction
// reports the argument out of range (C2) and leaves it unreduced; the result
// is then +0, with no flag raised.
long double X87Sine(long double x);
long double X87Cosine(long double x);
// fsqrt: -0 gives -0, a negative value gives NaN with the invalid flag.
long double X87SquareRoot(long double x);

// The extended value nearest to pi: 0xC90FDAA22168C235 * 2^-62
// (3.14159265358979323851...).
long double Pi();

// Saves the x87 control word and exception flags and the SSE control
// register, and puts back exactly those on scope exit, so that code which may
// overflow internally (the text conversions) leaves no flag behind and the
// caller's flags as they were. The x87 register stack and its tags are never
// touched: values the compiler keeps in registers across the scope survive.
class FpuEnvironmentGuard {
 public:
  FpuEnvironmentGuard();
  ~FpuEnvironmentGuard();
  FpuEnvironmentGuard(const FpuEnvironmentGuard&) = delete;
  FpuEnvironmentGuard& operator=(const FpuEnvironmentGuard&) = delete;

 private:
  // fnstenv's 28-byte layout in 64-bit mode.
  struct X87Environment {
    std::uint16_t control, reserved0;
    std::uint16_t status, reserved1;
    std::uint16_t tags, reserved2;
    std::uint32_t instruction_offset, instruction_selector, operand_offset, operand_selector;
  };
  static_assert(sizeof(X87Environment) == 28);

  std::uint16_t control_;
  std::uint16_t status_;
  std::uint32_t mxcsr_;
};

// Exact builders and views of 80-bit values, for tables and tests.
long double MakeExtended(std::uint64_t significand, int biased_exponent, bool negative = false);
std::uint64_t SignificandBits(long double x);
int BiasedExponent(long double x);  // 15 bits, sign excluded

}  // namespace calc
