// What the worker tests share: the events a run posts, a context that
// records them, and a reader that plays a scripted track.
#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "control/event_window.h"
#include "extract/audio_units.h"
#include "extract/extraction_context.h"
#include "extract/track_reader.h"
#include "platform/com/com_ptr.h"
#include "platform/text/code_page.h"

namespace vyn {

// One posted event, as the host would see it; progress values in `value`.
struct Posted {
  UINT message;
  int value = 0;
  std::string text;
  bool operator==(const Posted&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Posted& p) {
  return out << p.message - WM_USER << "(" << p.value << "," << p.text << ")";
}

inline const Posted kStart{kMsgExtractionStart, 0, ""};
inline const Posted kEnd{kMsgExtractionEnd, 0, ""};
inline const Posted kJitter{kMsgJitterDetected, 0, ""};
inline Posted Progress(int value) {
  return {kMsgProgress, value, ""};
}
inline Posted Failed(std::string text) {
  return {kMsgExtractionError, 0, std::move(text)};
}

// Records what the worker posts and answers the overwrite question from a
// script; hands out the encoder and the error listener a test sets. The
// worker runs on the test's thread here.
class RecordingContext final : public ExtractionContext {
 public:
  bool cancel_requested() const override { return cancel_.load(); }
  const std::atomic<LONG>& jitter_correction_flag() const override { return correction_; }
  ReadOptions read_options() const override { return options; }
  OverwriteAnswer AskOverwrite() override {
    ++questions;
    return answer;
  }
  void ExtractionStarted() override { events.push_back({kMsgExtractionStart, 0, ""}); }
  void ProgressChanged(int percent) override { events.push_back({kMsgProgress, percent, ""}); }
  void JitterDetected() override { events.push_back({kMsgJitterDetected, 0, ""}); }
  void ExtractionFailed(const std::u16string& text) override {
    events.push_back({kMsgExtractionError, 0, WideToAnsi(text)});
  }
  void ExtractionEnded() override { events.push_back({kMsgExtractionEnd, 0, ""}); }
  void EndRun() override { ++ended; }
  ComPtr<IVynAudioEncoder> CurrentEncoder() override { return encoder; }
  ComPtr<IUnknown> EncoderEventListener() override { return listener; }
  std::u16string LastEncoderError() const override {
    return last_error ? last_error() : std::u16string();
  }
  void Cancel() { cancel_.store(true); }

  std::vector<Posted> events;
  OverwriteAnswer answer = OverwriteAnswer::kReplace;
  ReadOptions options;
  ComPtr<IVynAudioEncoder> encoder;  // what the control's Encoder holds
  ComPtr<IUnknown> listener;
  std::function<std::u16string()> last_error;  // what the listener heard
  int questions = 0;
  int ended = 0;

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<LONG> correction_{0};
};

// A track of `chunks` chunks of kChunkBytes, each filled with its number;
// progress before chunk i is i * 100 / chunks. It can miss the overlap on
// one chunk, fail on another, and run a hook before each read; it reports
// `report` and hands the options it was prepared with to `on_prepare`.
struct ScriptedTrack {
  int chunks = 3;
  int jitter_miss_at = -1;
  int fail_at = -1;
  std::function<void(int chunk)> before_read;
  ReadReport report;
  std::function<void(const ReadOptions&)> on_prepare;
};

class ScriptedReader final : public TrackReader {
 public:
  explicit ScriptedReader(const ScriptedTrack& track) : track_(track) {}
  void Prepare(const DriveRecord&, int, const ReadOptions& options) override {
    next_ = 0;
    prepared_ = true;
    if (track_.on_prepare)
      track_.on_prepare(options);
  }
  ReadStatus ReadNext(std::span<BYTE> output, std::uint32_t* length) override {
    if (track_.before_read)
      track_.before_read(next_);
    if (!prepared_ || next_ == track_.fail_at)
      return ReadStatus::kFailed;
    *length = 0;
    if (next_ == track_.chunks)
      return ReadStatus::kChunk;
    progress_ = next_ * 100 / track_.chunks;
    std::fill_n(output.begin(), kChunkBytes, static_cast<BYTE>(next_ + 1));
    *length = kChunkBytes;
    return next_++ == track_.jitter_miss_at ? ReadStatus::kChunkAfterJitterMiss
                                            : ReadStatus::kChunk;
  }
  void Release() override { prepared_ = false; }
  int progress() const override { return progress_; }
  std::uint32_t bytes_remaining() const override {
    return static_cast<std::uint32_t>(track_.chunks - next_) * kChunkBytes;
  }
  Message error() const override { return Message::kReaderNoBuffer; }
  const ReadReport& report() const override { return track_.report; }

 private:
  const ScriptedTrack& track_;
  int next_ = 0;
  int progress_ = 0;
  bool prepared_ = false;
};

}  // namespace vyn
