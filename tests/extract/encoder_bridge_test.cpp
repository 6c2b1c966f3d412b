// Encoder jobs run by the worker against a scripted encoder and a scripted
// track: the calls and their arguments, the error texts of each failure
// point, the tags, the run's subscription to the encoder's error events,
// and an encoder replaced or cleared while a run uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "control/encoder_event_sink.h"
#include "extract/encoder_output.h"
#include "extract/extraction_worker.h"
#include "platform/com/error_info.h"
#include "platform/text/code_page.h"
#include "tests/extract/recording_context.h"
#include "tests/support/cddb_fixtures.h"
#include "tests/support/scripted_encoder.h"
#include "tests/support/temp_folder.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using testing::EncoderScript;
using testing::Journal;
using testing::ScriptedEncoder;
using Fail = EncoderScript::Fail;
using Entries = std::vector<std::string>;

constexpr char kWriteFailed[] = "Internal error #7655. Error writing to external encoder.";

class EncoderBridgeTest : public ::testing::Test {
 protected:
  EncoderBridgeTest() {
    seams_.make_reader = [this](const std::atomic<LONG>&) {
      return std::make_unique<ScriptedReader>(track_);
    };
    context_.listener = ComPtr<IUnknown>(listener_->AsUnknown());
    context_.last_error = [this] { return listener_->last_error(); };
  }
  void SetUp() override { start_ = fs::current_path(); }
  void TearDown() override {
    context_.encoder = nullptr;
    fs::current_path(start_);
  }

  // An encoder whose only reference is the one returned; what happens to
  // it stays in `journal`.
  static ComPtr<ScriptedEncoder> MakeEncoder(std::shared_ptr<Journal>& journal,
                                             EncoderScript script = {}) {
    journal = std::make_shared<Journal>();
    return ScriptedEncoder::Create(journal, std::move(script));
  }
  std::string Path(const std::string& name) const {
    return (fs::path(folder_.path()) / name).string();
  }
  ExtractionJob EncoderJob(const std::string& name, int track_index = 0) const {
    ExtractionJob job;
    job.kind = JobKind::kEncoder;
    job.track_index = track_index;
    job.output_name = Utf8ToWide(Path(name));
    return job;
  }
  // As the control starts a run: what the listener heard before is gone.
  void Run(const std::vector<ExtractionJob>& jobs) {
    listener_->ClearLastError();
    ExtractionWorker worker(context_, seams_);
    worker.Run(jobs);
  }
  // The bytes the scripted track delivers: chunk i holds i + 1 throughout.
  std::vector<BYTE> TrackBytes() const {
    std::vector<BYTE> bytes;
    for (int i = 0; i < track_.chunks; ++i)
      bytes.insert(bytes.end(), kChunkBytes, static_cast<BYTE>(i + 1));
    return bytes;
  }

  fs::path start_;
  testing::TempFolder folder_;
  ScriptedTrack track_;
  ExtractionSeams seams_;
  RecordingContext context_;
  ComPtr<EncoderEventSink> listener_ = EncoderEventSink::Create();
};

// Catches calls out of order or missing, a wrong format record, a chunk
// lost, split or changed on its way, tags set from the wrong keys or set
// when the job asks for none, and a directory not made.
TEST_F(EncoderBridgeTest, AJobCallsTheEncoderInOrderWithItsArguments) {
  const std::u16string entry = AnsiToWide(testing::FixtureText("rock", "7a0b4c0d"));
  static const struct {
    bool write_tag;
    Entries tags;
  } kCases[] = {
      {true,
       {"Title=Second: Song?", "Artist=Some Artist", "Album=Some Album", "Year=1999", "Genre=Rock",
        "TrackNo=2"}},
      {false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.write_tag ? "tagged" : "untagged");
    context_.events.clear();
    std::shared_ptr<Journal> journal;
    context_.encoder = MakeEncoder(journal);
    ExtractionJob job = EncoderJob("enc/t", 1);
    job.write_tag = c.write_tag;
    job.tag_source = entry;
    Run({job});
    context_.encoder = nullptr;

    Entries expected{"Open(" + Path("enc/t") + ")", "SetInputFormatWFX"};
    expected.insert(expected.end(), c.tags.begin(), c.tags.end());
    expected.push_back("Close");
    EXPECT_EQ(journal->calls(), expected);
    const Entries entries = journal->entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), "~") << "the run keeps no reference";
    EXPECT_EQ(entries[entries.size() - 2], "Close") << "every write comes before Close";

    const WAVEFORMATEX format = journal->format();
    EXPECT_EQ(format.wFormatTag, 1);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.cbSize, 0);

    EXPECT_EQ(journal->write_sizes(), std::vector<std::size_t>(3, kChunkBytes));
    EXPECT_EQ(journal->written(), TrackBytes());
    EXPECT_EQ(context_.events, (std::vector<Posted>{kStart, Progress(0), Progress(33), Progress(66),
                                                    Progress(100), kEnd}));
    EXPECT_TRUE(fs::is_directory(Path("enc")));
  }
}

