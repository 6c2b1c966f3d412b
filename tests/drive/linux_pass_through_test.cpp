#include "platform/scsi/linux_pass_through.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "drive/scsi_transport.h"
#include "platform/scsi/aspi.h"
#include "platform/win/last_error.h"
#include "tests/drive/audio_disc.h"
#include "tests/drive/scripted_device_nodes.h"
#include "tests/support/temp_folder.h"

namespace vyn {
namespace {

// Catches letters mapped to the wrong node.
TEST(LinuxPassThroughTest, LettersCToZAreTheCdNodes) {
  LinuxPassThroughSystem system;
  EXPECT_EQ(system.NodeOfLetter('C'), "/dev/sr0");
  EXPECT_EQ(system.NodeOfLetter('E'), "/dev/sr2");
  EXPECT_EQ(system.NodeOfLetter('Z'), "/dev/sr23");
  EXPECT_EQ(system.NodeOfLetter('A'), "");
  EXPECT_EQ(system.NodeOfLetter('B'), "");
  EXPECT_EQ(system.TypeOfDrive('A'), DriveType::kOther);
  SystemVersion version = system.Version();
  EXPECT_EQ(version.platform_id, 2u);
  EXPECT_GT(version.major, 4u);
}

// Catches a node that is not a CD drive taken for one, and system errors
// that reach the caller in the wrong numbering.
TEST(LinuxPassThroughTest, NonCdNodesAndTheirErrors) {
  testing::TempFolder folder;
  std::string prefix = (folder.path() / "sr").string();
  std::ofstream(prefix + "0") << "not a device";
  LinuxPassThroughSystem system(prefix);

  EXPECT_EQ(system.TypeOfDrive('C'), DriveType::kOther);  // a plain file
  EXPECT_EQ(system.TypeOfDrive('D'), DriveType::kOther);  // no node

  auto missing = system.OpenDevice('D', {kGenericRead, kFileShareRead});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(SystemErrorCode(missing.error()), ERROR_FILE_NOT_FOUND);

  auto device = system.OpenDevice('C', {kGenericRead, kFileShareRead});
  ASSERT_TRUE(device.ok());
  auto address = (*device)->QueryAddress();
  ASSERT_FALSE(address.ok());
  EXPECT_EQ(SystemErrorCode(address.error()), ERROR_NOT_SUPPORTED);
  const BYTE test_unit_ready[6] = {};
  auto reply = (*device)->PassThrough({test_unit_ready, DataDirection::kUnspecified, {}, 15});
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(SystemErrorCode(reply.error()), ERROR_INVALID_FUNCTION);
}

// The drive behind /dev/sr0 on scripted device nodes, seen through the
// Linux pass-through and, for what a caller of the transport sees, through
// the emulation above it.
using Script = testing::SgIoScript;

class ScriptedNodeTest : public ::testing::Test {
 protected:
  static constexpr BYTE kLun = 1;
  static constexpr int kSector = 2352;

  ScriptedNodeTest() { nodes_.AddNode("/dev/sr0", drive_, 0, 0, kLun); }

  std::unique_ptr<ScsiDevice> OpenDrive() {
    auto device = system_.OpenDevice('C', {kGenericRead | kGenericWrite, kFileShareRead});
    EXPECT_TRUE(device.ok());
    return device.ok() ? std::move(device.value()) : nullptr;
  }
  void OpenTransport() { ASSERT_TRUE(transport_.Open()); }
  BYTE Execute(BYTE direction, std::span<const BYTE> cdb, std::vector<BYTE>& buffer) {
    return transport_.ExecuteCommand(0, 0, kLun, direction, cdb, buffer.data(),
                                     static_cast<DWORD>(buffer.size()));
  }
  BYTE ReadCd(std::int32_t lba, std::int32_t count, std::vector<BYTE>& buffer) {
    buffer.assign(static_cast<std::size_t>(count) * kSector, kStale);
    return Execute(SRB_DIR_IN, mmc::ReadCdCommand(kLun, lba, static_cast<std::uint16_t>(count)),
                   buffer);
  }
  BYTE TestUnitReady() {
    std::vector<BYTE> none;
    return Execute(0, mmc::TestUnitReadyCommand(), none);
  }
  // The sectors as the drive itself holds them.
  std::vector<BYTE> DiscBytes(std::int32_t lba, std::int32_t count) {
    std::vector<BYTE> bytes(static_cast<std::size_t>(count) * kSector);
    auto cdb = mmc::ReadCdCommand(0, lba, static_cast<std::uint16_t>(count));
    EXPECT_TRUE(drive_->Execute(cdb, bytes).good());
    return bytes;
  }

