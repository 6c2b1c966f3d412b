#include "extract/track_checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VYN_CRC_FOLDING 1  // and the wider vector loops
#endif

namespace vyn {
namespace {

// Slicing by 8: eight tables let the loop take eight bytes per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    tables[0][i] = crc;
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    for (std::size_t t = 1; t < tables.size(); ++t)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
  }
  return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

// Raw update by table, without the initial and final inversion.
std::uint32_t CrcUpdateByTable(std::uint32_t crc, const BYTE* data, std::size_t size) {
  const auto& t = kCrcTables;
  while (size >= 8) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    low ^= crc;
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
    data += 8;
    size -= 8;
  }
  while (size-- > 0)
    crc = (crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF];
  return crc;
}

#ifdef VYN_CRC_FOLDING
// Carry-less multiplication folds 16-byte blocks into four running
// remainders, 64 bytes at a time, then into one; the CRC of that last
// block (from zero) is the CRC of everything folded. The constants are
// x^n mod P for the fold distances, bit-reflected as the CRC is.
[[gnu::target("pclmul,sse2")]] inline __m128i Fold(__m128i value, __m128i constants, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x00),
                                     _mm_clmulepi64_si128(value, constants, 0x11)),
                       next);
}

[[gnu::target("pclmul,sse2")]] inline __m128i Load(const BYTE* data) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
}

// `size` is at least 64 and a multiple of 16.
[[gnu::target("pclmul,sse2")]] std::uint32_t CrcUpdateByFolding(std::uint32_t crc,
                                                                const BYTE* data,
                                                                std::size_t size) {
  const __m128i by_four = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);  // 512-bit distance
  const __m128i by_one = _mm_set_epi64x(0xccaa009e, 0x1751997d0);    // 128-bit distance
  __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = Load(data + 16);
  __m128i x2 = Load(data + 32);
  __m128i x3 = Load(data + 48);
  data += 64;
  size -= 64;
  for (; size >= 64; data += 64, size -= 64) {
    x0 = Fold(x0, by_four, Load(data));
    x1 = Fold(x1, by_four, Load(data + 16));
    x2 = Fold(x2, by_four, Load(data + 32));
    x3 = Fold(x3, by_four, Load(data + 48));
  }
  __m128i folded = Fold(Fold(Fold(x0, by_one, x1), by_one, x2), by_one, x3);
  for (; size >= 16; data += 16, size -= 16)
    folded = Fold(folded, by_one, Load(data));
  alignas(16) BYTE last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), folded);
  return CrcUpdateByTable(0, last, sizeof last);
}

const bool kCanFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
#endif

std::uint32_t CrcUpdate(std::uint32_t crc, const BYTE* data, std::size_t size) {
#ifdef VYN_CRC_FOLDING
  if (kCanFold && size >= 64) {
    const std::size_t bulk = size & ~std::size_t{15};
    crc = CrcUpdateByFolding(crc, data, bulk);
    data += bulk;
    size -= bulk;
  }
#endif
  return CrcUpdateByTable(crc, data, size);
}

struct ProductSums {
  std::uint64_t low = 0;   // of the products' low halves
  std::uint64_t high = 0;  // of their high halves
};

// Adds sample_as_uint32 x position for `count` samples, the first at
// `position`. Below 2^32 samples per call neither sum can overflow 64 bits.
inline ProductSums SumProductsLoop(const BYTE* data, std::uint32_t count, std::uint32_t position) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t sample;
    std::memcpy(&sample, data + 4 * std::size_t{i}, 4);
    const std::uint64_t product = std::uint64_t{sample} * std::uint32_t(position + i);
    low += product & 0xFFFFFFFFu;
    high += product >> 32;
  }
  return {low, high};
}

