// The control's face to ActiveX hosts: connection points, embedding,
// drawing, activation and class information.
#include "control/vyn_cd_ripper.h"

#include "automation/class_ids.h"
#include "automation/connection_enumerators.h"

namespace vyn {

// --- IConnectionPointContainer ---

HRESULT VynCDRipper::EnumConnectionPoints(IEnumConnectionPoints** out) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!out)
    return E_POINTER;
  *out = nullptr;
  // The list holds the events connection point when there is one and is empty otherwise; the
  // enumerator starts at position 0.
  auto points = std::make_shared<std::vector<ComPtr<IConnectionPoint>>>();
  if (events_)
    points->push_back(ComPtr<IConnectionPoint>(events_));
  auto enumerator = ConnectionPointsEnumerator::Create(std::move(points), 0);
  if (!enumerator)
    return E_OUTOFMEMORY;
  *out = enumerator.Detach();
  return S_OK;
}

HRESULT VynCDRipper::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!point)
    return E_POINTER;
  *point = nullptr;
  // Only the events point's interface is found. Any other IID, or no point at all, gives
  // CONNECT_E_NOCONNECTION with *point left null.
  if (!events_ || iid != events_->iid())
    return CONNECT_E_NOCONNECTION;
  return ComPtr<IConnectionPoint>(events_).CopyTo(point);
}

// --- IOleObject ---

HRESULT VynCDRipper::SetClientSite(IOleClientSite* site) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Replaces any earlier site, and a null site clears it. QuickActivate also comes through here.
  client_site_ = ComPtr<IOleClientSite>(site);
  return S_OK;
}

HRESULT VynCDRipper::GetClientSite(IOleClientSite** site) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!site)
    return E_POINTER;
  return client_site_.CopyTo(site);
}

HRESULT VynCDRipper::Close(DWORD) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The host is letting go: drop what ties the control to it.
  ole_advise_sink_ = nullptr;
  // Close drops both advise sinks but keeps the client site, and its save option is not used.
  view_advise_sink_ = nullptr;
  return S_OK;
}

HRESULT VynCDRipper::DoVerb(LONG verb, IOleClientSite*, HWND) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The five standard activation verbs succeed with nothing to do. Any other negative verb gives
  // E_NOTIMPL, for example OLEIVERB_OPEN. A positive verb, such as 1, gives OLEOBJ_S_INVALIDVERB.
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_HIDE:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      return S_OK;  // nothing to show: the control is invisible at run time
    default:
      return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT VynCDRipper::SetExtent(DWORD aspect, SIZEL* size) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (aspect != DVASPECT_CONTENT)
    return DV_E_DVASPECT;
  if (!size)
    return E_POINTER;
  // While auto-sized, a request for exactly the natural extent succeeds without changing anything
  // and any other size fails. Otherwise the size is stored in HIMETRIC as given, with no check for
  // zero or negative values.
  const bool natural = size->cx == natural_extent_.cx && size->cy == natural_extent_.cy;
  // An auto-sized control keeps its natural size.
  if (auto_size_)
    return natural ? S_OK : E_FAIL;
  extent_ = *size;
  return S_OK;
}

HRESULT VynCDRipper::GetExtent(DWORD aspect, SIZEL* size) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!size)
    return E_POINTER;
  // The size pointer is checked before the aspect, and a wrong aspect gives E_FAIL. The stored
  // extent is returned, not the natural one.
  if (aspect != DVASPECT_CONTENT)
    return E_FAIL;
  *size = extent_;
  return S_OK;
}

HRESULT VynCDRipper::Advise(IAdviseSink* sink, DWORD* cookie) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!sink || !cookie)
    return E_POINTER;
  // One sink is kept, and every Advise returns cookie 1, so a second Advise replaces the first
  // sink.
  ole_advise_sink_ = ComPtr<IAdviseSink>(sink);
  *cookie = 1;
  return S_OK;
}

HRESULT VynCDRipper::Unadvise(DWORD cookie) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Any cookie other than 1, or no current sink, means there is no connection.
  if (cookie != 1 || !ole_advise_sink_)
    return OLE_E_NOCONNECTION;
  ole_advise_sink_ = nullptr;
  return S_OK;
}

