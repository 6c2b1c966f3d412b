// The PCM an encoder is fed: interleaved signed 16-bit little-endian
// samples, 1 or 2 channels. The default is the disc's own format.
#pragma once

#include <cstdint>

namespace vyn::enc {

struct PcmFormat {
  int channels = 2;
  std::uint32_t sample_rate = 44100;

  int block_align() const { return channels * 2; }
};

}  // namespace vyn::enc
