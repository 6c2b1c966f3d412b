#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "control/event_window.h"
#include "platform/com/bstr.h"
#include "platform/com/connection_points.h"
#include "platform/win/last_error.h"
#include "platform/win/messaging/message_loop.h"
#include "platform/win/messaging/message_pump.h"
#include "platform/win/sync/thread.h"
#include "tests/control/control_test_support.h"
#include "tests/support/error_object.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/watchdog.h"
#include "tests/support/wav_reader.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ControlTest;
using testing::QuestionQueued;
using testing::ReceivedEvent;
using testing::RecordingSink;
using testing::ScriptedMessageBox;
using testing::TakeError;
using testing::Watchdog;

constexpr auto kDeadline = 20000ms;
// Sectors of the two tracks of the test disc.
constexpr LONG kLongTrack = 4500;
constexpr LONG kShortTrack = 750;

enum : DISPID { kProgress = 1, kStart = 2, kEnd = 3, kError = 4 };

// A control on "synthetic:a4500,a750" with one subscriber, in a test folder
// that is also the current directory while the test runs.
class ExtractionTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    start_dir_ = fs::current_path();
    control_ = MakeControl("synthetic:a4500,a750");
    ASSERT_TRUE(control_);
    control_->put_OverwritePrompt(VARIANT_FALSE);
    auto container = control_.As<IConnectionPointContainer>();
    ASSERT_EQ(container->FindConnectionPoint(DIID__IVynCDRipperEvents, point_.Receive()), S_OK);
    auto sink = RecordingSink::Create("host", &log_);
    ASSERT_EQ(point_->Advise(sink->AsUnknown(), &cookie_), S_OK);
    ComPtr<IDrive> drive;
    ASSERT_EQ(control_->GetDrive(1, drive.Receive()), S_OK);
    ASSERT_EQ(drive->GetTrack(1, long_track_.Receive()), S_OK);
    ASSERT_EQ(drive->GetTrack(2, short_track_.Receive()), S_OK);
  }
  void TearDown() override {
    VynVirtualSetCompletionDelay(0);
    long_track_ = nullptr;
    short_track_ = nullptr;
    point_ = nullptr;
    control_ = nullptr;
    RunUntilIdle();
    fs::current_path(start_dir_);
    ControlTest::TearDown();
  }

  Bstr Name(const std::string& name) const { return Bstr((folder_.path() / name).u16string()); }
  fs::path File(const std::string& name) const { return fs::path(folder_.path()) / name; }
  std::size_t Count(DISPID dispid) const {
    return std::count_if(log_.begin(), log_.end(), [&](auto& e) { return e.dispid == dispid; });
  }
  bool PumpUntil(const std::function<bool()>& done) { return PumpMessagesUntil(done, kDeadline); }
  bool PumpUntilIdleControl() {
    return PumpUntil([&] { return !Internals(control_).IsExtractionRunning(); }) &&
           RunUntilIdle() >= 0;
  }
  // The events of one job as dispids, progress values apart.
  static std::vector<DISPID> Shape(const std::vector<ReceivedEvent>& log) {
    std::vector<DISPID> shape;
    for (const auto& e : log) {
      if (e.dispid != kProgress || e.value == 100)
        shape.push_back(e.dispid == kProgress ? 100 : e.dispid);
    }
    return shape;
  }

  testing::TempFolder folder_;
  fs::path start_dir_;
  ComPtr<IVynCDRipper> control_;
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
  std::vector<ReceivedEvent> log_;
  ComPtr<ITrack> long_track_;
  ComPtr<ITrack> short_track_;
};

