/*
 * Splits a READ CD whose data is larger than `max_bytes` into several consecutive commands. The
 * start address and sector count are read from the command block, and the bytes per sector come
 * from dividing the buffer length by the count. Each piece gets a copy of the command with its
 * address and count rewritten, plus its own offset and length in the caller's buffer. Any other
 * command, or a READ CD that is not split, comes back as a single piece with the command
 * unchanged.
 */
#include "platform/scsi/transfer_pieces.h"

#include <algorithm>
#include <cstdint>

#include "platform/scsi/mmc_commands.h"

namespace vyn {
namespace {

// READ CD: the address in bytes 2–5, the sector count in bytes 6–8.
constexpr std::size_t kReadCdLength = 12;

std::uint32_t ReadBigEndian(const BYTE* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i)
    value = (value << 8) | bytes[i];
  return value;
}

void WriteBigEndian(std::uint32_t value, BYTE* bytes, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8)
    bytes[i] = static_cast<BYTE>(value);
}

TransferPiece Whole(std::span<const BYTE> cdb, std::size_t data_length) {
  TransferPiece piece;
  // A command block longer than the piece's 16-byte array is cut to 16 bytes; a shorter one leaves
  // the rest zero.
  piece.cdb_length = std::min(cdb.size(), piece.cdb.size());
  std::copy_n(cdb.begin(), piece.cdb_length, piece.cdb.begin());
  piece.length = data_length;
  return piece;
}

}  // namespace

std::vector<TransferPiece> SplitTransfer(std::span<const BYTE> cdb,
                                         std::size_t data_length,
                                         std::size_t max_bytes) {
  if (cdb.size() < kReadCdLength || cdb[0] != mmc::kReadCd || data_length <= max_bytes)
    return {Whole(cdb, data_length)};
  const std::uint32_t lba = ReadBigEndian(&cdb[2], 4);
  const std::uint32_t count = ReadBigEndian(&cdb[6], 3);
  if (count == 0 || data_length % count != 0)
    return {Whole(cdb, data_length)};
  const std::size_t sector_bytes = data_length / count;
  // This is the number of sectors per piece, and it is never below one. For example, 10 sectors of
  // 2352 bytes (23520 bytes) with `max_bytes` 8192 gives 3 sectors per piece. The pieces then hold
  // 3, 3, 3 and 1 sectors at offsets 0, 7056, 14112 and 21168.
  const auto per_piece =
      static_cast<std::uint32_t>(std::max<std::size_t>(1, max_bytes / sector_bytes));

  std::vector<TransferPiece> pieces;
  pieces.reserve((count + per_piece - 1) / per_piece);
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t sectors = std::min(per_piece, count - done);
    TransferPiece piece = Whole(cdb, 0);
    WriteBigEndian(lba + done, &piece.cdb[2], 4);
    WriteBigEndian(sectors, &piece.cdb[6], 3);
    piece.offset = done * sector_bytes;
    piece.length = sectors * sector_bytes;
    pieces.push_back(piece);
    done += sectors;
  }
  return pieces;
}

}  // namespace vyn
