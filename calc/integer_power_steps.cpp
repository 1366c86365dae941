// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/integer_power_steps.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "calc/fpu.h"

namespace calc::power {

namespace {

constexpr std::uint64_t kExponentMask = 0x7FF0000000000000u;
constexpr std::uint64_t kFractionMask = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
constexpr int kExponentBias = 1023;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
int ExponentField(std::uint64_t bits) { return static_cast<int>((bits >> 52) & 0x7FF); }

// The double with r's significand and the exponent of [1, 2): r = x * 2^shift.
double ScaledToOne(std::uint64_t bits) {
  return FromBits((bits & kFractionMask) | (std::uint64_t{kExponentBias} << 52));
}
// x * 2^shift for a normal x whose result stays normal.
double Unscaled(double x, int shift) {
  return FromBits(Bits(x) + (static_cast<std::uint64_t>(static_cast<std::int64_t>(shift)) << 52));
}

// Why the fast step is exact. Let P be the exact product (or quotient) and p
// its correct rounding to 53 bits, u = ulp(p), and Q = round64(P), the x87's
// first rounding. Every 53-bit number and every 53-bit midpoint of P's binade
// lies on the 64-bit grid, so Q stays between the same two consecutive
// midpoints as P (or on one of them). Inside them the second rounding gives
// round53(P) = p; the result can differ from p only when Q is a midpoint m
// itself while P is not. That happens when |P - m| is at most half a 64-bit
// unit, u * 2^-12 (a tie at that distance goes to m, whose 64-bit significand
// ends in ten zeros and is even). Then m = p + u/2 * sign(P - p), |P - p| is
// at least u/2 - u*2^-12, and the store rounds the tie to even: p when p is
// even, the neighbour one unit towards P when p is odd. (p odd is never a
// power of two, so both neighbours have the unit u.) A power of two p with P
// just below it is even and stays, as the tie between 2^k - u/2 and 2^k does.
//
// The product's error e = P - p comes exact from fma(b, x, -p) as long as p
// is well inside the normal range (a product of two 53-bit significands has
// at most 106 bits, so e is a multiple of the product of the operands' units
// with at most 53 bits; |p| >= 2^-900 keeps that unit above 2^-1074). For the
// quotient, rho = fma(-p, b, x) = x - p*b is exact likewise and P - p =
// rho / b, so the band |P - p| >= u/2 - u*2^-12 reads v - |rho| <= v * 2^-11
// with v = b * u/2: both sides exact, since v - |rho| is exact by Sterbenz
// whenever |rho| >= v/2, and otherwise exceeds v/2 anyway. (A quotient of two
// doubles never sits exactly on a 64-bit tie, which would need 65 bits, so
// there the edge of the band is never met.)
//
// x is r scaled to [1, 2): scaling by a power of two changes neither rounding
// as long as the unscaled result is a normal double. p >= 2^-1021 keeps P
// above 2^-1022, so the store rounds to 53 bits, not to the subnormal grid
// (p >= 2^-1022 would do, with care for P just below 2^-1022; one binade of
// x87 steps costs little); p < 2^1023 keeps the result finite, and the x87
// step raises the overflow in the top binade. Outside, the x87 step decides.
constexpr double kMidpointBand = 0x1p-53 - 0x1p-64;  // (u/2 - u*2^-12) / 2^E
constexpr int kLowestScaledField = kExponentBias - 900;
constexpr int kHighestScaledField = kExponentBias + 900;
constexpr int kLowestField = 2;      // 2^-1021 and above
constexpr int kHighestField = 2045;  // below 2^1023

bool ScaledInRange(int field) { return field >= kLowestScaledField && field <= kHighestScaledField; }
bool InRange(int field) { return field >= kLowestField && field <= kHighestField; }

// Floor of n / m for m > 0.
Int128 FloorDiv(Int128 n, Int128 m) {
  Int128 q = n / m;
  if (n % m != 0 && n < 0) --q;
  return q;
}

Int128 Abs(Int128 x) { return x < 0 ? -x : x; }

}  // namespace

Stepper::Stepper(double magnitude, Direction dir) : b(magnitude), direction(dir) {
  if (b >= 0.5 && b < 2.0) {
    const std::uint64_t bits = Bits(b);
    const Int128 significand = (bits & kFractionMask) | kHiddenBit;
    const Int128 beta = ExponentField(bits) == kExponentBias ? 2 * significand : significand;
    const Int128 c = beta - (Int128{1} << 53);  // (b - 1) * 2^53
    if (Abs(c) <= (Int128{1} << 33)) {
      runs = true;
      run_k = direction == Direction::kMultiply ? c : -c;
      run_beta = direction == Direction::kMultiply ? (Int128{1} << 53) : beta;
    }
  }
  if (direction == Direction::kMultiply) {
    // Farther from 1 the values leave the block's range within a few steps.
    blocks = b >= 0x1p-14 && b <= 0x1p14;
  } else {
    // x + x*z misses the correctly rounded x / b by less than a unit while
    // |z| <= 2^-10 (z carries a relative error of 2^-53), and rarely enough
    // for blocks to pay.
    blocks = b >= 1 - 0x1p-10 && b <= 1 + 0x1p-10;
    if (blocks) div_z = (1.0 - b) / b;  // 1 - b is exact here
  }
  div_b53 = b * 0x1p-53;
  div_b64 = b * 0x1p-64;
}

double X87Step(const Stepper& s, double r) {
  if (s.direction == Direction::kMultiply) return StoreToDouble(static_cast<long double>(s.b) * r);
  return StoreToDouble(static_cast<long double>(r) / s.b);
}

bool FastStepsAvailable() {
  static const bool fma = [] {
    __builtin_cpu_init();  // in case this runs before the constructors that would
    return __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
  }();
  std::uint32_t csr;
  asm volatile("stmxcsr %0" : "=m"(csr));
  // Rounding control (bits 13-14) to nearest, flush-to-zero (15) and
  // denormals-are-zero (6) off.
  return fma && (csr & 0xE040u) == 0;
}

__attribute__((target("fma"))) double FmaStep(const Stepper& s, double r) {
  const std::uint64_t r_bits = Bits(r);
  const int r_field = ExponentField(r_bits);
  if (r_field == 0 || r_field == 0x7FF || s.b == 0) return X87Step(s, r);
  const double x = ScaledToOne(r_bits);
  const int shift = r_field - kExponentBias;
  double p;
  bool toward_larger;  // the exact result lies above p
  bool near_midpoint;
  if (s.direction == Direction::kMultiply) {
    p = s.b * x;
    if (!ScaledInRange(ExponentField(Bits(p)))) return X87Step(s, r);
    const double e = __builtin_fma(s.b, x, -p);
    const double band = FromBits(Bits(p) & kExponentMask) * kMidpointBand;
    near_midpoint = std::fabs(e) >= band;
    toward_larger = e > 0;
  } else {
    p = x / s.b;
    if (!ScaledInRange(ExponentField(Bits(p)))) return X87Step(s, r);
    const double rho = __builtin_fma(-p, s.b, x);
    const double unit = FromBits(Bits(p) & kExponentMask);
    near_midpoint = unit * s.div_b53 - std::fabs(rho) <= unit * s.div_b64;
    toward_larger = rho > 0;
  }
  if (!InRange(ExponentField(Bits(p)) + shift)) return X87Step(s, r);
  std::uint64_t t = Bits(p);
  if ((t & 1) != 0 && near_midpoint) t = toward_larger ? t + 1 : t - 1;
  return Unscaled(FromBits(t), shift);
}

// The block speculates that no step needs the midpoint correction: the chain
// from one value to the next is then a single multiply (or, for division,
// one fused multiply-add x + x*z that reproduces x / b except within a tiny
// fraction of a unit of a rounding boundary). The checks run afterwards,
// four steps at a time, so that they do not compete with the chain for the
// multipliers: each step gets the fast step's midpoint test (for division it
// also catches a guess that is not the correctly rounded quotient, since
// then |rho| > b*u/2) and the range test, and the steps before the first
// failure are kept.
__attribute__((target("avx,fma"))) int FmaBlock(const Stepper& s, double& r, int count, double& previous) {
  const std::uint64_t r_bits = Bits(r);
  const int r_field = ExponentField(r_bits);
  if (!InRange(r_field) || count <= 0 || count > kBlockSteps) return -1;
  const int shift = r_field - kExponentBias;
  // Scaled values with these exponent fields are checked by the fast step's
  // reasoning both scaled and unscaled.
  const int lowest = std::max(kLowestScaledField, kLowestField - shift);
  const int highest = std::min(kHighestScaledField, kHighestField - shift);
  const __m256d floor = _mm256_set1_pd(FromBits(static_cast<std::uint64_t>(lowest) << 52));
  const __m256d ceiling = _mm256_set1_pd(FromBits(static_cast<std::uint64_t>(highest + 1) << 52));
  const __m256d exponent_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(kExponentMask)));
  const __m256d abs_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  const __m256i one_bit = _mm256_set1_epi64x(1);
  const __m256d b = _mm256_set1_pd(s.b);

  // The chain, rounded up to whole groups of four (the extra values are
  // checked but never kept).
  const int padded = (count + 3) & ~3;
  alignas(32) double values[kBlockSteps + 4];
  double x = ScaledToOne(r_bits);
  values[0] = x;
  if (s.direction == Direction::kMultiply) {
    for (int i = 1; i <= padded; ++i) values[i] = x = s.b * x;
  } else {
    for (int i = 1; i <= padded; ++i) values[i] = x = __builtin_fma(x, s.div_z, x);
  }

  int good = padded;
  for (int i = 0; i < padded; i += 4) {
    const __m256d from = _mm256_loadu_pd(values + i);
    const __m256d p = _mm256_loadu_pd(values + i + 1);
    const __m256d unit = _mm256_and_pd(p, exponent_mask);
    // Per lane: all ones when the step needs the exact step (for multiply
    // only its bit 0 counts: near a midpoint and p odd).
    __m256d needs_exact;
    if (s.direction == Direction::kMultiply) {
      const __m256d e = _mm256_fmsub_pd(b, from, p);
      const __m256d band = _mm256_mul_pd(unit, _mm256_set1_pd(kMidpointBand));
      needs_exact = _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(e, abs_mask), band, _CMP_GE_OQ), p);
    } else {
      const __m256d rho = _mm256_fnmadd_pd(p, b, from);
      const __m256d gap = _mm256_sub_pd(_mm256_mul_pd(unit, _mm256_set1_pd(s.div_b53)), _mm256_and_pd(rho, abs_mask));
      needs_exact = _mm256_cmp_pd(gap, _mm256_mul_pd(unit, _mm256_set1_pd(s.div_b64)), _CMP_LE_OQ);
    }
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(p, floor, _CMP_GE_OQ), _mm256_cmp_pd(p, ceiling, _CMP_LT_OQ));
    const int outside = ~_mm256_movemask_pd(inside) & 0xF;
    if (outside == 0 && _mm256_testz_si256(_mm256_castpd_si256(needs_exact), one_bit) != 0) continue;
    // Rare: find the first lane that fails.
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_pd(reinterpret_cast<double*>(lanes), needs_exact);
    int lane = 0;
    while (lane < 3 && ((outside >> lane) & 1) == 0 && (lanes[lane] & 1) == 0) ++lane;
    good = i + lane;
    break;
  }
  const int kept = std::min(good, count);
  if (kept > 0) {
    r = Unscaled(values[kept], shift);
    previous = Unscaled(values[kept - 1], shift);
  }
  return kept;
}

