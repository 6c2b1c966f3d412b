// A process whose drives and faults come only from the environment, as a
// host that knows nothing of the control API would run. The variables are
// set before the library's first use.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/virtual/aspi_request.h"
#include "virtual/synthetic_disc.h"
#include "virtual/virtual_control.h"

extern "C" DWORD GetASPI32SupportInfo();

namespace vyn::virtual_drive {
namespace {

// Catches environment settings that are ignored or applied to the wrong
// drives (the read speed included), and bad images that stop the library instead of emptying a
// drive.
TEST(AspiEnvironmentTest, DrivesAndFaultsComeFromTheEnvironment) {
  ::setenv("VYN_VIRTUAL_DRIVES", "synthetic:a2000 ; /no/such.cue;empty", 1);
  ::setenv("VYN_VIRTUAL_UNREADABLE", "100-101,500", 1);
  ::setenv("VYN_VIRTUAL_JITTER", "40:9", 1);
  ::setenv("VYN_VIRTUAL_NO_SESSION_INFO", "1", 1);
  ::setenv("VYN_VIRTUAL_SPEED", "2000", 1);
  ::setenv("VYN_VIRTUAL_FLAKY", "300-301:1,900:3", 1);
  ::setenv("VYN_VIRTUAL_READ_OFFSET", "+7", 1);
  ASSERT_EQ(GetASPI32SupportInfo(), 0x0101u);

  SRB_GDEVBlock block{};
  block.SRB_Cmd = SC_GET_DEV_TYPE;
  block.SRB_Target = 2;
  EXPECT_EQ(SendASPI32Command(&block), SS_COMP);
  block.SRB_Target = 3;
  EXPECT_EQ(SendASPI32Command(&block), SS_NO_DEVICE);

  AspiRequest missing_image(1, kTestUnitReadyBlock, 0, 0);
  EXPECT_EQ(missing_image.Run(), SS_ERR);
  AspiRequest unreadable(0, ReadCdBlock(480, 26), 26 * 2352);
  EXPECT_EQ(unreadable.Run(), SS_ERR);
  AspiRequest readable(0, ReadCdBlock(200, 26), 26 * 2352);
  ASSERT_EQ(readable.Run(), SS_COMP);
  const auto first = DecodeSyntheticFrame(readable.buffer().data());
  ASSERT_TRUE(first.has_value());
  // Read offset +7: the data starts 7 samples early, jitter aside.
  EXPECT_LE(std::abs(static_cast<std::int64_t>(*first) - (200 * 588 - 7)), 40);

  AspiRequest toc(0, kReadTocBlock, 2048);
  EXPECT_EQ(toc.Run(), SS_COMP);
  std::vector<BYTE> session_info_block = kReadTocBlock;
  session_info_block[2] = 1;
  AspiRequest session_info(0, session_info_block, 2048);
  EXPECT_EQ(session_info.Run(), SS_ERR);

  // Both reads were timed at 2000x: a seek each, 26 sectors each.
  unsigned long long busy_us = 0;
  unsigned seeks = 0;
  ASSERT_EQ(VynVirtualGetReadTiming(0, &busy_us, &seeks), VYN_VIRTUAL_OK);
  EXPECT_EQ(seeks, 2u);
  EXPECT_EQ(busy_us, 2 * 80000u + 346u);

  // Sector 300 is flaky once: wrong data first, then the audio.
  AspiRequest flaky(0, ReadCdBlock(300, 1), 2352);
  ASSERT_EQ(flaky.Run(), SS_COMP);
  EXPECT_FALSE(DecodeSyntheticFrame(flaky.buffer().data()).has_value());
  AspiRequest again(0, ReadCdBlock(300, 1), 2352);
  ASSERT_EQ(again.Run(), SS_COMP);
  EXPECT_TRUE(DecodeSyntheticFrame(again.buffer().data()).has_value());
}

}  // namespace
}  // namespace vyn::virtual_drive
