// Sector contents for disc images that a read from the wrong place can
// never match by accident.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/types.h"

namespace vyn::virtual_drive {

// `frames` sectors whose every byte depends on the file, frame and offset,
// so a read from the wrong place never matches by accident.
inline std::vector<BYTE> PatternSectors(int frames, int salt) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(frames) * 2352);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint32_t x =
        static_cast<std::uint32_t>(i) ^ (static_cast<std::uint32_t>(salt) * 0x9E3779B9u);
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    bytes[i] = static_cast<BYTE>(x >> 24);
  }
  return bytes;
}

}  // namespace vyn::virtual_drive
