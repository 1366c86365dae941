// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/integer_power_steps.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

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

std::uint64_t LongestRun(Int128 k, Int128 beta);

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
      longest_run = LongestRun(run_k, run_beta);
    }
  }
  if (direction == Direction::kMultiply) {
    // Farther from 1 the values leave the chain's range within a few steps.
    chains = b >= 0x1p-14 && b <= 0x1p14;
  } else {
    // The quotient guesses stay within a unit while |z| <= 2^-10 (see
    // FmaChain), and miss the nearest quotient rarely enough to pay.
    chains = b >= 1 - 0x1p-10 && b <= 1 + 0x1p-10;
    if (chains) {
      div_z = (1.0 - b) / b;  // 1 - b is exact here
      const double zw = __builtin_fma(div_z, div_z, div_z);  // z * (1 + z)
      div_zw2 = __builtin_fma(zw, div_z, zw);
      div_band = b * kMidpointBand;
      if (__builtin_fma(b, kMidpointBand, -div_band) < 0) div_band = std::nextafter(div_band, 0.0);
    }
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
    // The feature bits are filled in by a constructor that may not have run
    // yet when this is first called from another static initialiser.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") && __builtin_cpu_supports("fma");
  }();
  std::uint32_t csr;
  // Volatile: it reads the SSE control register as it is now, after the
  // ldmxcsr of the last reset.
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