// The largest |sample| of `count` 16-bit samples; 32768 fits unsigned.
inline std::uint16_t PeakLoop(const BYTE* data, std::size_t count) {
  std::uint16_t peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::int16_t sample;
    std::memcpy(&sample, data + 2 * i, 2);
    const auto magnitude = static_cast<std::uint16_t>(sample < 0 ? -sample : sample);
    peak = std::max(peak, magnitude);
  }
  return peak;
}

// The sums and the peak run over every byte of a rip: where the processor
// has wider vectors the same loops are compiled for them too, and chosen
// when the module loads (a plain flag, not a loader-resolved function,
// which sanitizers cannot follow).
#ifdef VYN_CRC_FOLDING
[[gnu::target("avx2")]] ProductSums SumProductsWide(const BYTE* data,
                                                    std::uint32_t count,
                                                    std::uint32_t position) {
  return SumProductsLoop(data, count, position);
}

[[gnu::target("avx2")]] std::uint16_t PeakWide(const BYTE* data, std::size_t count) {
  return PeakLoop(data, count);
}

const bool kHasWideVectors = __builtin_cpu_supports("avx2");
#endif

ProductSums SumProducts(const BYTE* data, std::uint32_t count, std::uint32_t position) {
#ifdef VYN_CRC_FOLDING
  if (kHasWideVectors)
    return SumProductsWide(data, count, position);
#endif
  return SumProductsLoop(data, count, position);
}

std::uint16_t PeakOf(const BYTE* data, std::size_t count) {
#ifdef VYN_CRC_FOLDING
  if (kHasWideVectors)
    return PeakWide(data, count);
#endif
  return PeakLoop(data, count);
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::span<const BYTE> bytes) {
  return ~CrcUpdate(~crc, bytes.data(), bytes.size());
}

TrackChecksums::TrackChecksums(std::uint32_t track_samples, EdgeTrack edge) {
  const auto bits = static_cast<std::uint8_t>(edge);
  if (bits & static_cast<std::uint8_t>(EdgeTrack::kFirst))
    first_counted_ = kAccurateRipLeadSkip + 1;
  last_counted_ = track_samples;
  if (bits & static_cast<std::uint8_t>(EdgeTrack::kLast))
    last_counted_ = track_samples > kAccurateRipTailSkip ? track_samples - kAccurateRipTailSkip : 0;
}

void TrackChecksums::Add(std::span<const BYTE> pcm) {
  crc_ = CrcUpdate(crc_, pcm.data(), pcm.size());
  const BYTE* data = pcm.data();
  std::size_t size = pcm.size();
  if (partial_bytes_ > 0) {
    const std::size_t take = std::min<std::size_t>(4 - partial_bytes_, size);
    std::memcpy(partial_ + partial_bytes_, data, take);
    partial_bytes_ += static_cast<std::uint32_t>(take);
    data += take;
    size -= take;
    if (partial_bytes_ < 4)
      return;
    AddSamples(partial_, 1);
    partial_bytes_ = 0;
  }
  AddSamples(data, static_cast<std::uint32_t>(size / 4));
  partial_bytes_ = static_cast<std::uint32_t>(size % 4);
  std::memcpy(partial_, data + size - partial_bytes_, partial_bytes_);
}

void TrackChecksums::AddSamples(const BYTE* data, std::uint32_t count) {
  peak_ = std::max<std::int32_t>(peak_, PeakOf(data, std::size_t{count} * 2));
  // The samples of this batch that the AccurateRip sums count.
  const std::uint32_t first = std::max(position_ + 1, first_counted_);
  const std::uint32_t last = std::min(position_ + count, last_counted_);
  if (first <= last) {
    const ProductSums sums =
        SumProducts(data + 4 * std::size_t{first - position_ - 1}, last - first + 1, first);
    sum_low_ += static_cast<std::uint32_t>(sums.low);
    sum_high_ += static_cast<std::uint32_t>(sums.high);
  }
  position_ += count;
}

ChecksumValues TrackChecksums::values() const {
  return {~crc_, sum_low_, sum_low_ + sum_high_, peak_};
}

}  // namespace vyn
