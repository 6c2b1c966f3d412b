// ScriptedEncoder: a test encoder that writes down every call it gets, in
// order and with its arguments, into a Journal the test keeps (the journal
// outlives the encoder, and the encoder's destruction is its last entry),
// and fails the call a script names, with or without an error object of
// its own, optionally raising OnError first through a real connection
// point. It answers IVynAudioEncoder, IAudioTag and
// IConnectionPointContainer (one point, for _IVynAudioEncoderEvents).
//
// Thread-safe journal; the encoder's members run on whatever thread calls
// them (the extraction worker). A hook may run before each Write.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation/connection_point.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/text/code_page.h"
#include "tests/support/encoder_stub.h"

namespace vyn::testing {

// What happened to one encoder, in order: "Open(<name>)", "SetInputFormatWFX",
// "Write", "Close", "Title=<text>" and the other tags, and "~" when the
// encoder was destroyed.
class Journal {
 public:
  void Add(std::string entry, std::vector<BYTE> bytes = {}) {
    std::lock_guard lock(mutex_);
    if (entry == "Write") {
      write_sizes_.push_back(bytes.size());
      written_.insert(written_.end(), bytes.begin(), bytes.end());
    }
    entries_.push_back(std::move(entry));
  }
  void SetFormat(const WAVEFORMATEX& format) {
    std::lock_guard lock(mutex_);
    format_ = format;
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  std::vector<std::size_t> write_sizes() const {
    std::lock_guard lock(mutex_);
    return write_sizes_;
  }
  std::vector<BYTE> written() const {
    std::lock_guard lock(mutex_);
    return written_;
  }
  WAVEFORMATEX format() const {
    std::lock_guard lock(mutex_);
    return format_;
  }
  // Entries that are neither writes nor the destruction: the call order
  // without the stream of chunks.
  std::vector<std::string> calls() const {
    std::vector<std::string> shown;
    for (std::string& entry : entries()) {
      if (entry != "Write" && entry != "~")
        shown.push_back(std::move(entry));
    }
    return shown;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;  // guarded by mutex_
  std::vector<std::size_t> write_sizes_;
  std::vector<BYTE> written_;
  WAVEFORMATEX format_{};
};

// Which call fails, and how.
struct EncoderScript {
  enum class Fail { kNone, kOpen, kFormat, kWrite, kClose } fail = Fail::kNone;
  int fail_write = 0;             // with kWrite: the 0-based write that fails
  std::u16string error_object;    // non-empty: left as the thread's error object
  std::u16string raise_on_error;  // non-empty: raised as OnError before failing

  static EncoderScript Failing(Fail call,
                               int write = 0,
                               std::u16string error_object = {},
                               std::u16string raise_on_error = {}) {
    return {call, write, std::move(error_object), std::move(raise_on_error)};
  }
};

class ScriptedEncoder final
    : public EncoderStub<ScriptedEncoder, IAudioTag, IConnectionPointContainer> {
 public:
  ScriptedEncoder(std::shared_ptr<Journal> journal, EncoderScript script)
      : journal_(std::move(journal)),
        script_(std::move(script)),
        events_(ConnectionPoint::Create(DIID__IVynAudioEncoderEvents,
                                        static_cast<IConnectionPointContainer*>(this))) {}

  // Runs before each Write, with the write's 0-based number.
  std::function<void(int write)> before_write;

  HRESULT Open(BSTR szFilename) override {
    journal_->Add("Open(" + Text(szFilename) + ")");
    return Outcome(EncoderScript::Fail::kOpen);
  }
  HRESULT SetInputFormatWFX(WAVEFORMATEX* pWfx) override {
    journal_->Add("SetInputFormatWFX");
    if (!pWfx)
      return E_POINTER;
    journal_->SetFormat(*pWfx);
    return Outcome(EncoderScript::Fail::kFormat);
  }
  HRESULT Write(BYTE* data, LONG Count) override {
    int number = writes_++;
    if (before_write)
      before_write(number);
    journal_->Add("Write", std::vector<BYTE>(data, data + Count));
    if (script_.fail != EncoderScript::Fail::kWrite || number != script_.fail_write)
      return S_OK;
    return Outcome(EncoderScript::Fail::kWrite);
  }
  HRESULT Close() override {
    journal_->Add("Close");
    return Outcome(EncoderScript::Fail::kClose);
  }

  // --- IAudioTag: the puts are written down, the gets answer nothing ---
  HRESULT get_Title(BSTR* v) override { return NoValue(v); }
  HRESULT put_Title(BSTR v) override { return Tag("Title", v); }
  HRESULT get_Artist(BSTR* v) override { return NoValue(v); }
  HRESULT put_Artist(BSTR v) override { return Tag("Artist", v); }
  HRESULT get_Album(BSTR* v) override { return NoValue(v); }
  HRESULT put_Album(BSTR v) override { return Tag("Album", v); }
  HRESULT get_Year(BSTR* v) override { return NoValue(v); }
  HRESULT put_Year(BSTR v) override { return Tag("Year", v); }
  HRESULT get_Genre(BSTR* v) override { return NoValue(v); }
  HRESULT put_Genre(BSTR v) override { return Tag("Genre", v); }
  HRESULT get_TrackNo(BSTR* v) override { return NoValue(v); }
  HRESULT put_TrackNo(BSTR v) override { return Tag("TrackNo", v); }
  HRESULT get_Comment(BSTR* v) override { return NoValue(v); }
  HRESULT put_Comment(BSTR v) override { return Tag("Comment", v); }

  // --- IConnectionPointContainer ---
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (!point)
      return E_POINTER;
    *point = nullptr;
    if (iid != DIID__IVynAudioEncoderEvents)
      return CONNECT_E_NOCONNECTION;
    return ComPtr<IConnectionPoint>(events_.Get()).CopyTo(point);
  }

  // How many listeners are subscribed now.
  std::size_t subscribers() const { return events_->Subscribers().size(); }
  // Raises OnError(text) to every listener, on the calling thread.
  void RaiseError(const std::u16string& text) {
    for (const ComPtr<IDispatch>& listener : events_->Subscribers()) {
      VARIANT arg;
      VariantInit(&arg);
      arg.vt = VT_BSTR;
      arg.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      DISPPARAMS params{&arg, nullptr, 1, 0};
      listener->Invoke(kDispidOnEncoderError, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                       nullptr, nullptr);
      VariantClear(&arg);
    }
  }

 protected:
  ~ScriptedEncoder() override {
    events_->Disconnect();
    journal_->Add("~");
  }

 private:
  HRESULT Outcome(EncoderScript::Fail call) {
    if (script_.fail != call)
      return S_OK;
    if (!script_.raise_on_error.empty())
      RaiseError(script_.raise_on_error);
    if (!script_.error_object.empty()) {
      ComPtr<ICreateErrorInfo> create;
      if (SUCCEEDED(CreateErrorInfo(create.Receive()))) {
        Bstr text(script_.error_object);
        create->SetDescription(text.Get());
        ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
        SetErrorInfo(0, info.Get());
      }
    }
    return E_FAIL;
  }
  HRESULT Tag(const char* name, BSTR value) {
    journal_->Add(std::string(name) + "=" + Text(value));
    return S_OK;
  }
  static std::string Text(BSTR value) {
    return WideToUtf8(std::u16string_view(value ? value : u"", SysStringLen(value)));
  }
  static HRESULT NoValue(BSTR* out) {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    return S_OK;
  }

  std::shared_ptr<Journal> journal_;
  const EncoderScript script_;
  ComPtr<ConnectionPoint> events_;
  int writes_ = 0;
};

}  // namespace vyn::testing