  static constexpr BYTE kStale = 0xA5;  // what a buffer holds before a read
  std::shared_ptr<virtual_drive::MmcDevice> drive_ =
      std::make_shared<virtual_drive::MmcDevice>(0, testing::AudioDisc());
  testing::ScriptedDeviceNodes nodes_;
  LinuxPassThroughSystem system_{"/dev/sr", nodes_};
  ScsiTransport transport_{{"vyn-no-such-aspi.dll", &system_}};
};

// Catches a READ CD sent whole to a device that cannot carry it (a USB
// bridge fails it), pieces with the wrong address or count, or a limit
// taken from the wrong source.
TEST_F(ScriptedNodeTest, ReadCdBeyondTheTransferLimitIsSentInPieces) {
  using Pieces = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // LBA, count
  const struct {
    const char* name;
    std::size_t queue_sectors;  // 512-byte units
    std::size_t hardware_kilobytes;
    std::int32_t count;
    Pieces pieces;
  } kCases[] = {
      {"queue takes 32 KiB", 64, 0, 26, {{100, 13}, {113, 13}}},
      {"queue limit wins over hardware", 48, 512, 26, {{100, 10}, {110, 10}, {120, 6}}},
      {"hardware takes 120 KiB", 0, 120, 26, {{100, 26}}},
      {"nothing known: 32 KiB", 0, 0, 26, {{100, 13}, {113, 13}}},
      {"limit below one sector", 2, 0, 3, {{100, 1}, {101, 1}, {102, 1}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    testing::ScriptedDeviceNodes nodes;
    nodes.AddNode("/dev/sr0", drive_);
    nodes.SetLimits(test.queue_sectors, test.hardware_kilobytes);
    LinuxPassThroughSystem system("/dev/sr", nodes);
    auto device = system.OpenDevice('C', {kGenericRead, kFileShareRead});
    ASSERT_TRUE(device.ok());

    std::vector<BYTE> buffer(static_cast<std::size_t>(test.count) * kSector, kStale);
    auto cdb = mmc::ReadCdCommand(0, 100, static_cast<std::uint16_t>(test.count));
    auto reply = (*device)->PassThrough({cdb, DataDirection::kIn, buffer, 15});
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply->scsi_status, kScsiStatusGood);
    EXPECT_EQ(reply->residual, 0u);
    EXPECT_TRUE(buffer == DiscBytes(100, test.count));

    Pieces sent;
    for (const testing::SentCommand& command : nodes.Sent(mmc::kReadCd)) {
      ASSERT_EQ(command.cdb.size(), cdb.size());
      std::uint32_t lba =
          (command.cdb[2] << 24) | (command.cdb[3] << 16) | (command.cdb[4] << 8) | command.cdb[5];
      std::uint32_t count = (command.cdb[6] << 16) | (command.cdb[7] << 8) | command.cdb[8];
      EXPECT_EQ(command.length, count * kSector);
      EXPECT_TRUE(std::equal(cdb.begin() + 9, cdb.end(), command.cdb.begin() + 9));
      sent.emplace_back(lba, count);
    }
    EXPECT_EQ(sent, test.pieces);
  }
}

// Catches a short transfer passed off as a full one: the sectors that never
// arrived would be whatever the buffer held before (the previous chunk's
// audio). What did arrive stays; the rest is zeros and the read fails.
TEST_F(ScriptedNodeTest, ShortReadCdFailsAndLeavesNoStaleBytes) {
  const struct {
    const char* name;
    std::size_t queue_sectors;
    std::vector<testing::SgIoScript> scripts;
    std::size_t read_cds_sent;
    std::size_t arrived;  // bytes from the front
  } kCases[] = {
      {"one piece, three sectors short", 0, {Script::Short(3 * kSector)}, 1, 23 * kSector},
      {"second piece short", 64, {{}, Script::Short(100)}, 2, 26 * kSector - 100},
      {"first piece short: the rest is not asked for",
       64,
       {Script::Short(kSector)},
       1,
       12 * kSector},
  };
  nodes_.SetLimits(0, 120);
  OpenTransport();
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    nodes_.SetLimits(test.queue_sectors, 120);
    // A fresh device learns the new limit.
    nodes_.Script(mmc::kTestUnitReady, {Script::UnitAttention(0x28)});
    ASSERT_EQ(TestUnitReady(), SS_COMP);

    std::size_t before = nodes_.Sent(mmc::kReadCd).size();
    nodes_.Script(mmc::kReadCd, test.scripts);
    std::vector<BYTE> buffer;
    EXPECT_EQ(ReadCd(100, 26, buffer), SS_ERR);
    EXPECT_EQ(nodes_.Sent(mmc::kReadCd).size() - before, test.read_cds_sent);
    std::vector<BYTE> expected = DiscBytes(100, 26);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(test.arrived), expected.end(), 0);
    EXPECT_TRUE(buffer == expected);
  }
  // A reply shorter than its buffer is normal for other commands.
  std::vector<BYTE> toc(2048, kStale);
  EXPECT_EQ(Execute(SRB_DIR_IN, mmc::ReadTocCommand(kLun), toc), SS_COMP);
  EXPECT_EQ(toc.back(), 0) << "the part the drive did not fill is not left stale";
}

// Catches a command that fails for good after a bus reset, an unplug or an
// I/O error that one fresh try would have survived, a retry that repeats,
// and retries of errors that another try cannot mend.
TEST_F(ScriptedNodeTest, ResetsAndVanishedDevicesAreRetriedOnceOnAFreshDevice) {
  constexpr WORD kDidNoConnect = 0x01, kDidTimeOut = 0x03, kDidReset = 0x08;
  const struct {
    const char* name;
    std::vector<testing::SgIoScript> scripts;
    BYTE status;
    std::size_t sent;
  } kCases[] = {
      {"medium changed", {Script::UnitAttention(0x28)}, SS_COMP, 2},
      {"power on or bus reset", {Script::UnitAttention(0x29)}, SS_COMP, 2},
      {"reset twice", {Script::UnitAttention(0x29), Script::UnitAttention(0x29)}, SS_ERR, 2},
      {"no such device", {Script::Fails(ENODEV)}, SS_COMP, 2},
      {"no such address", {Script::Fails(ENXIO)}, SS_COMP, 2},
      {"I/O error", {Script::Fails(EIO)}, SS_COMP, 2},
      {"I/O error twice", {Script::Fails(EIO), Script::Fails(EIO)}, SS_ERR, 2},
      {"host lost the target", {Script::Host(kDidNoConnect)}, SS_COMP, 2},
      {"host reset the bus", {Script::Host(kDidReset)}, SS_COMP, 2},
      {"time-out", {Script::Host(kDidTimeOut)}, SS_ERR, 1},
      {"refused call", {Script::Fails(EINVAL)}, SS_ERR, 1},
  };
  OpenTransport();
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    std::size_t before = nodes_.Sent(mmc::kTestUnitReady).size();
    nodes_.Script(mmc::kTestUnitReady, test.scripts);
    EXPECT_EQ(TestUnitReady(), test.status);
    EXPECT_EQ(nodes_.Sent(mmc::kTestUnitReady).size() - before, test.sent);
    EXPECT_LE(nodes_.OpenDescriptors(), 1);
    EXPECT_EQ(TestUnitReady(), SS_COMP) << "the drive is usable again";
  }
}

