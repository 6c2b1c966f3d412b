/*
 * Runs the two CDDB commands, query and read, through one shared routine that bounds each request
 * by a lookup budget: check the budget, start the socket library, connect, send the HTTP request
 * and read the head, then hand the body to a reader for that command. The overloads without a
 * budget make a fresh one from options.lookup, so each such call is a lookup of its own. The
 * budget overloads let several requests share one deadline and byte allowance.
 */
#include "cddb/cddb_exchange.h"

#include <algorithm>

#include "cddb/cddb_error.h"
#include "cddb/cddb_reply.h"
#include "cddb/disc_id.h"
#include "cddb/http_head.h"
#include "cddb/http_request.h"
#include "platform/net/socket_startup.h"
#include "platform/win/sync/clock.h"

namespace vyn {
namespace {

// Runs `command` and hands the reply's body to `read_body`, within the
// lookup's time and bytes; the bytes received are taken from the budget.
// The socket closes before the socket library is cleaned up, on every path.
template <class ReadBody>
Result<void> RunExchange(const std::string& command,
                         const CddbExchangeOptions& options,
                         LookupBudget& budget,
                         ReadBody&& read_body) {
  // An expired budget fails before any socket work, with the same text a timed-out receive gives.
  if (budget.Expired())
    return CddbError(Message::kSocketTimedOut);
  // Taken once, this deadline bounds both the connect and every line read, so slow steps add up
  // against one limit.
  const Deadline until = budget.RequestDeadline();
  // Declared before connection, so it is destroyed after it: the socket closes before the socket
  // library is cleaned up, whichever return is taken.
  auto session = SocketSession::Start();
  if (!session)
    return CddbError(Message::kCddbCannotInitSockets);
  auto connection = ConnectToCddbServer(options.settings, options.connect, until);
  if (!connection)
    return connection.error();
  // The timeout is given in the current clock's time and turned into real time here, so a scaled
  // clock shortens or lengthens it.
  connection->socket.SetReceiveTimeout(CurrentClock().RealDuration(options.receive_timeout));
  const std::string request = BuildHttpRequest(connection->settings, connection->proxy, command);
  if (auto sent = SendAll(connection->socket, request); !sent)
    return sent;
  LineLimits limits = options.limits;
  // The reader may take no more than the budget still holds; for example, a 65536-byte limit with
  // 10000 bytes left allows 10000.
  limits.max_reply_bytes = std::min(limits.max_reply_bytes, budget.bytes_left());
  LineReader reader(connection->socket, limits, until);
  Result<void> result = ReadHttpHead(reader);
  // The body is read only once the head was accepted; a rejected head's error is the result.
  if (result)
    result = read_body(reader);
  // Charged whether or not the read succeeded, so a failing reply still uses up its share of the
  // allowance.
  budget.Spend(reader.reply_bytes());
  return result;
}

}  // namespace

Result<void> CddbQuery(const DiscToc& toc,
                       std::vector<CddbMatch>& matches,
                       const CddbExchangeOptions& options,
                       LookupBudget& budget) {
  // Cleared before any network work, so a failure before the reply leaves the list empty.
  matches.clear();
  return RunExchange(CddbQueryCommand(toc), options, budget,
                     [&](LineReader& reader) { return ReadQueryReply(reader, matches); });
}

Result<void> CddbRead(CddbMatch& match, const CddbExchangeOptions& options, LookupBudget& budget) {
  return RunExchange(CddbReadCommand(match.category, match.disc_id), options, budget,
                     [&](LineReader& reader) -> Result<void> {
                       auto entry = ReadEntryReply(reader);
                       if (!entry)
                         return entry.error();
                       // The match is written only after the whole entry has been read.
                       match.raw_text = std::move(*entry);
                       return Ok();
                     });
}

Result<void> CddbQuery(const DiscToc& toc,
                       std::vector<CddbMatch>& matches,
                       const CddbExchangeOptions& options) {
  LookupBudget budget(options.lookup);
  return CddbQuery(toc, matches, options, budget);
}

Result<void> CddbRead(CddbMatch& match, const CddbExchangeOptions& options) {
  LookupBudget budget(options.lookup);
  return CddbRead(match, options, budget);
}

}  // namespace vyn
