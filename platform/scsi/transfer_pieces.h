// A READ CD larger than a device can carry in one transfer, cut into
// several: each piece reads the next sectors (its address and count
// adjusted) into the next part of the caller's buffer. Other commands, and
// a READ CD that fits or whose buffer does not hold a whole number of bytes
// per sector, stay one piece, the command unchanged.
//
// Pure logic.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/win/types.h"

namespace vyn {

struct TransferPiece {
  std::array<BYTE, 16> cdb{};
  std::size_t cdb_length = 0;
  std::size_t offset = 0;  // into the caller's buffer
  std::size_t length = 0;
};

// `max_bytes` is the most one transfer may carry; a piece holds at least
// one sector even when a sector is larger.
std::vector<TransferPiece> SplitTransfer(std::span<const BYTE> cdb,
                                         std::size_t data_length,
                                         std::size_t max_bytes);

}  // namespace vyn
