// A synthetic audio disc for the emulated drives, and the READ CD command
// that reads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scsi/mmc_commands.h"
#include "virtual/synthetic_disc.h"

namespace vyn::testing {

// A disc of one audio track of `frames` sectors.
inline std::shared_ptr<const virtual_drive::Disc> AudioDisc(int frames = 4500) {
  auto disc = virtual_drive::BuildSyntheticDisc("synthetic:a" + std::to_string(frames));
  EXPECT_TRUE(disc.ok());
  return std::make_shared<const virtual_drive::Disc>(std::move(disc.value()));
}

// READ CD of `count` sectors from `lba`, LUN 0.
inline mmc::Command12 ReadCdCommand(std::int32_t lba, std::int32_t count) {
  return mmc::ReadCdCommand(0, lba, static_cast<std::uint16_t>(count));
}

}  // namespace vyn::testing