// Catches events missing, repeated or out of order on the host's thread,
// progress that falls back, and a file whose audio or lengths are wrong;
// and a second start that replaces the running job.
TEST_F(ExtractionTest, ATrackIsRippedWithItsEventsInOrder) {
  VynVirtualSetCompletionDelay(5);
  ASSERT_EQ(short_track_->ExtractToWav(Name("short").Get()), S_OK);
  EXPECT_EQ(short_track_->ExtractToWav(Name("other").Get()), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeError().description, u"Extraction is already in progress.");
  ASSERT_TRUE(PumpUntil([&] { return Count(kEnd) == 1; }));
  ASSERT_TRUE(PumpUntilIdleControl());

  ASSERT_GE(log_.size(), 4u);
  EXPECT_EQ(log_.front().dispid, kStart);
  EXPECT_EQ(log_[1].dispid, kProgress);
  EXPECT_EQ(log_[1].value, 0);
  EXPECT_EQ(log_.back().dispid, kEnd);
  EXPECT_EQ(log_[log_.size() - 2].value, 100);
  for (std::size_t i = 2; i + 1 < log_.size(); ++i) {
    EXPECT_EQ(log_[i].dispid, kProgress);
    EXPECT_GT(log_[i].value, log_[i - 1].value);
  }
  const auto data = testing::WavData(testing::FileBytes(File("short.wav")));
  EXPECT_EQ(data.size(), std::size_t{kShortTrack} * 2352);
  EXPECT_FALSE(fs::exists(File("other.wav")));
}

// Catches a cancel that still raises 100 or an error, leaves a broken
// file, or is not cleared for the next run.
TEST_F(ExtractionTest, CancelEndsTheJobWithAValidFileAndDoesNotLinger) {
  EXPECT_EQ(control_->CancelExtraction(), S_FALSE);
  VynVirtualSetCompletionDelay(5);
  ASSERT_EQ(long_track_->ExtractToWav(Name("long").Get()), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return Count(kProgress) >= 2; }));
  EXPECT_EQ(control_->CancelExtraction(), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(log_.back().dispid, kEnd);
  EXPECT_EQ(Count(kError), 0u);
  EXPECT_TRUE(std::none_of(log_.begin(), log_.end(), [](auto& e) { return e.value == 100; }));
  const auto data = testing::WavData(testing::FileBytes(File("long.wav")));
  EXPECT_LT(data.size(), std::size_t{kLongTrack} * 2352);

  log_.clear();
  VynVirtualSetCompletionDelay(0);
  ASSERT_EQ(short_track_->ExtractToWav(Name("long").Get()), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Shape(log_), (std::vector<DISPID>{kStart, 100, kEnd}));
}

// Catches a "No" that lets the batch go on, replaces the file, or raises
// a start or end for the refused job.
TEST_F(ExtractionTest, AnswerNoInTheMiddleOfABatchEndsIt) {
  auto box = std::make_shared<ScriptedMessageBox>(IDNO);
  SetMessageBoxProvider(box);
  control_->put_OverwritePrompt(VARIANT_TRUE);
  folder_.Write("two.wav", "keep me");
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("one").Get()), S_OK);
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("two").Get()), S_OK);
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("three").Get()), S_OK);
  ASSERT_EQ(control_->RunQueue(), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return Count(kError) == 1; }));
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Shape(log_), (std::vector<DISPID>{kStart, 100, kEnd, kError}));
  EXPECT_EQ(log_.back().text, u"Cancelled by user.");
  EXPECT_EQ(box->asked().size(), 1u);
  EXPECT_EQ(testing::FileBytes(File("two.wav")).size(), 7u);
  EXPECT_FALSE(fs::exists(File("three.wav")));
  testing::WavData(testing::FileBytes(File("one.wav")));
}

// Catches a batch that shares the host's queue: cleared jobs that vanish
// from the running batch, jobs added during it that join it, a queue
// emptied by running it, and RunQueue accepted while a batch runs.
TEST_F(ExtractionTest, TheBatchRunsOnItsOwnCopyOfTheQueue) {
  EXPECT_EQ(control_->RunQueue(), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeError().description, u"Extraction queue is empty.");
  VynVirtualSetCompletionDelay(5);
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("a").Get()), S_OK);
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("b").Get()), S_OK);
  ASSERT_EQ(control_->RunQueue(), S_OK);
  EXPECT_EQ(control_->RunQueue(), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeError().description, u"Extraction is already in progress.");
  ASSERT_EQ(short_track_->QueueExtractToWav(Name("c").Get()), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Count(kEnd), 2u);
  EXPECT_FALSE(fs::exists(File("c.wav")));

  // The queue survived the run, with the job added during it.
  log_.clear();
  VynVirtualSetCompletionDelay(0);
  ASSERT_EQ(control_->RunQueue(), S_OK);
  EXPECT_EQ(control_->ClearQueue(), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Count(kEnd), 3u);
  EXPECT_EQ(Count(kError), 0u);
  EXPECT_TRUE(fs::exists(File("c.wav")));
  EXPECT_EQ(control_->RunQueue(), DISP_E_EXCEPTION) << "ClearQueue emptied the queue";
  EXPECT_EQ(TakeError().description, u"Extraction queue is empty.");
}

