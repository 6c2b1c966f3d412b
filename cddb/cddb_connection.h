// One CDDB request's connection: the settings it was made with, the proxy
// in use, and the connected socket. Made by the connection step, which runs
// on a short-lived thread of its own while the caller waits for it in
// 100 ms steps, at most timeout_seconds * 10 steps. Then the step is given
// up and told to stop: a connect under way ends at once, a name lookup
// under way runs to its end (the system's name service cannot be
// interrupted) and the step then ends without connecting. A given-up step
// never writes into the caller's data and closes any socket it opened. Its
// thread counts in the module's lock count until it has ended, so the
// module is never unloaded under it.
//
// Owned by the exchange that runs the request; home thread: the caller's.
#pragma once

#include "cddb/cddb_settings.h"
#include "cddb/host_address_cache.h"
#include "cddb/proxy_setting.h"
#include "cddb/resolve_host.h"
#include "platform/com/result.h"
#include "platform/net/tcp_socket.h"

namespace vyn {

struct CddbConnection {
  CddbSettings settings;
  ProxySetting proxy;
  TcpSocket socket;
};

// What the connection step uses from outside; tests replace parts.
struct ConnectSeams {
  HostLookup lookup = LookUpHostIpv4;
  HostAddressCache* cache = &HostAddressCache::Process();
};

// Reads the proxy setting, resolves the target (the proxy, or the server)
// and connects, on the step's thread. Errors: "#3" when the thread cannot
// be made, "#4" when the step does not finish in time, "#5" when it ends
// without a connected socket, "Socket error: timed out." when `until` (the
// request's own bound) passes first.
Result<CddbConnection> ConnectToCddbServer(const CddbSettings& settings,
                                           const ConnectSeams& seams = {},
                                           Deadline until = Deadline::Never());

}  // namespace vyn
