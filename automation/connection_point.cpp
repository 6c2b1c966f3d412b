#include "automation/connection_point.h"

#include <algorithm>

#include "automation/connection_enumerators.h"

namespace vyn {

std::vector<ComPtr<IDispatch>> ConnectionPoint::Subscribers() const {
  std::vector<ComPtr<IDispatch>> sinks;
  std::lock_guard lock(mutex_);
  sinks.reserve(connections_.size());
  for (const Connection& connection : connections_)
    sinks.push_back(connection.sink);
  return sinks;
}

void ConnectionPoint::Disconnect() {
  // Released outside the list and the lock: a subscriber's release may
  // call back.
  std::vector<Connection> released;
  std::lock_guard lock(mutex_);
  container_ = nullptr;
  released = std::exchange(connections_, {});
}

bool ConnectionPoint::Connected() const {
  std::lock_guard lock(mutex_);
  return container_ != nullptr;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid)
    return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container)
    return E_POINTER;
  *container = nullptr;
  ComPtr<IConnectionPointContainer> owner;
  {
    std::lock_guard lock(mutex_);
    owner = ComPtr<IConnectionPointContainer>(container_);
  }
  if (!owner)
    return E_UNEXPECTED;
  return owner.CopyTo(container);
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie)
    return E_POINTER;
  *cookie = 0;
  // No owner will fire again, and a subscriber that holds the point would
  // keep both alive (and the module loaded) for good.
  if (!Connected())
    return E_UNEXPECTED;
  // The event interface itself, or plain IDispatch: events arrive as Invoke.
  ComPtr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(iid_, dispatch.ReceiveVoid())) &&
      FAILED(sink->QueryInterface(IDispatch::kIid, dispatch.ReceiveVoid())))
    return CONNECT_E_CANNOTCONNECT;
  if (!dispatch)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard lock(mutex_);
  if (!container_)  // disconnected while the sink was asked
    return E_UNEXPECTED;
  connections_.push_back({next_cookie_, std::move(dispatch)});
  *cookie = next_cookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  ComPtr<IDispatch> released;  // let go after the lock
  std::lock_guard lock(mutex_);
  auto found = std::find_if(connections_.begin(), connections_.end(),
                            [cookie](const Connection& c) { return c.cookie == cookie; });
  if (found == connections_.end())
    return CONNECT_E_NOCONNECTION;
  released = std::move(found->sink);
  connections_.erase(found);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  auto entries = std::make_shared<std::vector<ConnectionEntry>>();
  std::unique_lock lock(mutex_);
  for (const Connection& connection : connections_)
    entries->push_back({ComPtr<IUnknown>(connection.sink), connection.cookie});
  lock.unlock();
  auto enumerator = ConnectionsEnumerator::Create(std::move(entries), 0);
  if (!enumerator)
    return E_OUTOFMEMORY;
  *out = enumerator.Detach();
  return S_OK;
}

}  // namespace vyn