// Catches an encoder job accepted without an encoder, and an encoder job
// with one that does not run through or does not make its directory.
TEST_F(ExtractionTest, EncoderJobsNeedAnEncoder) {
  EXPECT_EQ(short_track_->ExtractToEncoder(Name("e").Get(), VARIANT_TRUE), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeError().description, u"External encoder is not set.");
  EXPECT_EQ(short_track_->QueueExtractToEncoder(Name("e").Get(), VARIANT_FALSE), DISP_E_EXCEPTION);
  EXPECT_EQ(TakeError().description, u"External encoder is not set.");
  EXPECT_EQ(control_->RunQueue(), DISP_E_EXCEPTION) << "nothing was queued";
  EXPECT_EQ(TakeError().description, u"Extraction queue is empty.");

  auto encoder = testing::FakeEncoder::Create();
  ASSERT_EQ(control_->put_Encoder(encoder.Get()), S_OK);
  ASSERT_EQ(short_track_->ExtractToEncoder(Name("enc/e").Get(), VARIANT_TRUE), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Shape(log_), (std::vector<DISPID>{kStart, 100, kEnd}));
  EXPECT_TRUE(fs::is_directory(File("enc"))) << "the encoder's directory is made";
  control_->put_Encoder(nullptr);
}

using testing::EncoderScript;
using testing::Journal;
using testing::ScriptedEncoder;

// Holds the worker inside an encoder call until the host's thread has done
// its part.
struct Gate {
  std::atomic<bool> reached{false};
  std::atomic<bool> released{false};
  void Wait() {
    reached.store(true);
    EXPECT_TRUE(testing::WaitUntil(testing::FromNow(kDeadline), [&] { return released.load(); }));
  }
};

