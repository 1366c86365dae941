// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/fpu.h"

#include <cstring>

#include "calc/errors.h"

namespace calc {

namespace {
// x87 status word bits.
constexpr std::uint16_t kInvalidFlag = 1u << 0;
constexpr std::uint16_t kZeroDivideFlag = 1u << 2;
constexpr std::uint16_t kOverflowFlag = 1u << 3;
constexpr std::uint16_t kC2 = 1u << 10;
// The exception flags with the stack fault and error summary bits (0 to 7);
// above them are the condition codes and the stack top.
constexpr std::uint16_t kExceptionFlags = 0x00FF;

// 64-bit significand, round to nearest, every exception masked.
constexpr std::uint16_t kControlWord = 0x037F;
// SSE: round to nearest, every exception masked, no flush-to-zero, no DAZ.
constexpr std::uint32_t kMxcsr = 0x1F80;

// Reads the flags as the x87 has them at this point of the program; "memory"
// keeps it after every store the code before it made.
std::uint16_t StatusWord() {
  std::uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw) : : "memory");
  return sw;
}

Fault FaultOf(std::uint16_t status) {
  if (status & kInvalidFlag) return Fault::kInvalid;
  if (status & kZeroDivideFlag) return Fault::kZeroDivide;
  if (status & kOverflowFlag) return Fault::kOverflow;
  return Fault::kNone;
}
}  // namespace

// fldcw and ldmxcsr load only the control registers, and fnclex clears only
// the flags: the register stack and its tags stay as the compiler left them.
void ResetFloatingPointEnvironment() noexcept {
  const std::uint16_t cw = kControlWord;
  const std::uint32_t mxcsr = kMxcsr;
  asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(cw), "m"(mxcsr) : "memory");
}

Fault PendingFault() { return FaultOf(StatusWord()); }

void RaiseFault(Fault fault) {
  ResetFloatingPointEnvironment();
  switch (fault) {
    case Fault::kInvalid: throw EInvalidOp();
    case Fault::kZeroDivide: throw EZeroDivide();
    case Fault::kOverflow: throw EOverflow();
    case Fault::kNone: break;
  }
  throw EInvalidOp();  // unreachable: callers pass a real fault
}

double StoreToDouble(long double value) {
  double stored;
  std::uint16_t status;
  // fstp m64 rounds once, to nearest even, and sets the overflow flag itself
  // when the value is beyond the double range.
  // The value comes in st(0) and the store pops it, which GCC is told by the
  // "st" clobber on that input.
  asm volatile("fstpl %0\n\tfnstsw %1" : "=m"(stored), "=m"(status) : "t"(value) : "st");
  if (const Fault fault = FaultOf(status); fault != Fault::kNone) RaiseFault(fault);
  return stored;
}

// fsin and fcos leave an argument of magnitude 2^63 or more unreduced and set
// C2; the answer is then +0. It is produced inside the assembly so that the
// compiler never sees a constant it could fold into a later 0/0 without the
// invalid flag that the division must raise.
#define PESKOLIN_X87_REDUCING(instruction) \
  instruction "\n\t"                        \
  "fnstsw %%ax\n\t"                         \
  "testw $0x400, %%ax\n\t"                  \
  "jz 1f\n\t"                               \
  "fstp %%st(0)\n\t"                        \
  "fldz\n"                                  \
  "1:"

long double X87Sine(long double x) {
  long double result;
  asm volatile(PESKOLIN_X87_REDUCING("fsin") : "=t"(result) : "0"(x) : "ax", "cc");
  return result;
}

long double X87Cosine(long double x) {
  long double result;
  asm volatile(PESKOLIN_X87_REDUCING("fcos") : "=t"(result) : "0"(x) : "ax", "cc");
  return result;
}
#undef PESKOLIN_X87_REDUCING
static_assert(kC2 == 0x400, "the assembly above tests C2 by value");

long double X87SquareRoot(long double x) {
  long double result;
  asm volatile("fsqrt" : "=t"(result) : "0"(x));
  return result;
}

long double MakeExtended(std::uint64_t significand, int biased_exponent, bool negative) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, 8);
  const auto top = static_cast<std::uint16_t>((biased_exponent & 0x7FFF) | (negative ? 0x8000 : 0));
  std::memcpy(bytes + 8, &top, 2);
  long double x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

std::uint64_t SignificandBits(long double x) {
  std::uint64_t significand;
  std::memcpy(&significand, &x, 8);
  return significand;
}

int BiasedExponent(long double x) {
  std::uint16_t top;
  std::memcpy(&top, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return top & 0x7FFF;
}

long double Pi() { return MakeExtended(0xC90FDAA22168C235u, 0x4000); }

FpuEnvironmentGuard::FpuEnvironmentGuard() {
  asm volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2"
               : "=m"(control_), "=m"(status_), "=m"(mxcsr_)
               :
               : "memory");
}

FpuEnvironmentGuard::~FpuEnvironmentGuard() {
  // fldenv is the only way to set x87 flags, and it loads the tag word and
  // the stack top too. So one statement takes the environment as it is now
  // (with the registers the compiler holds at this point), puts the saved
  // control word and flags into it and loads it back: tags and stack top
  // never change. Everything computed inside the guarded scope decides
  // whether the scope returns or throws, so it is done before this runs.
  X87Environment now;
  const auto flags = static_cast<std::uint16_t>(status_ & kExceptionFlags);
  asm volatile(
      "fnstenv %[env]\n\t"
      "movw %[control], %[env_control]\n\t"
      "andw %[keep], %[env_status]\n\t"
      "orw %[flags], %[env_status]\n\t"
      "fldenv %[env]\n\t"
      "ldmxcsr %[mxcsr]"
      : [env] "=m"(now), [env_control] "=m"(now.control), [env_status] "=m"(now.status)
      : [control] "r"(control_), [flags] "r"(flags),
        [keep] "i"(static_cast<std::uint16_t>(~kExceptionFlags)), [mxcsr] "m"(mxcsr_)
      : "memory");
}

}  // namespace calc
