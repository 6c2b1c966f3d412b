// AudioEncoder: the automation object behind the FLAC, MP3 and Opus encoder
// classes. The object is the same for all three; its EncoderFormat says
// which codec it runs, which extension it adds and which output modes and
// input formats it takes.
//
// A stream: Open (a file) or OpenHandle (a descriptor the caller keeps),
// then the input and output formats and the tags, then Write per chunk of
// PCM, then Close. The codec starts at the first Write (or at Close when
// no Write came), so tags set after Open are written; formats and tags
// cannot change once it has started. Write copies the PCM into a bounded
// buffer that the codec drains on a thread of its own; Close drains it,
// finishes the stream and joins the thread.
//
// Failures: Open, OpenHandle, the format calls, the tag and property puts
// and Close set the calling thread's error object (description: the
// reason) and return a failing HRESULT. A failing Write first raises
// OnError(reason) to every subscriber of _IVynAudioEncoderEvents, then
// sets the error object and fails; later Writes fail the same way.
//
// What is left on disk: Close after a run that merely ended (also early,
// as a cancelled rip does) finishes a valid, shorter stream. Close after a
// failed Write, a Close that fails, and releasing the object while a file
// is open remove the file: no half-written file is left looking complete.
// A descriptor given to OpenHandle is never closed; its bytes stay.
//
// Threads: no home thread. The caller's calls on a stream (Open,
// OpenHandle, Write, Close) must not overlap and are serialised by
// stream_mutex_ (the control makes them from its worker thread, hosts from
// theirs); settings and tags may be read and set from any thread under
// settings_mutex_. The codec runs on the stream's own thread
// (EncodingRun). OnError is raised on the thread whose Write failed.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "automation/connection_point.h"
#include "automation/dual_object.h"
#include "automation/interfaces.h"
#include "encoders/codec_output.h"
#include "encoders/encoder_format.h"
#include "encoders/encoding_run.h"
#include "encoders/tag_set.h"
#include "platform/com/connection_points.h"

namespace vyn::enc {

class AudioEncoder final
    : public DualObject<AudioEncoder, IVynAudioEncoder, IAudioTag, IConnectionPointContainer> {
 public:
  // --- IVynAudioEncoder ---
  HRESULT Open(BSTR szFilename) override;
  HRESULT OpenHandle(LONG hSource) override;
  HRESULT SetInputFormat(LONG nChannels, LONG nSamplesPerSec, LONG nBitsPerSample) override;
  HRESULT SetInputFormatWFX(WAVEFORMATEX* pWfx) override;
  HRESULT SetOutputFormatVBR(float fQuality) override;
  HRESULT SetOutputFormatABR(LONG nAvgBitrate) override;
  HRESULT SetOutputFormatCBR(LONG nBitrate) override;
  HRESULT Write(BYTE* data, LONG Count) override;
  HRESULT Close() override;
  HRESULT get_Filename(BSTR* name) override;
  HRESULT put_Filename(BSTR name) override;
  HRESULT get_AddExtension(VARIANT_BOOL* value) override;
  HRESULT put_AddExtension(VARIANT_BOOL value) override;
  HRESULT get_TagData(BSTR* text) override;
  HRESULT put_TagData(BSTR text) override;
  HRESULT get_OverwritePrompt(VARIANT_BOOL* value) override;
  HRESULT put_OverwritePrompt(VARIANT_BOOL value) override;

  // --- IAudioTag ---
  HRESULT get_Title(BSTR* value) override { return GetTag(&AudioTagValues::title, value); }
  HRESULT put_Title(BSTR value) override { return PutTag(&AudioTagValues::title, value); }
  HRESULT get_Artist(BSTR* value) override { return GetTag(&AudioTagValues::artist, value); }
  HRESULT put_Artist(BSTR value) override { return PutTag(&AudioTagValues::artist, value); }
  HRESULT get_Album(BSTR* value) override { return GetTag(&AudioTagValues::album, value); }
  HRESULT put_Album(BSTR value) override { return PutTag(&AudioTagValues::album, value); }
  HRESULT get_Year(BSTR* value) override { return GetTag(&AudioTagValues::year, value); }
  HRESULT put_Year(BSTR value) override { return PutTag(&AudioTagValues::year, value); }
  HRESULT get_Genre(BSTR* value) override { return GetTag(&AudioTagValues::genre, value); }
  HRESULT put_Genre(BSTR value) override { return PutTag(&AudioTagValues::genre, value); }
  HRESULT get_TrackNo(BSTR* value) override { return GetTag(&AudioTagValues::track_no, value); }
  HRESULT put_TrackNo(BSTR value) override { return PutTag(&AudioTagValues::track_no, value); }
  HRESULT get_Comment(BSTR* value) override { return GetTag(&AudioTagValues::comment, value); }
  HRESULT put_Comment(BSTR value) override { return PutTag(&AudioTagValues::comment, value); }

  // --- IConnectionPointContainer ---
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

 protected:
  ~AudioEncoder() override;

 private:
  friend ComObject;
  explicit AudioEncoder(const EncoderFormat& format);
  friend HRESULT CreateAudioEncoder(const EncoderFormat& format, REFIID iid, void** object);

  enum class StreamState { kClosed, kOpen, kEncoding, kFailed };

  // Sets the error object from this class and returns `code`.
  HRESULT Refuse(HRESULT code, const std::string& utf8_text) const;
  // Refuses with E_UNEXPECTED once the codec has started.
  std::optional<HRESULT> RefuseOnceStarted(const char* what) const;
  HRESULT GetTag(std::string AudioTagValues::*field, BSTR* value);
  HRESULT PutTag(std::string AudioTagValues::*field, BSTR value);
  HRESULT SetOutputMode(const OutputMode& mode);
  HRESULT SetPcm(LONG channels, LONG rate, LONG bits);

  // With stream_mutex_ held.
  HRESULT OpenOutput(Result<std::unique_ptr<OutputFile>> file,
                     std::string display_name,
                     std::u16string disk_path);
  Result<void> StartRun();
  // Drops the run and the output and removes the file, if it was one.
  void DiscardStream();
  void FireError(const std::u16string& text);

  const EncoderFormat& format_;
  ComPtr<ConnectionPoint> events_;  // set once in the constructor

  std::mutex stream_mutex_;
  StreamState state_ = StreamState::kClosed;  // guarded by stream_mutex_ and settings_mutex_
  std::unique_ptr<CodecOutput> output_;       // guarded by stream_mutex_
  std::unique_ptr<EncodingRun> run_;          // guarded by stream_mutex_
  std::u16string disk_path_;                  // guarded by stream_mutex_; empty for a descriptor
  std::optional<Error> write_failure_;        // guarded by stream_mutex_

  mutable std::mutex settings_mutex_;
  PcmFormat pcm_;                          // guarded by settings_mutex_
  OutputMode mode_;                        // guarded by settings_mutex_
  AudioTagValues tags_;                    // guarded by settings_mutex_
  std::u16string tag_data_;                // guarded by settings_mutex_
  std::vector<TagField> tag_data_fields_;  // guarded by settings_mutex_
  std::u16string filename_;                // guarded by settings_mutex_
  bool add_extension_ = true;              // guarded by settings_mutex_
  bool overwrite_prompt_ = true;           // guarded by settings_mutex_
};

// Makes an encoder of `format` and queries it for `iid`.
HRESULT CreateAudioEncoder(const EncoderFormat& format, REFIID iid, void** object);

}  // namespace vyn::enc