// Catches audio that reaches the encoder other than a WAV rip has it (lost,
// repeated, reordered or in chunks larger than the worker's buffer), the
// control not answering the encoder's event interface, and a listener that
// is not subscribed while the job runs or stays subscribed after it.
TEST_F(ExtractionTest, AnEncoderJobGetsExactlyTheAudioOfAWavRip) {
  ASSERT_EQ(short_track_->ExtractToWav(Name("short").Get()), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  const auto wav = testing::WavData(testing::FileBytes(File("short.wav")));
  ASSERT_EQ(wav.size(), kShortTrack * 2352u);
  log_.clear();

  ComPtr<IDispatch> listener;
  EXPECT_EQ(control_->QueryInterface(DIID__IVynAudioEncoderEvents, listener.ReceiveVoid()), S_OK);
  EXPECT_TRUE(listener);

  auto journal = std::make_shared<Journal>();
  auto encoder = ScriptedEncoder::Create(journal, EncoderScript{});
  std::atomic<std::size_t> subscribed{0};
  encoder->before_write = [&](int) { subscribed.store(encoder->subscribers()); };
  ASSERT_EQ(control_->put_Encoder(encoder.Get()), S_OK);
  ASSERT_EQ(short_track_->ExtractToEncoder(Name("enc/short").Get(), VARIANT_FALSE), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());

  EXPECT_EQ(Shape(log_), (std::vector<DISPID>{kStart, 100, kEnd}));
  EXPECT_EQ(journal->calls(), (std::vector<std::string>{"Open(" + File("enc/short").string() + ")",
                                                        "SetInputFormatWFX", "Close"}));
  EXPECT_TRUE(journal->written() == wav) << "the encoder's input differs from the WAV rip";
  for (std::size_t size : journal->write_sizes())
    EXPECT_LE(size, 61152u);
  EXPECT_EQ(subscribed.load(), 1u);
  EXPECT_EQ(encoder->subscribers(), 0u) << "unsubscribed at the run's end";
  encoder->before_write = nullptr;
  control_->put_Encoder(nullptr);
}

// Catches an OnError text of one run that explains a failure of the next,
// and an OnError text that does not reach the error event.
TEST_F(ExtractionTest, AnEncoderErrorTextBelongsToItsRun) {
  auto journal = std::make_shared<Journal>();
  auto talking = ScriptedEncoder::Create(
      journal,
      EncoderScript::Failing(EncoderScript::Fail::kWrite, 0, u"", u"no space on \u00e9t\u00e9"));
  ASSERT_EQ(control_->put_Encoder(talking.Get()), S_OK);
  ASSERT_EQ(short_track_->ExtractToEncoder(Name("a").Get(), VARIANT_FALSE), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  ASSERT_EQ(Count(kError), 1u);
  EXPECT_EQ(
      std::find_if(log_.begin(), log_.end(), [](auto& e) { return e.dispid == kError; })->text,
      u"no space on \u00e9t\u00e9");

  log_.clear();
  auto silent =
      ScriptedEncoder::Create(journal, EncoderScript::Failing(EncoderScript::Fail::kWrite));
  ASSERT_EQ(control_->put_Encoder(silent.Get()), S_OK);
  ASSERT_EQ(short_track_->ExtractToEncoder(Name("b").Get(), VARIANT_FALSE), S_OK);
  ASSERT_TRUE(PumpUntilIdleControl());
  ASSERT_EQ(Count(kError), 1u);
  EXPECT_EQ(
      std::find_if(log_.begin(), log_.end(), [](auto& e) { return e.dispid == kError; })->text,
      u"Internal error #7655. Error writing to external encoder.");
  control_->put_Encoder(nullptr);
}

// Catches a worker that calls an encoder the host has replaced and the
// control released, a later job of the batch that keeps the old one, a
// queued job that runs with no encoder set, and an unsubscription sent to
// whatever Encoder holds at the run's end.
TEST_F(ExtractionTest, TheHostMayReplaceOrClearTheEncoderDuringABatch) {
  auto first_journal = std::make_shared<Journal>();
  auto second_journal = std::make_shared<Journal>();
  Gate first_gate;
  Gate second_gate;
  auto second = ScriptedEncoder::Create(second_journal, EncoderScript{});
  second->before_write = [&](int write) {
    if (write == 0)
      second_gate.Wait();
  };
  {
    auto first = ScriptedEncoder::Create(first_journal, EncoderScript{});
    first->before_write = [&](int write) {
      if (write == 0)
        first_gate.Wait();
    };
    ASSERT_EQ(control_->put_Encoder(first.Get()), S_OK);
  }
  for (const char* name : {"one", "two", "three"})
    ASSERT_EQ(short_track_->QueueExtractToEncoder(Name(name).Get(), VARIANT_FALSE), S_OK);
  ASSERT_EQ(control_->RunQueue(), S_OK);

  ASSERT_TRUE(PumpUntil([&] { return first_gate.reached.load(); }));
  ASSERT_EQ(control_->put_Encoder(second.Get()), S_OK);  // the control lets the first go
  first_gate.released.store(true);
  ASSERT_TRUE(PumpUntil([&] { return second_gate.reached.load(); }));
  ASSERT_EQ(control_->put_Encoder(nullptr), S_OK);
  second_gate.released.store(true);
  ASSERT_TRUE(PumpUntilIdleControl());

  EXPECT_EQ(Shape(log_), (std::vector<DISPID>{kStart, 100, kEnd, kStart, 100, kEnd, kError}));
  EXPECT_EQ(log_.back().text, u"External encoder is not set.");
  const auto first_entries = first_journal->entries();
  ASSERT_GE(first_entries.size(), 2u);
  EXPECT_EQ(first_entries.back(), "~");
  EXPECT_EQ(first_entries[first_entries.size() - 2], "Close") << "a call after its release";
  EXPECT_EQ(second_journal->calls(), (std::vector<std::string>{"Open(" + File("two").string() + ")",
                                                               "SetInputFormatWFX", "Close"}));
  EXPECT_EQ(second->subscribers(), 0u) << "unsubscribed from the encoder it subscribed to";
  second->before_write = nullptr;
}

// Catches a run that stays claimed, or raises events, when its thread
// cannot be started.
TEST_F(ControlTest, AThreadThatCannotStartFailsTheCallWithTheSystemCode) {
  ASSERT_EQ(VynVirtualConfigure("synthetic:a750"), 0);
  ControlOptions options;
  options.transport.library_name = VYN_VIRTUAL_LIBRARY;
  ComPtr<IVynCDRipper> control;
  ASSERT_EQ(CreateVynCDRipper(nullptr, IVynCDRipper::kIid, control.ReceiveVoid(), options), S_OK);
  ComPtr<IDrive> drive;
  ComPtr<ITrack> track;
  ASSERT_EQ(control->GetDrive(1, drive.Receive()), S_OK);
  ASSERT_EQ(drive->GetTrack(1, track.Receive()), S_OK);
  {
    ScopedThreadStartFailure no_threads;
    EXPECT_EQ(track->ExtractToWav(Bstr(u"/nonexistent/x").Get()),
              HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY));
  }
  EXPECT_FALSE(Internals(control).IsExtractionRunning());
  EXPECT_EQ(control->CancelExtraction(), S_FALSE);
}

// Catches two start calls that both pass the check (a job silently lost,
// or the lists raced): exactly one run starts.
TEST_F(ExtractionTest, RacingStartCallsStartOneRun) {
  VynVirtualSetCompletionDelay(5);
  std::atomic<int> started{0};
  std::atomic<int> refused{0};
  auto call = [&](const char* name) {
    HRESULT hr = short_track_->ExtractToWav(Name(name).Get());
    (hr == S_OK ? started : refused)++;
    TakeError();  // each thread's own error object
    short_track_->QueueExtractToWav(Name(name).Get());
  };
  auto first = Thread::Start([&] { call("x"); });
  auto second = Thread::Start([&] { call("y"); });
  ASSERT_TRUE(first && second);
  first->Join();
  second->Join();
  EXPECT_EQ(started.load(), 1);
  EXPECT_EQ(refused.load(), 1);
  ASSERT_TRUE(PumpUntilIdleControl());
  EXPECT_EQ(Count(kEnd), 1u);
}

// Catches a destruction that hangs (or deadlocks) while a run reads, or
// while its worker waits for the host's answer to the overwrite question.
TEST_F(ExtractionTest, DestroyingTheControlMidRunReturnsPromptly) {
  VynVirtualSetCompletionDelay(5);
  ASSERT_EQ(long_track_->ExtractToWav(Name("mid").Get()), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return Count(kProgress) >= 1; }));
  {
    Watchdog watchdog(kDeadline, "destroying the control during a run");
    long_track_ = nullptr;
    short_track_ = nullptr;
    point_ = nullptr;
    control_ = nullptr;
  }
  testing::WavData(testing::FileBytes(File("mid.wav")));
}

// Catches a deadlock between a destruction that waits for the worker and
// a worker that waits for the host's answer, and a file replaced anyway.
TEST_F(ExtractionTest, DestroyingTheControlWhileTheQuestionIsOpenReturnsPromptly) {
  control_->put_OverwritePrompt(VARIANT_TRUE);
  folder_.Write("asked.wav", "old");
  ASSERT_EQ(short_track_->ExtractToWav(Name("asked").Get()), S_OK);
  // The question waits in the host's queue; nobody pumps it.
  ASSERT_TRUE(QuestionQueued(Internals(control_).event_window().hwnd(), kDeadline))
      << "the question never came";
  {
    Watchdog watchdog(kDeadline, "destroying the control while the question is open");
    long_track_ = nullptr;
    short_track_ = nullptr;
    point_ = nullptr;
    control_ = nullptr;
  }
  EXPECT_EQ(testing::FileBytes(File("asked.wav")).size(), 3u);
}

}  // namespace
}  // namespace vyn
