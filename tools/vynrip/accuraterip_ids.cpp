/*
 * Formats a disc's AccurateRip ids as text and as the server path of its entry, both built from
 * Hex8.
 */
#include "tools/vynrip/accuraterip_ids.h"

#include <cstdio>

namespace vyn::rip {

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::string AccurateRipIdText(const AccurateRipIds& ids) {
  return Hex8(ids.id1) + "-" + Hex8(ids.id2) + "-" + Hex8(ids.cddb);
}

std::string AccurateRipEntryPath(const AccurateRipIds& ids) {
  const std::string id1 = Hex8(ids.id1);
  char count[16];
  // Taking the count modulo 1000 keeps %03d at three digits; 2 tracks give "002". With id1
  // 0x0000f21c, the folders are c/1/2.
  std::snprintf(count, sizeof count, "%03d", ids.track_count % 1000);
  return std::string("/accuraterip/") + id1[7] + "/" + id1[6] + "/" + id1[5] + "/dBAR-" + count +
         "-" + AccurateRipIdText(ids) + ".bin";
}

}  // namespace vyn::rip