// Catches a drive that stays dead after it was unplugged and plugged back
// (its old descriptor is useless), or an unplug that hangs or loops.
TEST_F(ScriptedNodeTest, UnpluggedDriveFailsUntilItIsBack) {
  OpenTransport();
  std::vector<BYTE> buffer;
  ASSERT_EQ(ReadCd(0, 26, buffer), SS_COMP);
  nodes_.Unplug("/dev/sr0");
  std::size_t before = nodes_.Sent(mmc::kReadCd).size();
  EXPECT_EQ(ReadCd(26, 26, buffer), SS_ERR);
  EXPECT_EQ(nodes_.Sent(mmc::kReadCd).size() - before, 1u) << "no device to send the retry to";
  EXPECT_EQ(nodes_.OpenDescriptors(), 0);
  nodes_.PlugBack("/dev/sr0");
  ASSERT_EQ(ReadCd(26, 26, buffer), SS_COMP);
  EXPECT_TRUE(buffer == DiscBytes(26, 26));
  EXPECT_EQ(nodes_.OpenDescriptors(), 1);
}

// Catches LUN bits passed on in byte 1, where MMC reserves them (the node
// is the unit), or the other bits of byte 1 lost with them.
TEST_F(ScriptedNodeTest, LunBitsNeverReachTheDevice) {
  OpenTransport();
  std::vector<BYTE> buffer;
  ASSERT_EQ(ReadCd(0, 2, buffer), SS_COMP) << "the control's READ CD names LUN 1";
  EXPECT_EQ(nodes_.Sent(mmc::kReadCd).back().cdb[1], 0x00);

  nodes_.SetLimits(64, 0);
  auto device = OpenDrive();
  ASSERT_TRUE(device);
  const struct {
    const char* name;
    std::vector<BYTE> cdb;
    std::size_t length;
    BYTE byte1;
  } kCases[] = {
      {"TEST UNIT READY", {0x00, 0xE0, 0, 0, 0, 0}, 0, 0x00},
      {"READ TOC in MSF", {0x43, 0x22, 0, 0, 0, 0, 1, 0x08, 0, 0}, 2048, 0x02},
      {"READ CD of audio sectors, in pieces",
       {0xBE, 0xA4, 0, 0, 0, 0, 0, 0, 26, 0x10, 0, 0},
       26 * kSector,
       0x04},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    std::vector<BYTE> data(test.length);
    std::size_t before = nodes_.Sent(test.cdb[0]).size();
    auto reply = device->PassThrough({test.cdb, DataDirection::kIn, data, 15});
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply->scsi_status, kScsiStatusGood);
    auto sent = nodes_.Sent(test.cdb[0]);
    ASSERT_GT(sent.size(), before);
    for (std::size_t i = before; i < sent.size(); ++i)
      EXPECT_EQ(sent[i].cdb[1], test.byte1);
  }
}

}  // namespace
}  // namespace vyn
