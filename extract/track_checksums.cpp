/*
 * Computes a CRC-32 of the PCM bytes with a slicing-by-8 table, plus the AccurateRip sums and the
 * peak, as chunks arrive. Add feeds every byte to the CRC, then regroups the bytes into 4-byte
 * stereo samples, carrying a split sample across calls in partial_. AddSamples weights each sample
 * by its 1-based position when that position lies in the counted window. Calls must come in stream
 * order, since both the CRC and the positions depend on it.
 */
#include "extract/track_checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vyn {
namespace {

// Slicing by 8: eight tables let the loop take eight bytes per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table t gives the effect of a byte followed by t zero bytes, so eight lookups cover one
// eight-byte step.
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

// Raw update, without the initial and final inversion.
std::uint32_t CrcUpdate(std::uint32_t crc, const BYTE* data, std::size_t size) {
  const auto& t = kCrcTables;
  while (size >= 8) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    // The running CRC folds into the first four bytes, as in the byte-wise update; the last four
    // bytes enter only through their tables.
    low ^= crc;
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
    data += 8;
    size -= 8;
  }
  // The 0..7 bytes left over go one at a time.
  while (size-- > 0)
    crc = (crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF];
  return crc;
}

std::int32_t Magnitude(std::int16_t sample) {
  // Widened first, so -32768 gives 32768, the top of the peak's range.
  return sample < 0 ? -std::int32_t{sample} : std::int32_t{sample};
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::span<const BYTE> bytes) {
  return ~CrcUpdate(~crc, bytes.data(), bytes.size());
}

// Example: an only track of 5880 samples counts positions 2940 through 2940. A last track no
// longer than the tail skip gets last_counted_ 0 and weights nothing.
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
  // Example: 3 bytes held from the last call take 1 byte here. If this call brings too few bytes
  // to finish the sample, it returns with them stored.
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
  // Keeps the 0..3 trailing bytes for the next call.
  std::memcpy(partial_, data + size - partial_bytes_, partial_bytes_);
}

void TrackChecksums::AddSamples(const BYTE* data, std::uint32_t count) {
  // Kept in locals so the compiler keeps them in registers and vectorises.
  std::uint32_t low = sum_low_;
  std::uint32_t high = sum_high_;
  std::int32_t peak = peak_;
  std::uint32_t position = position_;
  for (std::uint32_t i = 0; i < count; ++i, data += 4) {
    std::uint32_t sample;
    std::memcpy(&sample, data, 4);
    ++position;
    const std::int32_t left = Magnitude(static_cast<std::int16_t>(sample & 0xFFFF));
    const std::int32_t right = Magnitude(static_cast<std::int16_t>(sample >> 16));
    peak = std::max(peak, std::max(left, right));
    // Samples outside the window still advance position and peak but add zero.
    const std::uint32_t weight =
        position >= first_counted_ && position <= last_counted_ ? position : 0;
    // The product is 64-bit so that v2 can use its high half; both sums wrap mod 2^32.
    const std::uint64_t product = std::uint64_t{sample} * weight;
    low += static_cast<std::uint32_t>(product);
    high += static_cast<std::uint32_t>(product >> 32);
  }
  sum_low_ = low;
  sum_high_ = high;
  peak_ = peak;
  position_ = position;
}

ChecksumValues TrackChecksums::values() const {
  return {~crc_, sum_low_, sum_low_ + sum_high_, peak_};
}

}  // namespace vyn
