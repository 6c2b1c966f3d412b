// A BIN file of a disc image, opened for reading: raw 2352-byte sectors
// back to back. Several regions of a disc may share one file.
//
// Immutable after Open; reads are safe from any thread. Owns its file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/result.h"
#include "virtual/image_file.h"
#include "virtual/sector_source.h"

namespace vyn::virtual_drive {

class BinFile final : public SectorSource {
 public:
  static Result<std::shared_ptr<const BinFile>> Open(const std::string& path);

  std::uint64_t size() const { return file_.size(); }
  bool Read(std::uint64_t offset, std::size_t length, BYTE* out) const override {
    return file_.ReadAt(offset, length, out);
  }

 private:
  explicit BinFile(ImageFile file) : file_(std::move(file)) {}
  ImageFile file_;
};

}  // namespace vyn::virtual_drive
