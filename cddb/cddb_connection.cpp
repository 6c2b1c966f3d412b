#include "cddb/cddb_connection.h"

#include <memory>
#include <mutex>

#include "automation/module_lock.h"
#include "cddb/cddb_error.h"
#include "platform/net/cancel_event.h"
#include "platform/win/sync/event.h"

namespace vyn {
namespace {

constexpr DWORD kWaitStepMs = 100;

// What the step and its caller share. The step fills `proxy` and `socket`
// only while the caller still waits; once `abandoned` is set it keeps its
// socket to itself and closes it. `cancel` is set with `abandoned` and
// ends a connect under way.
struct StepState {
  std::mutex mutex;
  bool abandoned = false;  // guarded by mutex
  bool finished = false;   // guarded by mutex
  ProxySetting proxy;      // guarded by mutex
  TcpSocket socket;        // guarded by mutex
  Event done{EventReset::kManual};
  CancelEvent cancel;
};

void RunConnectStep(const std::shared_ptr<StepState>& state,
                    const CddbSettings& settings,
                    const ConnectSeams& seams) {
  ProxySetting proxy = ReadProxySetting();
  const bool via_proxy = proxy.use == ProxyUse::kNamedProxy;
  const std::string& host = via_proxy ? proxy.host : settings.server_host;
  const std::uint16_t port = via_proxy ? proxy.port : settings.server_port;
  TcpSocket socket;
  if (auto address = ResolveHost(host, *seams.cache, seams.lookup)) {
    if (auto connected = TcpSocket::Connect(*address, port, {.cancel = &state->cancel}))
      socket = std::move(*connected);
  }
  {
    std::lock_guard lock(state->mutex);
    if (!state->abandoned) {
      state->proxy = std::move(proxy);
      state->socket = std::move(socket);
      state->finished = true;
    }
  }
  // A socket still held here belongs to a step that was given up; it
  // closes now, outside the lock.
  state->done.Set();
}

}  // namespace

Result<CddbConnection> ConnectToCddbServer(const CddbSettings& settings,
                                           const ConnectSeams& seams,
                                           Deadline until) {
  auto state = std::make_shared<StepState>();
  // The step owns copies of everything it reads: the caller may be gone
  // before it ends.
  auto step =
      StartModuleThread([state, settings, seams] { RunConnectStep(state, settings, seams); });
  if (!step)
    return CddbError(Message::kCddbInternalError);
  // Nobody waits for the step: a given-up one ends on its own, and its
  // unit of the module's lock count keeps the module loaded until then.
  step->Abandon();

  const int allowed_steps = settings.timeout_seconds * 10;
  int missed_steps = 0;
  while (!state->done.WaitUntil(Deadline::AfterMs(kWaitStepMs).Earlier(until))) {
    if (until.Passed() || ++missed_steps > allowed_steps)
      break;
  }
  std::lock_guard lock(state->mutex);
  if (!state->finished) {
    state->abandoned = true;
    state->cancel.Set();
    return CddbError(until.Passed() ? Message::kSocketTimedOut : Message::kCddbConnectTimedOut);
  }
  if (!state->socket.valid())
    return CddbError(Message::kCddbServerNotFound);
  return CddbConnection{settings, std::move(state->proxy), std::move(state->socket)};
}

}  // namespace vyn
