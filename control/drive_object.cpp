/*
 * Drive's members check the home thread and their pointer arguments, then hand the work to the
 * shared DriveState. Create builds the state, starts the poller on it, wraps both in the COM
 * object and reads the table, undoing what it has made at each failure. Shutdown stops the poller
 * before the state, so the polling thread is gone when the state leaves service.
 */
#include "control/drive_object.h"

#include "automation/class_ids.h"
#include "automation/error_reporting.h"
#include "control/cddb_lookup.h"
#include "control/drive_state.h"
#include "drive/disc_poller.h"
#include "drive/drive_commands.h"

namespace vyn {
namespace {

// A collection's answer as GetTrackNumber and GetTrack pass it on: failures
// unchanged, any success as S_OK.
HRESULT SuccessAsOk(HRESULT result) {
  // Example: S_FALSE from the collection reaches the host as S_OK.
  return FAILED(result) ? result : S_OK;
}

}  // namespace

Result<ComPtr<Drive>> Drive::Create(DriveOwner* owner, DriveRecord* record) {
  auto state = DriveState::Create(owner, record);
  if (!state)
    return state.error();
  auto poller = DiscPoller::Start(*state);
  if (!poller) {
    (*state)->Shutdown();
    return poller.error();
  }
  auto drive = ComObject::Create(*state, std::move(*poller));
  if (!drive) {
    (*state)->Shutdown();
    // The poller is dropped here with the failed creation; only the state needs an explicit
    // shutdown.
    return Error{E_OUTOFMEMORY, "cannot make a drive"};
  }
  if (auto refreshed = drive->state_->Refresh(); !refreshed) {
    // The drive's own Shutdown also stops the poller that was started above.
    drive->Shutdown();
    return refreshed.error();
  }
  return drive;
}

Drive::Drive(std::shared_ptr<DriveState> state, std::unique_ptr<DiscPoller> poller)
    : state_(std::move(state)), poller_(std::move(poller)) {}

Drive::~Drive() {
  // This runs again after any explicit Shutdown, which is harmless because Shutdown is idempotent.
  Shutdown();
}

void Drive::Shutdown() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // The poller is stopped and released first, so no tick can run while the state shuts down.
  if (poller_) {
    poller_->Stop();
    poller_.reset();
  }
  state_->Shutdown();
}

Result<DiscToc> Drive::Toc() const {
  return state_->Toc();
}

HRESULT Drive::get_Name(BSTR* name) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!name)
    return E_POINTER;
  return state_->NameAsBstr(name);
}

HRESULT Drive::get_Tracks(ITracksCollection** tracks) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!tracks)
    return E_POINTER;
  *tracks = nullptr;
  return state_->GetTracks(tracks);
}

HRESULT Drive::Refresh() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Only the refresh's HRESULT reaches the host; any text it carries is dropped.
  return state_->Refresh().code();
}

HRESULT Drive::get_HasAudioCD(VARIANT_BOOL* value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!value)
    return E_POINTER;
  auto toc = state_->Toc();
  if (!toc)
    return toc.code();
  *value = HasAudioTrack(*toc) ? 1 : 0;
  return S_OK;
}

HRESULT Drive::GetTrackNumber(LONG* count) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!count)
    return E_POINTER;
  // The count is written by the state; only the returned code is changed.
  return SuccessAsOk(state_->GetTrackCount(count));
}

HRESULT Drive::GetTrack(LONG dwNumber, ITrack** track) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!track)
    return E_POINTER;
  *track = nullptr;
  return SuccessAsOk(state_->GetTrack(dwNumber, track));
}

// The records' own behaviour (Item, Count) is the collection's.
HRESULT Drive::get_CDDBRecords(ICDDBRecordsCollection** records) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!records)
    return E_POINTER;
  *records = nullptr;
  return state_->GetCddbRecords(records);
}

HRESULT Drive::GetCDDBRecordNumber(LONG* count) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!count)
    return E_POINTER;
  return SuccessAsOk(state_->GetCddbRecordCount(count));
}

HRESULT Drive::GetCDDBRecord(LONG dwNumber, ICDDBRecord** record) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!record)
    return E_POINTER;
  *record = nullptr;
  return SuccessAsOk(state_->GetCddbRecord(dwNumber, record));
}

// Blocks the host's thread for the whole lookup. A failure with a text
// (every CDDB failure has one) becomes the Drive class's error object.
HRESULT Drive::LoadCDDBData() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Runs with the default exchange options and budget.
  auto loaded = LoadCddbRecords(state_);
  if (loaded)
    return S_OK;
  // DISP_E_EXCEPTION marks a failure that carries a text; ReportError makes that text the error
  // object for the host.
  if (loaded.code() == DISP_E_EXCEPTION)
    return ReportError(CLSID_Drive, loaded.error().message);
  return loaded.code();
}

HRESULT Drive::get_Duration(LONG* seconds) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!seconds)
    return E_POINTER;
  auto toc = state_->Toc();
  if (!toc)
    return toc.code();
  *seconds = static_cast<LONG>(DiscDurationSeconds(*toc));
  return S_OK;
}

// The tray and speed commands report no status: a drive that refuses them
// (no motor, locked tray, unsupported speed) is not an error to the host.
HRESULT Drive::OpenTray() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  auto address = state_->Address();
  if (!address)
    return address.code();
  // The command's outcome is ignored, as the comment above explains.
  MoveTray(*address, mmc::TrayMotion::kOpen);
  return S_OK;
}

HRESULT Drive::CloseTray() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  auto address = state_->Address();
  if (!address)
    return address.code();
  MoveTray(*address, mmc::TrayMotion::kClose);
  return S_OK;
}

HRESULT Drive::Eject() {
  VYN_CHECK_HOME_THREAD(home_thread_);
  // Eject sends the same tray-open command as OpenTray.
  return OpenTray();
}

HRESULT Drive::SetReadSpeed(LONG Speed) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  auto address = state_->Address();
  if (!address)
    return address.code();
  // The speed goes to the drive as given, with no range check here.
  vyn::SetReadSpeed(*address, Speed);
  return S_OK;
}

HRESULT Drive::get_IsMediaLoaded(VARIANT_BOOL* value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!value)
    return E_POINTER;
  auto address = state_->Address();
  if (!address)
    return address.code();
  *value = IsMediaLoaded(*address) ? 1 : 0;
  return S_OK;
}

// AutoRefresh keeps the VARIANT_BOOL sign-extended to 32 bits and hands
// back its low 16 bits.
HRESULT Drive::get_AutoRefresh(VARIANT_BOOL* value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!value)
    return E_POINTER;
  // Both AutoRefresh members check service here, before the stored value is touched.
  if (!state_->in_service())
    return CO_E_OBJNOTCONNECTED;
  *value = static_cast<VARIANT_BOOL>(state_->auto_refresh());
  return S_OK;
}

HRESULT Drive::put_AutoRefresh(VARIANT_BOOL value) {
  VYN_CHECK_HOME_THREAD(home_thread_);
  if (!state_->in_service())
    return CO_E_OBJNOTCONNECTED;
  state_->set_auto_refresh(static_cast<LONG>(value));
  return S_OK;
}

}  // namespace vyn
