/*
 * Provides the C entry points of the control header, each forwarding to the VirtualBus singleton,
 * so the first call to any of them creates the bus from the environment. Per-drive calls go
 * through OnDrive, which runs a lambda on the drive's device under the bus's shared lock and turns
 * a missing drive into VYN_VIRTUAL_NO_SUCH_DRIVE. Library-wide settings go straight to the bus's
 * atomics. Read-timing queries use WithReadTiming in the same way.
 */
#include "virtual/virtual_control.h"

#include <cstdio>

#include "virtual/disc_image.h"
#include "virtual/virtual_bus.h"

using vyn::virtual_drive::MmcDevice;
using vyn::virtual_drive::ReadTiming;
using vyn::virtual_drive::VirtualBus;

namespace {

template <class Action>
int OnDrive(int drive, Action&& action) {
  return VirtualBus::Instance().WithDevice(drive, action) ? VYN_VIRTUAL_OK
                                                          : VYN_VIRTUAL_NO_SUCH_DRIVE;
}

}  // namespace

int VynVirtualConfigure(const char* drives) {
  // A null list becomes "", which Configure turns into zero drives and a return of 0.
  return VirtualBus::Instance().Configure(drives ? drives : "");
}

int VynVirtualDriveCount(void) {
  return VirtualBus::Instance().drive_count();
}

int VynVirtualInsertDisc(int drive, const char* image) {
  // Checks the drive before opening the image. If Configure shrinks the list in between, OnDrive
  // still answers VYN_VIRTUAL_NO_SUCH_DRIVE.
  if (drive < 0 || drive >= VynVirtualDriveCount())
    return VYN_VIRTUAL_NO_SUCH_DRIVE;
  auto disc = vyn::virtual_drive::OpenDiscImage(image ? image : "");
  if (!disc) {
    std::fprintf(stderr, "libwnaspi32: drive %d: %s\n", drive, disc.error().message.c_str());
    return VYN_VIRTUAL_BAD_IMAGE;
  }
  // The lambda runs inside WithDevice before OnDrive returns, so capturing `disc` by reference is
  // enough.
  return OnDrive(drive, [&](MmcDevice& device) { device.InsertDisc(*disc); });
}

int VynVirtualRemoveDisc(int drive) {
  return OnDrive(drive, [](MmcDevice& device) { device.InsertDisc(nullptr); });
}

int VynVirtualSetTrayOpen(int drive, int open) {
  return OnDrive(drive, [open](MmcDevice& device) { device.SetTrayOpen(open != 0); });
}

int VynVirtualSetJitter(int drive, unsigned bound_frames, unsigned seed) {
  return OnDrive(drive, [=](MmcDevice& device) { device.SetJitter(bound_frames, seed); });
}

int VynVirtualAddUnreadable(int drive, int first_lba, int count) {
  return OnDrive(drive, [=](MmcDevice& device) { device.AddUnreadable(first_lba, count); });
}

int VynVirtualClearUnreadable(int drive) {
  return OnDrive(drive, [](MmcDevice& device) { device.ClearUnreadable(); });
}

int VynVirtualSetReadOffset(int drive, int samples) {
  return OnDrive(drive, [=](MmcDevice& device) { device.SetReadOffset(samples); });
}

int VynVirtualAddFlaky(int drive, int first_lba, int count, unsigned times) {
  return OnDrive(drive, [=](MmcDevice& device) { device.AddFlaky(first_lba, count, times); });
}

int VynVirtualClearFlaky(int drive) {
  return OnDrive(drive, [](MmcDevice& device) { device.ClearFlaky(); });
}

int VynVirtualRefuseSessionFormats(int drive, int refuse) {
  return OnDrive(drive,
                 [refuse](MmcDevice& device) { device.SetRefuseSessionFormats(refuse != 0); });
}

void VynVirtualSetCompletionDelay(unsigned ms) {
  VirtualBus::Instance().set_completion_delay_ms(ms);
}

void VynVirtualSetNeverComplete(int never) {
  VirtualBus::Instance().set_never_complete(never != 0);
}

void VynVirtualSetImmediateCompletion(int immediate) {
  VirtualBus::Instance().set_immediate_completion(immediate != 0);
}

void VynVirtualSetReadSpeed(unsigned speed) {
  VirtualBus& bus = VirtualBus::Instance();
  bus.set_read_speed(speed);
  // drive_count is read again on each pass. If a concurrent Configure removes drives,
  // WithReadTiming returns false and that drive is skipped.
  for (int drive = 0; drive < bus.drive_count(); ++drive)
    bus.WithReadTiming(drive, [](ReadTiming& timing) { timing.Reset(); });
}

int VynVirtualGetReadTiming(int drive, unsigned long long* busy_us, unsigned* seeks) {
  const bool found = VirtualBus::Instance().WithReadTiming(drive, [&](ReadTiming& timing) {
    if (busy_us) {
      *busy_us = static_cast<unsigned long long>(
          std::chrono::duration_cast<std::chrono::microseconds>(timing.busy_total()).count());
    }
    if (seeks)
      *seeks = timing.seek_count();
  });
  return found ? VYN_VIRTUAL_OK : VYN_VIRTUAL_NO_SUCH_DRIVE;
}

int VynVirtualGetLastSpeed(int drive, unsigned* read_kbs, unsigned* write_kbs) {
  vyn::virtual_drive::CdSpeed speed;
  // The speed is copied under the lock; the out-parameters are written after it is released, and
  // null ones are skipped.
  if (OnDrive(drive, [&](MmcDevice& device) { speed = device.last_speed(); }) != VYN_VIRTUAL_OK) {
    return VYN_VIRTUAL_NO_SUCH_DRIVE;
  }
  if (read_kbs)
    *read_kbs = speed.read_kbs;
  if (write_kbs)
    *write_kbs = speed.write_kbs;
  // 1 or 0 stays apart from the -1 returned for a missing drive.
  return speed.set ? 1 : 0;
}

unsigned VynVirtualCommandCount(int drive, unsigned opcode) {
  unsigned count = 0;
  // Opcodes above 0xFF give 0 rather than being truncated; 0x1BE would otherwise count 0xBE. A
  // missing drive also gives 0, indistinguishable from no commands.
  if (opcode > 0xFF)
    return 0;
  OnDrive(drive,
          [&](MmcDevice& device) { count = device.CommandCount(static_cast<BYTE>(opcode)); });
  return count;
}

int VynVirtualResetCommandCounts(int drive) {
  return OnDrive(drive, [](MmcDevice& device) { device.ResetCommandCounts(); });
}