// Why a run is exact. In r's binade [2^E, 2^(E+1)) with unit u = 2^(E-52),
// r = M*u with M in [2^52, 2^53). The step gives (M + d)*u whenever the exact
// P = r*b (or r/b) lies strictly between the midpoints (M + d -+ 1/2)*u and
// more than half a 64-bit unit, u*2^-12, away from both: then round64(P) is
// strictly between them too, and round53 of it is (M + d)*u, as long as
// M + d is in [2^52 + 1, 2^53 - 1], so that both midpoints belong to this
// binade's grid and P is in the binade. With K and beta from the Stepper,
//   multiply: P/u - (M + d) = (M*K - d*beta) / 2^53,       beta = 2^53,
//   divide:   P/u - (M + d) = (M*K - d*beta) / (b*2^53),   beta = b*2^53,
// so with h = M*K - d*beta the condition is |2^12 * h| < (2^11 - 1) * beta:
// exact integers, and linear in M. Along a run M grows by d per step and h
// by D = d*K, so the last step that still satisfies it follows by division,
// and the binade bound on M + d by another.
Run TryRun(const Stepper& s, double r, std::uint64_t limit) {
  Run run;
  const std::uint64_t r_bits = Bits(r);
  const int r_field = ExponentField(r_bits);
  if (!s.runs || limit == 0) return run;
  if (r_field == 0 || r_field == 0x7FF) {
    run.pause = 4096;  // no runs among the subnormals
    return run;
  }
  const Int128 lowest = Int128{1} << 52;
  const Int128 m = static_cast<Int128>((r_bits & kFractionMask) | kHiddenBit);
  const Int128 k = s.run_k;
  const Int128 beta = s.run_beta;
  const Int128 mk = m * k;
  const Int128 d = FloorDiv(2 * mk + beta, 2 * beta);  // nearest to M*K / beta
  const Int128 h = (mk - d * beta) * 4096;
  const Int128 w = 2047 * beta;
  if (m + d < lowest + 1 || m + d > 2 * lowest - 1) {
    // The step leaves the binade (from 1 with b < 1, for one): take it, then
    // look again.
    run.binade_limited = true;
    run.pause = 1;
    return run;
  }
  if (h <= -w || h >= w) {
    // Near a midpoint: step until h has moved on, about 2*beta / (2^12*|D|).
    const Int128 drift = 4096 * std::max<Int128>(Abs(d), 1) * Abs(k);
    run.pause = static_cast<std::uint64_t>(std::clamp<Int128>(2 * beta / drift + 1, 1, 4096));
    return run;
  }
  if (d == 0) {
    run.fixed = true;
    run.value = r;
    return run;
  }
  const Int128 step = d * k;  // nonzero: d != 0 needs K != 0
  const Int128 room = step > 0 ? w - h : w + h;
  const Int128 by_condition = (room - 1) / (4096 * Abs(step)) + 1;
  const Int128 by_binade = d < 0 ? (m - lowest - 1) / -d : (2 * lowest - 1 - m) / d;
  const Int128 j = std::min({by_condition, by_binade, static_cast<Int128>(limit)});
  run.binade_limited = by_binade < by_condition && by_binade < static_cast<Int128>(limit);
  if (j <= 0) {
    run.pause = 1;
    return run;
  }
  const Int128 end = m + j * d;
  run.steps = static_cast<std::uint64_t>(j);
  run.value = FromBits((static_cast<std::uint64_t>(r_field) << 52) | (static_cast<std::uint64_t>(end) & kFractionMask));
  return run;
}

}  // namespace calc::power
