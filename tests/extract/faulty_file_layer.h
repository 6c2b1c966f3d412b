// File layers over the system's files that fail the way disks and file
// systems do, for the tests of what the writer makes of a failure: one
// runs out of space, one cannot patch a header once data follows it.
//
// Each file belongs to one thread at a time, like the files it wraps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/riff/output_file.h"
#include "platform/win/last_error.h"

namespace vyn::testing {

// A system file whose calls all pass through; a fault overrides the call
// it breaks.
class PassThroughFile : public OutputFile {
 public:
  explicit PassThroughFile(std::unique_ptr<OutputFile> inner) : inner_(std::move(inner)) {}
  Result<void> Append(std::span<const BYTE> bytes) override { return inner_->Append(bytes); }
  Result<void> Overwrite(std::uint64_t offset, std::span<const BYTE> bytes) override {
    return inner_->Overwrite(offset, bytes);
  }
  std::uint64_t size() const override { return inner_->size(); }
  Result<void> Close() override { return inner_->Close(); }

 private:
  std::unique_ptr<OutputFile> inner_;
};

// Creates the system file `path` and wraps it in a `Faulty` file made with
// `arguments`.
template <class Faulty, class... Arguments>
Result<std::unique_ptr<OutputFile>> CreateFaulty(const std::string& path, Arguments... arguments) {
  auto file = SystemFileLayer().CreateExclusive(path);
  if (!file)
    return file.error();
  return std::unique_ptr<OutputFile>(
      std::make_unique<Faulty>(std::move(file.value()), arguments...));
}

// Appends that would take a file past `capacity` bytes fail with
// ERROR_DISK_FULL, as on a full disk, and leave the file as it was.
class FullDiskFileLayer final : public FileLayer {
 public:
  explicit FullDiskFileLayer(std::uint64_t capacity) : capacity_(capacity) {}

  Result<std::unique_ptr<OutputFile>> CreateExclusive(const std::string& path) override {
    return CreateFaulty<File>(path, capacity_);
  }

 private:
  class File final : public PassThroughFile {
   public:
    File(std::unique_ptr<OutputFile> inner, std::uint64_t capacity)
        : PassThroughFile(std::move(inner)), capacity_(capacity) {}
    Result<void> Append(std::span<const BYTE> bytes) override {
      if (size() + bytes.size() > capacity_) {
        SetLastError(ERROR_DISK_FULL);
        return Error{HRESULT_FROM_WIN32(ERROR_DISK_FULL), "disk full"};
      }
      return PassThroughFile::Append(bytes);
    }

   private:
    std::uint64_t capacity_;
  };

  std::uint64_t capacity_;
};

// Files whose length fields cannot be written at the end: the header is
// written once at the start, and later patches fail.
class NoLengthUpdateFileLayer final : public FileLayer {
 public:
  Result<std::unique_ptr<OutputFile>> CreateExclusive(const std::string& path) override {
    return CreateFaulty<File>(path);
  }

 private:
  class File final : public PassThroughFile {
   public:
    using PassThroughFile::PassThroughFile;
    Result<void> Overwrite(std::uint64_t offset, std::span<const BYTE> bytes) override {
      if (size() > kHeaderBytes)
        return Error{E_FAIL, "cannot seek"};
      return PassThroughFile::Overwrite(offset, bytes);
    }

   private:
    static constexpr std::uint64_t kHeaderBytes = 46;
  };
};

}  // namespace vyn::testing
