// The parts of vynrip that are pure logic: the command line and the
// batch's bookkeeping from the control's events.
#include <gtest/gtest.h>

#include "tools/vynrip/batch_tracker.h"
#include "tools/vynrip/command_line.h"
#include "tools/vynrip/output_format.h"
#include "tools/vynrip/output_names.h"

namespace vyn::rip {
namespace {

// A track list read wrongly rips the wrong tracks.
TEST(TrackListTest, ParsesListsAndRejectsNonsense) {
  const struct {
    const char* text;
    std::vector<TrackRange> ranges;  // empty: rejected
  } kCases[] = {
      {"1", {{1, 1}}},
      {"1,3-5", {{1, 1}, {3, 5}}},
      {"2-2,7", {{2, 2}, {7, 7}}},
      {"", {}},
      {"0", {}},
      {"1,", {}},
      {"5-3", {}},
      {"a-b", {}},
      {"1-", {}},
      {"-3", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseTrackList(c.text);
    if (c.ranges.empty()) {
      EXPECT_FALSE(parsed.ok());
    } else {
      ASSERT_TRUE(parsed.ok()) << parsed.error().message;
      EXPECT_EQ(*parsed, c.ranges);
    }
  }
  EXPECT_TRUE(IsSelected({}, 9));
  EXPECT_TRUE(IsSelected({{1, 1}, {3, 5}}, 4));
  EXPECT_FALSE(IsSelected({{1, 1}, {3, 5}}, 2));
}

// The name the control is given decides where the file lands and whether
// the overwrite check looks at the right file.
TEST(OutputNamesTest, NamesFollowTheControlsExtensionRule) {
  EXPECT_EQ(DefaultTrackName(3), "Track 03");
  EXPECT_EQ(OutputName("/music", "Track 03"), "/music/Track 03");
  EXPECT_EQ(OutputName("/", "x"), "/x");
  EXPECT_EQ(AbsoluteFolder("/a/b/../c/"), "/a/c");
  static const struct {
    const char* name;
    OutputFormat format;
    const char* file;
  } kFiles[] = {
      {"/m/a", OutputFormat::kWav, "/m/a.wav"},
      {"/m/a.WAV", OutputFormat::kWav, "/m/a.WAV"},
      {"/m/a.mp3", OutputFormat::kWav, "/m/a.mp3.wav"},
      {"/m/a", OutputFormat::kFlac, "/m/a.flac"},
      {"/m/a.Flac", OutputFormat::kFlac, "/m/a.Flac"},
      {"/m/a.wav", OutputFormat::kMp3, "/m/a.wav.mp3"},
      {"/m/a", OutputFormat::kOpus, "/m/a.opus"},
      {"/m/flac", OutputFormat::kFlac, "/m/flac.flac"},
  };
  for (const auto& c : kFiles) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputFileFor(c.name, c.format), c.file);
  }
}

// An option read wrongly rips to the wrong format, drops the user's
// quality, tags against their wish or looks the disc up when told not to.
TEST(CommandLineTest, FormatQualityTagsAndLookupOptions) {
  const Options defaults = ParseCommandLine({"rip"}).value();
  EXPECT_EQ(defaults.format, OutputFormat::kFlac);
  EXPECT_FALSE(defaults.quality.has_value());
  EXPECT_TRUE(defaults.tags);
  EXPECT_TRUE(defaults.cddb);

  const Options mp3 =
      ParseCommandLine({"rip", "--format", "mp3", "-q", "2.5", "--no-tags", "--no-cddb"}).value();
  EXPECT_EQ(mp3.format, OutputFormat::kMp3);
  EXPECT_EQ(mp3.quality, 2.5f);
  EXPECT_FALSE(mp3.tags);
  EXPECT_FALSE(mp3.cddb);
  EXPECT_EQ(ParseCommandLine({"rip", "-f", "opus"}).value().format, OutputFormat::kOpus);
  EXPECT_FALSE(ParseCommandLine({"rip", "-f", "wav", "--no-cddb"}).value().cddb);

  // How the disc is read and proved.
  EXPECT_EQ(defaults.read_offset, 0);
  EXPECT_FALSE(defaults.secure);
  EXPECT_TRUE(defaults.accuraterip);
  const Options exact =
      ParseCommandLine({"rip", "--offset", "-5880", "--secure", "--no-accuraterip"}).value();
  EXPECT_EQ(exact.read_offset, -5880);
  EXPECT_TRUE(exact.secure);
  EXPECT_FALSE(exact.accuraterip);
  EXPECT_EQ(ParseCommandLine({"rip", "--offset", "+667"}).value().read_offset, 667);
  // Every command plays images; each --image is one more drive.
  EXPECT_EQ(ParseCommandLine({"drives", "--image", "a.cue", "--image", "b.cue"}).value().images,
            (std::vector<std::string>{"a.cue", "b.cue"}));

  static const struct {
    std::vector<std::string> arguments;
    const char* message;
  } kWrong[] = {
      {{"rip", "--format", "ogg"}, "needs one of flac, mp3, opus, wav"},
      {{"rip", "--format"}, "needs one of flac, mp3, opus, wav"},
      {{"rip", "--quality", "high"}, "needs a number"},
      {{"rip", "--quality", "5x"}, "needs a number"},
      {{"rip", "-f", "wav", "-q", "5"}, "--quality applies to flac, mp3 and opus"},
      {{"toc", "--no-cddb"}, "has no option"},
      {{"rip", "--offset", "5881"}, "from -5880 to 5880"},
      {{"rip", "--offset", "six"}, "from -5880 to 5880"},
      {{"rip", "--offset"}, "from -5880 to 5880"},
      {{"toc", "--secure"}, "has no option"},
      {{"toc", "--image"}, "--image needs a disc image"},
      {{"toc", "--no-secure"}, "has no option"},
      {{"config", "--offset", "x"}, "from -5880 to 5880"},
  };
  for (const auto& c : kWrong) {
    SCOPED_TRACE(c.message);
    auto parsed = ParseCommandLine(c.arguments);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos) << parsed.error().message;
  }
}