// Catches a failure reported at the wrong place or with the wrong text
// (an error object where an OnError counts and the reverse, a stale error
// object taken for the call's), a job closed after a failed set-up or not
// closed after a failed write, and a later job that still runs.
TEST_F(EncoderBridgeTest, EachFailurePointHasItsTextAndOrder) {
  static const struct Case {
    const char* name;
    EncoderScript script;
    bool stale_error_object;
    std::vector<Posted> events;
    Entries calls;
  } kCases[] = {
      {"Open, no error object",
       EncoderScript::Failing(Fail::kOpen),
       false,
       {Failed("Internal error #7653. External encoder was unable to start.")},
       {"Open"}},
      {"Open, with an error object",
       EncoderScript::Failing(Fail::kOpen, 0, u"Cannot create \u00abx.flac\u00bb"),
       false,
       {Failed("Cannot create \xabx.flac\xbb")},
       {"Open"}},
      {"Open, an OnError does not explain it",
       EncoderScript::Failing(Fail::kOpen, 0, u"", u"said by the event"),
       false,
       {Failed("Internal error #7653. External encoder was unable to start.")},
       {"Open"}},
      {"Open, a stale error object is not its text",
       EncoderScript::Failing(Fail::kOpen),
       true,
       {Failed("Internal error #7653. External encoder was unable to start.")},
       {"Open"}},
      {"input format, no error object",
       EncoderScript::Failing(Fail::kFormat),
       false,
       {Failed("Internal error #7654. Cannot start encoding.")},
       {"Open", "SetInputFormatWFX"}},
      {"input format, with an error object",
       EncoderScript::Failing(Fail::kFormat, 0, u"24 bits only"),
       false,
       {Failed("24 bits only")},
       {"Open", "SetInputFormatWFX"}},
      {"Write, no OnError",
       EncoderScript::Failing(Fail::kWrite, 1),
       false,
       {kStart, Progress(0), Failed(kWriteFailed), Progress(100), kEnd},
       {"Open", "SetInputFormatWFX", "Close"}},
      {"Write, with OnError",
       EncoderScript::Failing(Fail::kWrite, 1, u"", u"disk full"),
       false,
       {kStart, Progress(0), Failed("disk full"), Progress(100), kEnd},
       {"Open", "SetInputFormatWFX", "Close"}},
      {"Write, an error object does not explain it",
       EncoderScript::Failing(Fail::kWrite, 0, u"from the object"),
       false,
       {kStart, Failed(kWriteFailed), Progress(100), kEnd},
       {"Open", "SetInputFormatWFX", "Close"}},
      {"Close, no error object",
       EncoderScript::Failing(Fail::kClose),
       false,
       {kStart, Progress(0), Progress(33), Progress(66), Progress(100), kEnd,
        Failed("Internal error #7656. External encoder problem.")},
       {"Open", "SetInputFormatWFX", "Close"}},
      {"Close, with an error object",
       EncoderScript::Failing(Fail::kClose, 0, u"cannot finish the stream"),
       false,
       {kStart, Progress(0), Progress(33), Progress(66), Progress(100), kEnd,
        Failed("cannot finish the stream")},
       {"Open", "SetInputFormatWFX", "Close"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    context_.events.clear();
    std::shared_ptr<Journal> journal;
    context_.encoder = MakeEncoder(journal, c.script);
    if (c.stale_error_object) {
      ComPtr<ICreateErrorInfo> create;
      ASSERT_EQ(CreateErrorInfo(create.Receive()), S_OK);
      create->SetDescription(u"stale");
      SetErrorInfo(0, create.As<IErrorInfo>().Get());
    }
    Run({EncoderJob("t"), EncoderJob("never")});
    context_.encoder = nullptr;

    EXPECT_EQ(context_.events, c.events);
    Entries calls = journal->calls();
    for (std::string& call : calls)
      call = call.substr(0, call.find('('));
    EXPECT_EQ(calls, c.calls);
    for (const std::string& entry : journal->entries())
      EXPECT_EQ(entry.find("never"), std::string::npos) << "a later job ran";
  }
}

// Catches a worker that calls an encoder the control has released (the
// job must hold its own), a later job that keeps the old encoder, an
// empty Encoder that is not reported, and a subscription left on the old
// encoder.
TEST_F(EncoderBridgeTest, AnEncoderReplacedOrClearedMidRunOnlyChangesLaterJobs) {
  std::shared_ptr<Journal> first_journal;
  std::shared_ptr<Journal> second_journal;
  ComPtr<ScriptedEncoder> second = MakeEncoder(second_journal);
  std::size_t second_subscribers = 0;
  {
    ComPtr<ScriptedEncoder> first = MakeEncoder(first_journal);
    first->before_write = [&](int write) {
      if (write == 0)
        context_.encoder = second;  // the control's reference to the first goes
    };
    context_.encoder = first;
  }
  second->before_write = [&](int write) {
    if (write == 0) {
      second_subscribers = second->subscribers();
      context_.encoder = nullptr;
    }
  };
  Run({EncoderJob("one"), EncoderJob("two"), EncoderJob("three")});

  const Entries first_entries = first_journal->entries();
  ASSERT_FALSE(first_entries.empty());
  EXPECT_EQ(first_entries.back(), "~");
  EXPECT_EQ(first_entries[first_entries.size() - 2], "Close") << "a call after its release";
  EXPECT_EQ(first_journal->calls(),
            (Entries{"Open(" + Path("one") + ")", "SetInputFormatWFX", "Close"}));
  EXPECT_EQ(second_journal->calls(),
            (Entries{"Open(" + Path("two") + ")", "SetInputFormatWFX", "Close"}));
  EXPECT_EQ(second_subscribers, 1u) << "the listener follows the job's encoder";
  EXPECT_EQ(second->subscribers(), 0u);
  second->before_write = nullptr;

  const std::vector<Posted> job{kStart,       Progress(0),   Progress(33),
                                Progress(66), Progress(100), kEnd};
  std::vector<Posted> expected = job;
  expected.insert(expected.end(), job.begin(), job.end());
  expected.push_back(Failed("External encoder is not set."));
  EXPECT_EQ(context_.events, expected);
  EXPECT_FALSE(fs::exists(Path("three"))) << "no directory work for a job without an encoder";
}

// Catches a listener subscribed again for each job of a run, one left
// subscribed after the run, and a run that does not subscribe afresh.
TEST_F(EncoderBridgeTest, TheListenerIsSubscribedOncePerRunAndUnsubscribedAtItsEnd) {
  std::shared_ptr<Journal> journal;
  ComPtr<ScriptedEncoder> encoder = MakeEncoder(journal);
  std::vector<std::size_t> seen;
  encoder->before_write = [&](int) { seen.push_back(encoder->subscribers()); };
  context_.encoder = encoder;
  track_.chunks = 1;
  Run({EncoderJob("a"), EncoderJob("b")});
  EXPECT_EQ(encoder->subscribers(), 0u);
  Run({EncoderJob("c")});
  EXPECT_EQ(encoder->subscribers(), 0u);
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 1, 1}));
  encoder->before_write = nullptr;
}

