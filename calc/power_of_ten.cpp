// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/power_of_ten.h"

#include <bit>
#include <cstdint>

namespace calc {

namespace {

// One 80-bit value as its bit pattern, laid out as the x87 stores it.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t biased_exponent;
};

#include "calc/pow10_tables.inc"

struct ExtendedImage {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t padding[3];
};
static_assert(sizeof(ExtendedImage) == sizeof(long double));

constexpr long double FromBits(ExtendedBits bits) {
  return std::bit_cast<long double>(ExtendedImage{bits.significand, bits.biased_exponent, {}});
}

template <std::size_t N>
struct Table {
  long double value[N];
};

template <std::size_t N>
constexpr Table<N> Build(const ExtendedBits (&bits)[N]) {
  Table<N> table{};
  for (std::size_t i = 0; i < N; ++i) table.value[i] = FromBits(bits[i]);
  return table;
}

constexpr auto kSmall = Build(kPowerOfTenSmall);
constexpr auto kMedium = Build(kPowerOfTenMedium);
constexpr auto kLarge = Build(kPowerOfTenLarge);
static_assert(kSmall.value[0] == 1.0L && kMedium.value[0] == 1.0L && kLarge.value[0] == 1.0L);
static_assert(kSmall.value[1] == 10.0L && kSmall.value[27] == 1e27L);

// The largest power the third factor reaches: 10^(512 * 9).
constexpr unsigned kLargeCount = sizeof kPowerOfTenLarge / sizeof kPowerOfTenLarge[0];

}  // namespace

long double ScaleByPowerOfTen(long double value, int n) {
  if (n == 0) return value;
  const unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  const unsigned small = magnitude % 32;
  const unsigned medium = (magnitude / 32) % 16;
  unsigned large = magnitude / 512;
  if (n < 0) {
    // Beyond the last factor nothing a division could leave is above zero.
    if (large >= kLargeCount) return value * 0.0L;
    if (small != 0) value /= kSmall.value[small];
    if (medium != 0) value /= kMedium.value[medium];
    if (large != 0) value /= kLarge.value[large];
    return value;
  }
  if (small != 0) value *= kSmall.value[small];
  if (medium != 0) value *= kMedium.value[medium];
  // No text or double reaches a multiplier beyond 10^4999; should one come,
  // the largest factor is applied again until the power is used up, which
  // overflows for every non-zero value.
  for (; large >= kLargeCount; large -= kLargeCount - 1) value *= kLarge.value[kLargeCount - 1];
  if (large != 0) value *= kLarge.value[large];
  return value;
}

long double PowerOfTenSmall(int k) { return kSmall.value[k]; }
long double PowerOfTenMedium(int j) { return kMedium.value[j]; }
long double PowerOfTenLarge(int i) { return kLarge.value[i]; }

}  // namespace calc
