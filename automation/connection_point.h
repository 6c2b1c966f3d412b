// ConnectionPoint: one outgoing interface of an object and the subscribers
// connected to it. A subscriber is held as its IDispatch, with one
// reference, from Advise until Unadvise or until the owner disconnects the
// point as it goes away. Cookies start at 1 and are never reused.
//
// Thread-safe: the control's point lives on the host's thread, but an
// encoder's is subscribed to from the control's worker and fired from
// whichever thread reports the error, so the list is guarded by a mutex.
// Firing works on a snapshot of the subscribers taken under it, so a
// subscriber may connect or disconnect from inside an event, and no
// subscriber is called or released while the mutex is held.
//
// Lifetime: made and held by its owner, which it does not keep alive; a
// host may hold the point longer, and after Disconnect it has no
// subscribers and no container, and takes none (Advise: E_UNEXPECTED).
// Holds a module lock while it lives.
#pragma once

#include <mutex>
#include <vector>

#include "automation/module_lock.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"

namespace vyn {

class ConnectionPoint final : public ComObject<ConnectionPoint, IConnectionPoint> {
 public:
  ConnectionPoint(const IID& iid, IConnectionPointContainer* container)
      : iid_(iid), container_(container) {}

  const IID& iid() const { return iid_; }
  // The subscribers in connection order, each with a new reference.
  std::vector<ComPtr<IDispatch>> Subscribers() const;
  // Releases every subscriber and forgets the container.
  void Disconnect();

  // --- IConnectionPoint ---
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** out) override;

 protected:
  ~ConnectionPoint() override = default;

 private:
  bool Connected() const;

  struct Connection {
    DWORD cookie;
    ComPtr<IDispatch> sink;
  };

  const IID iid_;
  mutable std::mutex mutex_;
  IConnectionPointContainer* container_;  // guarded by mutex_; not owned; null once disconnected
  std::vector<Connection> connections_;   // guarded by mutex_
  DWORD next_cookie_ = 1;                 // guarded by mutex_
  ModuleLock module_lock_;
};

}  // namespace vyn