// Catches an OnError heard while unsubscribed taken for a write's text:
// without a subscription the fixed text stands.
TEST_F(EncoderBridgeTest, WithoutASubscriptionAWriteFailureHasTheFixedText) {
  std::shared_ptr<Journal> journal;
  context_.encoder =
      MakeEncoder(journal, EncoderScript::Failing(Fail::kWrite, 0, u"", u"heard by nobody"));
  context_.listener = nullptr;
  listener_ = EncoderEventSink::Create();
  Run({EncoderJob("t")});
  EXPECT_EQ(context_.events,
            (std::vector<Posted>{kStart, Failed(kWriteFailed), Progress(100), kEnd}));
}

// Catches a cancelled job whose encoder is never closed, or that gets its
// end with 100 or an error.
TEST_F(EncoderBridgeTest, ACancelledJobIsStillClosed) {
  std::shared_ptr<Journal> journal;
  ComPtr<ScriptedEncoder> encoder = MakeEncoder(journal);
  encoder->before_write = [&](int) { context_.Cancel(); };
  context_.encoder = encoder;
  Run({EncoderJob("t"), EncoderJob("never")});
  EXPECT_EQ(context_.events, (std::vector<Posted>{kStart, Progress(0), kEnd}));
  EXPECT_EQ(journal->calls(), (Entries{"Open(" + Path("t") + ")", "SetInputFormatWFX", "Close"}));
  EXPECT_EQ(journal->write_sizes().size(), 1u);
  encoder->before_write = nullptr;
}

}  // namespace
}  // namespace vyn
