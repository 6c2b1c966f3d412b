#include "drive/toc_reader.h"

#include <array>
#include <vector>

#include "drive/session_layout.h"
#include "platform/scsi/mmc_commands.h"

namespace vyn {

static_assert(kTocReplyBytes == mmc::kTocReplyLength);

BYTE ReadTocReply(const DriveAddress& drive, TocReply* reply) {
  const auto command = mmc::ReadTocCommand(drive.lun);
  const BYTE status =
      drive.Execute(SRB_DIR_IN, command, reply->data(), static_cast<DWORD>(reply->size()));
  if (status == SS_ERR)
    reply->fill(0);
  return status;
}

void ReadSessionLayout(const DriveAddress& drive, DiscToc* toc) {
  if (toc->TrackCount() <= 0)
    return;
  // Zero-filled, so a command that completes without sending data reads as
  // an empty reply.
  std::array<BYTE, mmc::kSessionInfoReplyLength> info_reply{};
  std::optional<SessionInfo> info;
  const BYTE info_status = drive.Execute(SRB_DIR_IN, mmc::ReadSessionInfoCommand(drive.lun),
                                         info_reply.data(), static_cast<DWORD>(info_reply.size()));
  if (info_status == SS_COMP)
    info = ParseSessionInfoReply(info_reply);
  // A drive that let the command time out is not kept waiting a second time.
  if (info_status == SS_ABORTED) {
    ApplySessionLayout(toc, std::nullopt, std::nullopt);
    return;
  }
  std::vector<BYTE> full_reply(mmc::kFullTocReplyLength, 0);
  std::optional<FullTocSessions> full;
  if (drive.Execute(SRB_DIR_IN, mmc::ReadFullTocCommand(drive.lun), full_reply.data(),
                    static_cast<DWORD>(full_reply.size())) == SS_COMP) {
    full = ParseFullTocReply(full_reply);
  }
  ApplySessionLayout(toc, info, full);
}

}  // namespace vyn
