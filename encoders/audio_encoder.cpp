/*
 * Implements a COM audio encoder object that takes 16-bit PCM and writes it through a
 * format-specific codec to a file or a borrowed descriptor. Settings (input format, output mode,
 * file name, tags, flags) are set beforehand. The stream then follows the state_ sequence kClosed,
 * kOpen (Open or OpenHandle), kEncoding (first non-empty Write, or Close, starts an EncodingRun)
 * and back to kClosed, with kFailed after a write error. stream_mutex_ serialises stream
 * operations and is always taken before settings_mutex_, which guards the settings and every write
 * of state_ so setters can refuse once encoding has begun. Refusals set COM error info; write
 * failures also fire OnEncoderError to subscribers.
 */
#include "encoders/audio_encoder.h"

#include <algorithm>
#include <cmath>

#include "automation/connection_enumerators.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"
#include "platform/text/code_page.h"
#include "platform/win/files/file_system.h"
#include "platform/win/last_error.h"
#include "platform/win/system_error_text.h"

namespace vyn::enc {
namespace {

HRESULT CopyOut(const std::u16string& text, BSTR* out) {
  if (!out)
    return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // A null BSTR for an empty string still counts as success; only a non-empty copy that failed to
  // allocate is out of memory.
  return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CopyOut(bool flag, VARIANT_BOOL* out) {
  if (!out)
    return E_POINTER;
  *out = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

std::u16string View(BSTR text) {
  return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

bool EndsWithIgnoringCase(std::u16string_view text, std::string_view suffix) {
  if (text.size() < suffix.size())
    return false;
  text = text.substr(text.size() - suffix.size());
  return std::equal(text.begin(), text.end(), suffix.begin(), [](char16_t a, char b) {
    // Folds only ASCII letters: 'A' (65) becomes 'a' (97); other characters compare unchanged.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
    return lower(a) == lower(static_cast<char16_t>(b));
  });
}

}  // namespace

AudioEncoder::AudioEncoder(const EncoderFormat& format)
    : format_(format),
      events_(ConnectionPoint::Create(DIID__IVynAudioEncoderEvents,
                                      static_cast<IConnectionPointContainer*>(this))),
      mode_(format.default_mode) {}

AudioEncoder::~AudioEncoder() {
  {
    // Held so a codec thread or a concurrent stream call does not see the stream torn down
    // halfway.
    std::lock_guard lock(stream_mutex_);
    // Released without Close: the stream is not complete.
    DiscardStream();
  }
  if (events_)
    events_->Disconnect();
}

HRESULT CreateAudioEncoder(const EncoderFormat& format, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  ComPtr<AudioEncoder> encoder = AudioEncoder::Create(format);
  // A missing connection point is treated as an allocation failure, since every method that fires
  // or enumerates events relies on events_.
  if (!encoder || !encoder->events_)
    return E_OUTOFMEMORY;
  return encoder->QueryInterface(iid, object);
}

// Returns `code` unchanged even when no error info could be created, so callers always get the
// failure code.
HRESULT AudioEncoder::Refuse(HRESULT code, const std::string& utf8_text) const {
  ComPtr<ICreateErrorInfo> create;
  if (SUCCEEDED(CreateErrorInfo(create.Receive()))) {
    create->SetGUID(IVynAudioEncoder::kIid);
    create->SetSource(format_.prog_id);
    std::u16string description = Utf8ToWide(utf8_text);
    create->SetDescription(description.c_str());
    if (ComPtr<IErrorInfo> info = create.As<IErrorInfo>())
      SetErrorInfo(0, info.Get());
  }
  return code;
}

// Called with settings_mutex_ held. kOpen still allows changes because the run, which snapshots
// the settings, has not started yet.
std::optional<HRESULT> AudioEncoder::RefuseOnceStarted(const char* what) const {
  if (state_ == StreamState::kEncoding || state_ == StreamState::kFailed)
    return Refuse(E_UNEXPECTED, std::string(what) + " cannot change once encoding has started.");
  return std::nullopt;
}

// --- formats ---

HRESULT AudioEncoder::SetPcm(LONG channels, LONG rate, LONG bits) {
  // Checks run without a lock in the order bits, channels, rate, format check; a rate of 0 or
  // below is refused before the unsigned cast reaches check_sample_rate.
  if (bits != 16)
    return Refuse(E_INVALIDARG,
                  "The encoder takes 16-bit PCM, not " + std::to_string(bits) + "-bit.");
  if (channels < 1 || channels > 2)
    return Refuse(E_INVALIDARG,
                  "The encoder takes 1 or 2 channels, not " + std::to_string(channels) + ".");
  if (rate <= 0)
    return Refuse(E_INVALIDARG, std::string(format_.name) + " takes no sample rate of " +
                                    std::to_string(rate) + " Hz.");
  if (auto refused = format_.check_sample_rate(static_cast<std::uint32_t>(rate)))
    return Refuse(E_INVALIDARG, *refused);
  std::lock_guard lock(settings_mutex_);
  if (auto refused = RefuseOnceStarted("The input format"))
    return *refused;
  pcm_ = {static_cast<int>(channels), static_cast<std::uint32_t>(rate)};
  return S_OK;
}

HRESULT AudioEncoder::SetInputFormat(LONG nChannels, LONG nSamplesPerSec, LONG nBitsPerSample) {
  return SetPcm(nChannels, nSamplesPerSec, nBitsPerSample);
}

HRESULT AudioEncoder::SetInputFormatWFX(WAVEFORMATEX* pWfx) {
  if (!pWfx)
    return Refuse(E_POINTER, "No format record was given.");
  if (pWfx->wFormatTag != WAVE_FORMAT_PCM)
    return Refuse(E_INVALIDARG, "The encoder takes PCM (format tag 1), not format tag " +
                                    std::to_string(pWfx->wFormatTag) + ".");
  if (HRESULT hr =
          SetPcm(pWfx->nChannels, static_cast<LONG>(pWfx->nSamplesPerSec), pWfx->wBitsPerSample);
      FAILED(hr))
    return hr;
  // 16-bit samples take 2 bytes per channel: stereo at 44100 Hz needs a block align of 4 and
  // 176400 bytes a second.
  const DWORD align = pWfx->nChannels * 2u;
  if (pWfx->nBlockAlign != align || pWfx->nAvgBytesPerSec != pWfx->nSamplesPerSec * align)
    return Refuse(E_INVALIDARG,
                  "The format record does not add up: " + std::to_string(pWfx->nChannels) +
                      " channels of 16 bits take " + std::to_string(align) +
                      " bytes a sample frame and " + std::to_string(pWfx->nSamplesPerSec * align) +
                      " bytes a second.");
  return S_OK;
}

HRESULT AudioEncoder::SetOutputMode(const OutputMode& mode) {
  // The format's own check runs before the lock and supplies both the code and the text.
  if (auto refused = format_.check_mode(mode))
    return Refuse(refused->code, refused->text);
  std::lock_guard lock(settings_mutex_);
  if (auto refused = RefuseOnceStarted("The output format"))
    return *refused;
  mode_ = mode;
  return S_OK;
}

HRESULT AudioEncoder::SetOutputFormatVBR(float fQuality) {
  return SetOutputMode({RateControl::kVbr, fQuality});
}

HRESULT AudioEncoder::SetOutputFormatABR(LONG nAvgBitrate) {
  // ABR and CBR carry their bitrate in the mode's value as a double; VBR carries its quality.
  return SetOutputMode({RateControl::kAbr, static_cast<double>(nAvgBitrate)});
}

HRESULT AudioEncoder::SetOutputFormatCBR(LONG nBitrate) {
  return SetOutputMode({RateControl::kCbr, static_cast<double>(nBitrate)});
}

// --- the stream ---

HRESULT AudioEncoder::Open(BSTR szFilename) {
  std::lock_guard stream(stream_mutex_);
  if (state_ != StreamState::kClosed)
    return Refuse(E_UNEXPECTED, "The encoder is already open: close it first.");
  std::u16string name = View(szFilename);
  bool add_extension, overwrite_prompt;
  {
    std::lock_guard lock(settings_mutex_);
    // An empty argument falls back to the Filename property; add_extension and overwrite_prompt
    // are copied under the same lock so one Open sees a consistent set.
    if (name.empty())
      name = filename_;
    add_extension = add_extension_;
    overwrite_prompt = overwrite_prompt_;
  }
  if (name.empty())
    return Refuse(E_INVALIDARG, "No file name was given.");
  // Appended only when the name does not already end with the extension, compared without ASCII
  // case.
  if (add_extension && !EndsWithIgnoringCase(name, format_.extension))
    name += Utf8ToWide(format_.extension);
  const std::string shown = WideToUtf8(name);
  // A folder is always refused; an existing file is refused only when OverwritePrompt is on.
  switch (SystemFileSystem().KindOf(name)) {
    case EntryKind::kDirectory:
      return Refuse(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
                    "Cannot create '" + shown + "': a folder has that name.");
    case EntryKind::kFile:
      if (overwrite_prompt)
        return Refuse(HRESULT_FROM_WIN32(ERROR_FILE_EXISTS),
                      "The file '" + shown + "' already exists.");
      break;
    case EntryKind::kNone:
      break;
  }
  Result<std::unique_ptr<OutputFile>> file = SystemFileLayer().CreateExclusive(shown);
  if (!file)
    return Refuse(file.code(), "Cannot create '" + shown + "': " + SystemErrorText() + ".");
  // Only a named file passes its path on, so a discarded stream deletes what it created.
  return OpenOutput(std::move(file), shown, name);
}

HRESULT AudioEncoder::OpenHandle(LONG hSource) {
  std::lock_guard stream(stream_mutex_);
  if (state_ != StreamState::kClosed)
    return Refuse(E_UNEXPECTED, "The encoder is already open: close it first.");
  const std::string shown = "file descriptor " + std::to_string(hSource);
  Result<std::unique_ptr<OutputFile>> file = BorrowDescriptorForWriting(hSource);
  // Any failure to borrow the descriptor is reported as E_INVALIDARG, not the underlying error.
  if (!file)
    return Refuse(E_INVALIDARG, "Cannot write to " + shown + ": it is not open for writing.");
  // No disk path: a discarded stream deletes nothing, and the Filename property becomes empty.
  return OpenOutput(std::move(file), shown, u"");
}

HRESULT AudioEncoder::OpenOutput(Result<std::unique_ptr<OutputFile>> file,
                                 std::string display_name,
                                 std::u16string disk_path) {
  // Callers have already checked `file`; this takes its value. Runs with stream_mutex_ held.
  output_ = std::make_unique<CodecOutput>(std::move(file.value()), std::move(display_name));
  disk_path_ = std::move(disk_path);
  write_failure_.reset();
  std::lock_guard lock(settings_mutex_);
  // Filename now reports the path actually opened, with any appended extension.
  filename_ = disk_path_;
  state_ = StreamState::kOpen;
  return S_OK;
}

Result<void> AudioEncoder::StartRun() {
  CodecSetup setup;
  {
    std::lock_guard lock(settings_mutex_);
    // The settings are copied under the lock; the codec starts outside it so setters are not
    // blocked during start-up.
    setup = {pcm_, mode_, CollectTags(tags_, tag_data_fields_)};
  }
  Result<std::unique_ptr<EncodingRun>> run =
      EncodingRun::Start(format_, std::move(setup), *output_);
  // On failure state_ stays kOpen and no run is kept.
  if (!run)
    return run.error();
  run_ = std::move(run.value());
  std::lock_guard lock(settings_mutex_);
  state_ = StreamState::kEncoding;
  return Ok();
}

HRESULT AudioEncoder::Write(BYTE* data, LONG Count) {
  std::optional<Error> failed;
  {
    std::lock_guard stream(stream_mutex_);
    if (state_ == StreamState::kClosed) {
      failed = Error{E_UNEXPECTED, "The encoder is not open."};
    } else if (Count < 0 || (!data && Count > 0)) {
      failed = Error{E_INVALIDARG, "Write was given " + std::to_string(Count) + " bytes" +
                                       (data ? "." : " and no buffer.")};
    } else if (state_ == StreamState::kFailed) {
      failed = write_failure_;
    } else if (Count > 0) {
      // A zero-byte write on a stream still kOpen does not start the run.
      Result<void> done = state_ == StreamState::kOpen ? StartRun() : Ok();
      if (done)
        done = run_->Write({data, static_cast<std::size_t>(Count)});
      // Either a failed start or a failed write leaves the stream kFailed; later writes repeat the
      // stored error until Close discards the file.
      if (!done) {
        write_failure_ = done.error();
        failed = write_failure_;
        std::lock_guard lock(settings_mutex_);
        state_ = StreamState::kFailed;
      }
    }
  }
  if (!failed)
    return S_OK;
  // OnError first, outside the stream lock: a subscriber may call back.
  const std::string& text = failed->message;
  FireError(Utf8ToWide(text));
  // A failure carrying a non-failing code is reported as E_FAIL so the caller always sees failure.
  return Refuse(FAILED(failed->code) ? failed->code : E_FAIL, text);
}

HRESULT AudioEncoder::Close() {
  std::lock_guard stream(stream_mutex_);
  switch (state_) {
    case StreamState::kClosed:
      return S_OK;
    case StreamState::kFailed:
      // The failure was reported by Write; what was written is removed.
      DiscardStream();
      return S_OK;
    case StreamState::kOpen:
      // Closing a stream that got no data still starts a run, so the file is finished as an empty
      // encoding.
      if (Result<void> started = StartRun(); !started) {
        DiscardStream();
        return Refuse(started.code(), started.error().message);
      }
      break;
    case StreamState::kEncoding:
      break;
  }
  Result<void> finished = run_->Finish();
  run_.reset();
  if (finished)
    finished = output_->Close();
  // A failed finish or close discards the stream, deleting a named file rather than leaving a
  // partial one.
  if (!finished) {
    DiscardStream();
    return Refuse(FAILED(finished.code()) ? finished.code() : E_FAIL, finished.error().message);
  }
  // On success disk_path_ is cleared before any discard could run, so the finished file is kept.
  output_.reset();
  disk_path_.clear();
  std::lock_guard lock(settings_mutex_);
  state_ = StreamState::kClosed;
  return S_OK;
}

void AudioEncoder::DiscardStream() {
  // Stopped first, so the codec thread no longer writes while the output is closed and deleted.
  run_.reset();  // stops and joins the codec thread
  if (output_) {
    (void)output_->Close();
    output_.reset();
  }
  if (!disk_path_.empty()) {
    (void)SystemFileSystem().DeleteFile(disk_path_);
    disk_path_.clear();
  }
  write_failure_.reset();
  std::lock_guard lock(settings_mutex_);
  // Every path through DiscardStream ends kClosed, so the encoder can be opened again.
  state_ = StreamState::kClosed;
}

void AudioEncoder::FireError(const std::u16string& text) {
  // Each subscriber gets its own BSTR in its own Variant; Invoke's result is ignored so one
  // failing sink does not stop the rest.
  for (const ComPtr<IDispatch>& sink : events_->Subscribers()) {
    Variant argument;
    argument.get()->vt = VT_BSTR;
    argument.get()->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    DISPPARAMS params{argument.get(), nullptr, 1, 0};
    (void)sink->Invoke(kDispidOnEncoderError, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                       &params, nullptr, nullptr, nullptr);
  }
}

// --- properties ---

HRESULT AudioEncoder::get_Filename(BSTR* name) {
  std::lock_guard lock(settings_mutex_);
  return CopyOut(filename_, name);
}

HRESULT AudioEncoder::put_Filename(BSTR name) {
  std::lock_guard lock(settings_mutex_);
  // Stricter than RefuseOnceStarted: the name is refused even while kOpen, because Open has
  // already taken it.
  if (state_ != StreamState::kClosed)
    return Refuse(E_UNEXPECTED, "The file name cannot change while the encoder is open.");
  filename_ = View(name);
  return S_OK;
}

HRESULT AudioEncoder::get_AddExtension(VARIANT_BOOL* value) {
  std::lock_guard lock(settings_mutex_);
  return CopyOut(add_extension_, value);
}

HRESULT AudioEncoder::put_AddExtension(VARIANT_BOOL value) {
  std::lock_guard lock(settings_mutex_);
  // Any non-zero VARIANT_BOOL counts as true; the flags may change at any time and apply at the
  // next Open.
  add_extension_ = value != VARIANT_FALSE;
  return S_OK;
}

HRESULT AudioEncoder::get_OverwritePrompt(VARIANT_BOOL* value) {
  std::lock_guard lock(settings_mutex_);
  return CopyOut(overwrite_prompt_, value);
}

HRESULT AudioEncoder::put_OverwritePrompt(VARIANT_BOOL value) {
  std::lock_guard lock(settings_mutex_);
  overwrite_prompt_ = value != VARIANT_FALSE;
  return S_OK;
}

HRESULT AudioEncoder::get_TagData(BSTR* text) {
  std::lock_guard lock(settings_mutex_);
  return CopyOut(tag_data_, text);
}

HRESULT AudioEncoder::put_TagData(BSTR text) {
  std::u16string wide = View(text);
  // Parsed before the lock; text that fails to parse leaves both the stored text and its fields
  // unchanged.
  TagDataParse parse = ParseTagData(WideToUtf8(wide));
  if (parse.error)
    return Refuse(E_INVALIDARG, *parse.error);
  std::lock_guard lock(settings_mutex_);
  if (auto refused = RefuseOnceStarted("TagData"))
    return *refused;
  tag_data_ = std::move(wide);
  // The parsed fields, not the raw text, are what StartRun passes to the codec.
  tag_data_fields_ = std::move(parse.fields);
  return S_OK;
}

// `field` picks one member of tags_, which stores UTF-8 and is converted to UTF-16 on the way out.
HRESULT AudioEncoder::GetTag(std::string AudioTagValues::*field, BSTR* value) {
  std::lock_guard lock(settings_mutex_);
  return CopyOut(Utf8ToWide(tags_.*field), value);
}

HRESULT AudioEncoder::PutTag(std::string AudioTagValues::*field, BSTR value) {
  std::string text = WideToUtf8(View(value));
  std::lock_guard lock(settings_mutex_);
  if (auto refused = RefuseOnceStarted("The tags"))
    return *refused;
  tags_.*field = std::move(text);
  return S_OK;
}

// --- IConnectionPointContainer ---

HRESULT AudioEncoder::EnumConnectionPoints(IEnumConnectionPoints** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  // The list holds exactly one point, events_, and the enumerator starts at its first item.
  auto points = std::make_shared<std::vector<ComPtr<IConnectionPoint>>>();
  points->push_back(ComPtr<IConnectionPoint>(events_));
  auto enumerator = ConnectionPointsEnumerator::Create(std::move(points), 0);
  if (!enumerator)
    return E_OUTOFMEMORY;
  *out = enumerator.Detach();
  return S_OK;
}

HRESULT AudioEncoder::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point)
    return E_POINTER;
  *point = nullptr;
  // Only the events interface of events_ has a connection point.
  if (iid != events_->iid())
    return CONNECT_E_NOCONNECTION;
  return ComPtr<IConnectionPoint>(events_).CopyTo(point);
}

}  // namespace vyn::enc