// The chain speculates that no step needs the midpoint correction, so that
// from one value to the next it is a single SSE operation: the product b * x
// (the fast step's p itself), or for division the guess below (one add). The
// chain is latency-bound, one operation a step waiting for the one before, so
// the loop puts the checks of one group of four steps next to the chain of
// the following group: out of order, the checks run on the other units in the
// chain's shadow, and the chain never waits for them. Each step gets the fast
// step's midpoint test and the range test; the first step that fails ends the
// chain (the steps after it, computed ahead, are dropped) and goes to FmaStep.
//
// The range test looks at one end only: every chain is monotone (with b < 1
// each product is at most its x, with b > 1 at least; each division guess
// adds a t of z's sign) and starts inside, so a value is inside when it has
// not crossed the end the chain moves towards.
//
// The division guess. With z = 1/b - 1, the step from x is x + x*z; the
// chain reads x*z off the value two steps before, t = round(x_2 * zw2) with
// zw2 = round(z * (1 + z)^2), so that each step waits for one add: the
// multiply has a step in hand. x = x_2 * (1 + z)^2 + eta_1 + eta_2 * (1 + z),
// where eta_1 and eta_2 are the roundings of the last two steps (each at most
// 1/2 + 2^-12 units of its value, the x87 rounding twice), so
// t - x*z = x*z*eps - z*(eta_1 + eta_2*(1 + z))*(1 + eps) with |eps| < 2^-50
// (four roundings): the guess G = x + t misses the exact quotient P by less
// than 10|z| units of x. The first two steps of a chain, with no values
// before them, guess G = fma(x, z, x), within |z|/2 units. With |z| <= 2^-10
// that is below 2^-6 units of x and 2^-5 of p (p may be one binade lower), so
// the rounded guess p is less than one unit from P, and the check needs no
// more of it. For such a p, rho = fma(-p, b, x) = x - p*b = b * (P - p) is
// exact: it is a multiple of ulp(p) * ulp(b) with fewer than 2^53 of them. The
// chain's band, b * (2^-53 - 2^-64) rounded down, times p's power of two is at
// most FmaStep's v - v*2^-11 (v = b * ulp(p)/2), so the chain sends to FmaStep
// at least the steps FmaStep would correct, and every p that is not the double
// nearest P: such a p has |P - p| > ulp(p)/2, so |rho| > v. But one: a power
// of two p = 2^k with P below it, whose lower neighbour is only ulp(p)/2 away.
// That p never comes up. x and 2^k * b lie on one grid, the unit g of x's
// binade (b's significand fits it), so P = x / b = 2^k + j * g / b for an
// integer j, and below 2^k P is at least g / b below it. With b > 1 the chain
// falls, so 2^k = p <= x < 2^k * b puts x in p's binade and g = ulp(p); with
// b < 1, x < P < 2^k and g = ulp(p)/2 (or x is lower still). Either way P lies
// below 2^k - ulp(p)/2, more than ulp(p)/4 from the midpoint 2^k - ulp(p)/4,
// and a guess within 2^-5 units of P does not round to 2^k.
namespace {

// What a chain from one binade checks each value against: the fast step's
// range for r's binade (see FmaStep), at the end the chain moves towards,
// and the midpoint band.
struct ChainBounds {
  __m256d flip;           // -0 for a falling chain: the range test sees -p
  __m256d limit;          // p (or -p) above this is outside
  __m256d exponent_mask;
  __m256d abs_mask;
  __m256d b;
  __m256d band;           // |e| (or |rho|) at least unit * band: FmaStep's to take
  __m256d odd;            // bit 0
};

// Per lane, bit 0 set for the steps from[i] -> p[i] that the chain may not
// keep (the other bits are whatever is cheapest).
template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline __m256d Unproven(const ChainBounds& c, __m256d from,
                                                                           __m256d p) {
  const __m256d unit = _mm256_and_pd(p, c.exponent_mask);
  __m256d exact_needed;
  if constexpr (kDirection == Direction::kMultiply) {
    // Near a midpoint and p odd: the fast step's correction.
    const __m256d e = _mm256_fmsub_pd(c.b, from, p);
    const __m256d near = _mm256_cmp_pd(_mm256_and_pd(e, c.abs_mask), _mm256_mul_pd(unit, c.band), _CMP_GE_OQ);
    exact_needed = _mm256_and_pd(near, p);
  } else {
    // Near a midpoint, or not the nearest quotient.
    const __m256d rho = _mm256_fnmadd_pd(p, c.b, from);
    const __m256d near = _mm256_cmp_pd(_mm256_and_pd(rho, c.abs_mask), _mm256_mul_pd(unit, c.band), _CMP_GE_OQ);
    exact_needed = near;
  }
  const __m256d outside = _mm256_cmp_pd(_mm256_xor_pd(p, c.flip), c.limit, _CMP_NLE_UQ);
  return _mm256_or_pd(exact_needed, outside);
}

__attribute__((target("avx"), always_inline)) inline bool AllProven(const ChainBounds& c, __m256d unproven) {
  return _mm256_testz_si256(_mm256_castpd_si256(unproven), _mm256_castpd_si256(c.odd)) != 0;
}

// The first lane that Unproven flags, 4 for none.
__attribute__((target("avx"))) int FirstUnproven(__m256d unproven) {
  alignas(32) std::uint64_t lanes[4];
  _mm256_store_pd(reinterpret_cast<double*>(lanes), unproven);
  int lane = 0;
  while (lane < 4 && (lanes[lane] & 1) == 0) ++lane;
  return lane;
}

// Four values of the chain: from the last two of the group before, or for
// the first group from the start alone.
struct Four {
  double v1, v2, v3, v4;
};

// The next value after x; two_before is the value two steps before x.
template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline double ChainNext(const Stepper& s, double two_before,
                                                                          double x) {
  if constexpr (kDirection == Direction::kMultiply) {
    return s.b * x;
  } else {
    return x + two_before * s.div_zw2;
  }
}

// The four values after x, from x and the two values before it.
template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline Four ChainFour(const Stepper& s, double two_before,
                                                                        double before, double x) {
  Four f;
  f.v1 = ChainNext<kDirection>(s, two_before, x);
  f.v2 = ChainNext<kDirection>(s, before, f.v1);
  f.v3 = ChainNext<kDirection>(s, x, f.v2);
  f.v4 = ChainNext<kDirection>(s, f.v1, f.v3);
  return f;
}

// The four values after the start, with no values before it.
template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline Four FirstFour(const Stepper& s, double x) {
  if constexpr (kDirection == Direction::kMultiply) {
    return ChainFour<kDirection>(s, 0, 0, x);
  } else {
    Four f;
    f.v1 = __builtin_fma(x, s.div_z, x);
    f.v2 = __builtin_fma(f.v1, s.div_z, f.v1);
    f.v3 = ChainNext<kDirection>(s, x, f.v2);
    f.v4 = ChainNext<kDirection>(s, f.v1, f.v3);
    return f;
  }
}

template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline __m256d UnprovenFour(const ChainBounds& c, double from,
                                                                              const Four& f) {
  return Unproven<kDirection>(c, _mm256_setr_pd(from, f.v1, f.v2, f.v3), _mm256_setr_pd(f.v1, f.v2, f.v3, f.v4));
}

// One half turn of the chain's loop: proves group, whose first step starts
// from before.v4, and unless that ends the chain (a step unproven, or the
// count reached), counts its steps and replaces before with the group after
// group. False when the chain ends at group, with its lanes in unproven.
template <Direction kDirection>
__attribute__((target("avx,fma"), always_inline)) inline bool ProveThenExtend(const Stepper& s,
                                                                              const ChainBounds& c,
                                                                              std::uint64_t count, Four& before,
                                                                              const Four& group,
                                                                              std::uint64_t& proven,
                                                                              __m256d& unproven) {
  unproven = UnprovenFour<kDirection>(c, before.v4, group);
  if (!AllProven(c, unproven) || count - proven <= 4) return false;
  proven += 4;
  before = ChainFour<kDirection>(s, group.v2, group.v3, group.v4);
  return true;
}

template <Direction kDirection>
__attribute__((target("avx,fma"))) std::uint64_t Chain(const Stepper& s, double& r, std::uint64_t count,
                                                       double& previous) {
  const std::uint64_t r_bits = Bits(r);
  const int r_field = ExponentField(r_bits);
  if (!InRange(r_field) || count == 0) return 0;
  const int shift = r_field - kExponentBias;
  // Scaled values with these exponent fields are checked by the fast step's
  // reasoning both scaled and unscaled.
  const int lowest = std::max(kLowestScaledField, kLowestField - shift);
  const int highest = std::min(kHighestScaledField, kHighestField - shift);
  const double floor = FromBits(static_cast<std::uint64_t>(lowest) << 52);
  const double below_ceiling = FromBits((static_cast<std::uint64_t>(highest + 1) << 52) - 1);
  const bool falling = kDirection == Direction::kMultiply ? s.b < 1 : s.b > 1;
  ChainBounds bounds;
  bounds.flip = _mm256_set1_pd(falling ? -0.0 : 0.0);
  bounds.limit = _mm256_set1_pd(falling ? -floor : below_ceiling);
  bounds.exponent_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(kExponentMask)));
  bounds.abs_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
  bounds.b = _mm256_set1_pd(s.b);
  bounds.band = _mm256_set1_pd(kDirection == Direction::kMultiply ? kMidpointBand : s.div_band);
  bounds.odd = _mm256_castsi256_pd(_mm256_set1_epi64x(1));

  // Two groups of four steps in turn, so that the loop needs no copies on
  // the chain: a is checked beside b's chain, then b beside a's. The value
  // before a's first step is b.v4 (the start, at first).
  const double start = ScaledToOne(r_bits);
  Four b{0, 0, 0, start};
  Four a = FirstFour<kDirection>(s, start);
  std::uint64_t proven = 0;  // steps before the group that failed or ended
  __m256d unproven;
  for (;;) {
    if (!ProveThenExtend<kDirection>(s, bounds, count, b, a, proven, unproven)) break;
    if (!ProveThenExtend<kDirection>(s, bounds, count, a, b, proven, unproven)) {
      std::swap(a, b);  // b ended, after a
      break;
    }
  }
  // a ended, after b.
  const std::array<double, 6> ended = {b.v3, b.v4, a.v1, a.v2, a.v3, a.v4};
  const int in_group = FirstUnproven(unproven);
  const std::uint64_t kept = std::min(proven + static_cast<std::uint64_t>(in_group), count);
  if (kept == 0) return 0;
  const auto last = static_cast<std::size_t>(kept - proven);
  r = Unscaled(ended[last + 1], shift);
  previous = Unscaled(ended[last], shift);
  return kept;
}

}  // namespace

std::uint64_t FmaChain(const Stepper& s, double& r, std::uint64_t count, double& previous) {
  return s.direction == Direction::kMultiply ? Chain<Direction::kMultiply>(s, r, count, previous)
                                             : Chain<Direction::kDivide>(s, r, count, previous);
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
//
// That division also bounds every run: room < 2w, so a run of j steps has
// j - 1 < 2w / (2^12 * |d*K|) < beta / |d*K|, and M >= 2^52 makes |d| at
// least the integer nearest 2^52 * |K| / beta.
namespace {

std::uint64_t LongestRun(Int128 k, Int128 beta) {
  const Int128 lowest_d = FloorDiv(2 * (Int128{1} << 52) * Abs(k) + beta, 2 * beta);
  constexpr auto kUnbounded = std::numeric_limits<std::uint64_t>::max();
  if (lowest_d == 0) return kUnbounded;
  return static_cast<std::uint64_t>(std::min<Int128>(beta / (lowest_d * Abs(k)) + 1, kUnbounded));
}

}  // namespace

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