// Misreading the events would report a cancelled or failed batch as
// success, blame the wrong track, or wait for a job that never starts. A
// job's file is finished after its end, so an error that follows the end
// (before the next job starts) fails that job, unless the next job's set-up
// is known to have begun (its overwrite question).
TEST(BatchTrackerTest, OutcomesFromEventSequences) {
  using enum JobOutcome;
  // S start, p progress 40, h progress 100, E end, F error, Q the next
  // job's question, c cancel requested.
  const struct {
    const char* name;
    int jobs;
    const char* events;
    std::vector<JobOutcome> outcomes;  // after the run
    std::vector<int> blamed;           // the job of each error, -1: none
  } kCases[] = {
      {"two jobs complete", 2, "SphE SphE", {kDone, kDone}, {}},
      {"cancelled while reading: end without 100", 2, "Spc E", {kCancelled, kNotRun}, {}},
      {"read error: error, 100, end", 2, "SFhE", {kFailed, kNotRun}, {0}},
      {"read error, then its file fails too", 2, "SFhE F", {kFailed, kNotRun}, {0, 0}},
      {"last job's finish fails: end, then error", 1, "ShE F", {kFailed}, {0}},
      {"disk full at the end of track 3 of 5",
       5,
       "ShE ShE ShE F",
       {kDone, kDone, kFailed, kNotRun, kNotRun},
       {2}},
      {"cancelled job's finish fails", 2, "Spc E F", {kFailed, kNotRun}, {0}},
      {"second job's question answered No", 3, "ShE Q F", {kDone, kFailed, kNotRun}, {1}},
      {"first job's set-up fails", 2, "F", {kFailed, kNotRun}, {0}},
      {"cancel once a job ended", 2, "ShE c", {kDone, kNotRun}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BatchTracker batch(c.jobs);
    std::vector<int> blamed;
    for (const char* e = c.events; *e; ++e) {
      switch (*e) {
        case 'S':
          batch.Started();
          break;
        case 'p':
          batch.Progress(40);
          break;
        case 'h':
          batch.Progress(100);
          break;
        case 'E':
          batch.Ended();
          break;
        case 'F':
          blamed.push_back(batch.Failed("Write error").value_or(-1));
          break;
        case 'Q':
          batch.NextSetUpBegan();
          break;
        case 'c':
          batch.CancelRequested();
          break;
      }
    }
    EXPECT_TRUE(batch.Settled());
    batch.Close();
    std::vector<JobOutcome> outcomes;
    for (int job = 0; job < c.jobs; ++job) {
      outcomes.push_back(batch.outcome(job));
      EXPECT_TRUE(batch.settled(job));
    }
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(blamed, c.blamed);
    EXPECT_EQ(batch.AllDone(), c.outcomes == std::vector<JobOutcome>(c.jobs, kDone));
  }
}

// Reporting a job as done at its end would print "done" for a file that
// then fails to be finished.
TEST(BatchTrackerTest, AJobIsDoneOnlyOnceNothingCanFailItAnyMore) {
  BatchTracker batch(2);
  batch.Started();
  EXPECT_FALSE(batch.Settled());
  batch.Progress(100);
  batch.Ended();
  EXPECT_EQ(batch.outcome(0), JobOutcome::kFinishing);
  EXPECT_FALSE(batch.settled(0));
  EXPECT_EQ(batch.done_count(), 0);
  EXPECT_FALSE(batch.Settled()) << "the second job is still to come";
  batch.Started();
  EXPECT_EQ(batch.outcome(0), JobOutcome::kDone);
  EXPECT_TRUE(batch.settled(0));
  batch.Failed("read failed");
  EXPECT_FALSE(batch.settled(1)) << "a failed job is settled when its reading ends";
  batch.Ended();
  EXPECT_EQ(batch.error(), "read failed");
}

}  // namespace
}  // namespace vyn::rip