HRESULT VynCDRipper::GetMiscStatus(DWORD, DWORD* status) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!status)
    return E_POINTER;
  *status = kControlMiscStatus;
  return S_OK;
}

// --- IViewObject, IViewObject2, IViewObjectEx ---

HRESULT VynCDRipper::Draw(DWORD aspect, LONG, void*, RGBASURFACE* surface, const RECTL* bounds) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The icon is drawn at its own size at the top-left corner of bounds, and the bounds' size is
  // not used. With no icon, Draw succeeds and draws nothing.
  if (aspect != DVASPECT_CONTENT)
    return DV_E_DVASPECT;
  if (!surface || !bounds)
    return E_INVALIDARG;
  if (icon_)
    DrawImage(*icon_, *surface, bounds->left, bounds->top);
  return S_OK;
}

HRESULT VynCDRipper::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The sink, aspects and flags are stored as given, and GetAdvise reports them back. A null sink
  // clears the stored one.
  view_advise_sink_ = ComPtr<IAdviseSink>(sink);
  view_advise_aspects_ = aspects;
  view_advise_flags_ = flags;
  return S_OK;
}

HRESULT VynCDRipper::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Each out pointer is optional, and null ones are skipped.
  if (aspects)
    *aspects = view_advise_aspects_;
  if (flags)
    *flags = view_advise_flags_;
  if (sink)
    return view_advise_sink_.CopyTo(sink);
  return S_OK;
}

HRESULT VynCDRipper::GetExtent(DWORD aspect, LONG, void*, SIZEL* size) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The view form ignores the index and target device and answers with the object's extent.
  return GetExtent(aspect, size);
}

HRESULT VynCDRipper::GetViewStatus(DWORD* status) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!status)
    return E_POINTER;
  *status = 0;  // the icon has transparent parts
  return S_OK;
}

// --- IOleControl ---

HRESULT VynCDRipper::FreezeEvents(BOOL freeze) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Counts nested freezes, and an unfreeze at zero stays at zero. For example, freeze, freeze,
  // unfreeze leaves the count at 1.
  freeze_count_ += freeze ? 1 : (freeze_count_ > 0 ? -1 : 0);
  return S_OK;
}

// --- In-place activation ---

HRESULT VynCDRipper::GetWindow(HWND* window) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!window)
    return E_POINTER;
  *window = nullptr;
  // A windowless control has no window to give, so the result is null with E_FAIL.
  return E_FAIL;
}

HRESULT VynCDRipper::SetObjectRects(const RECT* position, const RECT*) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The position is only checked for null, and neither rectangle is kept.
  if (!position)
    return E_POINTER;
  return S_OK;
}

HRESULT VynCDRipper::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (result)
    *result = 0;
  // S_FALSE with a result of 0 tells the host that the message was not handled.
  return S_FALSE;
}

// --- IQuickActivate ---

HRESULT VynCDRipper::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!container || !control)
    return E_POINTER;
  // Rejects structures smaller than the sizes this code was built with.
  if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL))
    return E_INVALIDARG;
  SetClientSite(container->pClientSite);
  control->dwMiscStatus = kControlMiscStatus;
  control->dwViewStatus = 0;
  // The cookie stays 0 unless Advise fills it in.
  control->dwEventCookie = 0;
  if (container->pUnkEventSink && events_) {
    // A sink that does not take the events leaves the activation intact.
    (void)events_->Advise(container->pUnkEventSink, &control->dwEventCookie);
  }
  return S_OK;
}

// --- ISpecifyPropertyPages ---

HRESULT VynCDRipper::GetPages(CAUUID* pages) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!pages)
    return E_POINTER;
  // There are no property pages: an empty counted array with nothing for the caller to free.
  pages->cElems = 0;
  pages->pElems = nullptr;
  return S_OK;
}

// --- IProvideClassInfo2 ---

HRESULT VynCDRipper::GetGUID(DWORD kind, GUID* guid) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!guid)
    return E_POINTER;
  *guid = GUID_NULL;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
    return E_INVALIDARG;
  *guid = DIID__IVynCDRipperEvents;
  return S_OK;
}

}  // namespace vyn
