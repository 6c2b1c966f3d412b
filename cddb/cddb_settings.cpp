/*
 * Builds CDDB settings from fixed defaults, then lets two environment variables replace the server
 * and the contact address.
 */
#include "cddb/cddb_settings.h"

#include <cstdlib>
#include <optional>

#include "platform/net/server_name.h"

namespace vyn {

CddbSettings FixedCddbSettings() {
  CddbSettings settings;
  settings.server_host = "gnudb.gnudb.org";
  settings.server_port = 80;
  settings.cgi_path = "/~cddb/cddb.cgi";
  settings.contact_address = "tarnwell@nuvex.example";
  settings.agent_host = "www.nuvex.example";
  settings.timeout_seconds = 20;
  return settings;
}

CddbSettings ApplyCddbOverrides(CddbSettings settings, const char* server, const char* email) {
  // An empty or unparsable server value leaves the host and port at their defaults; when it
  // parses, the two change together.
  if (server && *server) {
    if (std::optional<ServerName> named = ParseServerName(server)) {
      settings.server_host = named->host;
      settings.server_port = named->port;
    }
  }
  // The contact address changes only when IsContactAddress accepts the value.
  if (email && *email && IsContactAddress(email))
    settings.contact_address = email;
  return settings;
}

CddbSettings CddbSettingsFromEnvironment() {
  return ApplyCddbOverrides(FixedCddbSettings(), std::getenv(kCddbServerVariable),
                            std::getenv(kCddbEmailVariable));
}

}  // namespace vyn
