// vynrip rip: looks the disc up for tags and names (encoded formats),
// picks the tracks, names their files, settles existing files, queues the
// tracks on the control (to WAV, or to the format's encoder), runs the
// queue as one batch with progress, jitter notices, the overwrite question
// and Ctrl-C, and then proves the rip (rip_proof).
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/com/bstr.h"
#include "platform/text/code_page.h"
#include "platform/win/console.h"
#include "platform/win/messaging/message_box.h"
#include "tools/vynrip/com_session.h"
#include "tools/vynrip/commands.h"
#include "tools/vynrip/control_error.h"
#include "tools/vynrip/disc_facts.h"
#include "tools/vynrip/disc_numbers.h"
#include "tools/vynrip/encoder_factory.h"
#include "tools/vynrip/event_sink.h"
#include "tools/vynrip/exit_status.h"
#include "tools/vynrip/interrupt_relay.h"
#include "tools/vynrip/output_names.h"
#include "tools/vynrip/rip_proof.h"
#include "tools/vynrip/rip_run.h"

namespace vyn::rip {
namespace {

// Installs a message-box provider for the command's life.
class ScopedProvider {
 public:
  explicit ScopedProvider(std::shared_ptr<MessageBoxProvider> provider)
      : previous_(SetMessageBoxProvider(std::move(provider))) {}
  ~ScopedProvider() { SetMessageBoxProvider(previous_); }
  ScopedProvider(const ScopedProvider&) = delete;
  ScopedProvider& operator=(const ScopedProvider&) = delete;

 private:
  std::shared_ptr<MessageBoxProvider> previous_;
};

struct PlannedTrack {
  ComPtr<ITrack> track;
  TrackLabel label;
  std::string output_name;  // what the control is given
  bool replaces = false;    // its file exists and may be replaced
};

// The file name for one track: the template filled from the active CDDB
// record, or "Track NN" without a template or a record.
Result<std::string> TrackName(ITrack* track,
                              int number,
                              const std::string& name_template,
                              bool have_record) {
  if (name_template.empty() || !have_record)
    return DefaultTrackName(number);
  Bstr wide_template(Utf8ToWide(name_template));
  Bstr name;
  if (Result<void> made =
          CallControl([&] { return track->GenerateFilename(wide_template.Get(), name.Receive()); });
      !made)
    return made.error();
  if (name.View().empty())
    return DefaultTrackName(number);
  return WideToUtf8(name.View());
}

// Whether an encoded track's existing file may be replaced: the control
// does not ask about files an encoder writes, so vynrip settles them before
// the batch, with the same question and options as for WAV files.
bool MayReplace(const Options& options, const std::string& file, TerminalQuestion& question) {
  if (options.overwrite == OverwritePolicy::kReplace)
    return true;
  return options.overwrite == OverwritePolicy::kAsk && question.ConfirmReplace(file);
}

struct Plan {
  std::vector<PlannedTrack> tracks;
  int kept = 0;     // encoded files kept because the question was answered No
  int skipped = 0;  // files kept with --no-overwrite
};

// The tracks to rip, in disc order. Data tracks and tracks whose file
// exists and is to be kept (--no-overwrite, or No to the question about an
// encoded file) are left out with a notice.
Result<Plan> PlanTracks(IDrive* drive,
                        long count,
                        const Options& options,
                        const std::string& folder,
                        bool have_record,
                        TerminalQuestion& question) {
  const std::vector<int> numbers = DiscTrackNumbers(drive, count);
  auto on_disc = [&](int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
  };
  for (const TrackRange& range : options.tracks) {
    for (int number : {range.first, range.last}) {
      if (!on_disc(number)) {
        return Error{E_INVALIDARG, "there is no track " + std::to_string(number) +
                                       " (the disc has " + DescribeTrackNumbers(numbers) + ")"};
      }
    }
  }
  Plan result;
  std::vector<PlannedTrack>& planned = result.tracks;
  for (long position = 1; position <= count; ++position) {
    const long number = numbers[static_cast<std::size_t>(position - 1)];
    if (!IsSelected(options.tracks, static_cast<int>(number)))
      continue;
    ComPtr<ITrack> track;
    if (Result<void> got = CallControl([&] { return drive->GetTrack(position, track.Receive()); });
        !got)
      return got.error();
    VARIANT_BOOL audio = VARIANT_FALSE;
    if (Result<void> read = CallControl([&] { return track->get_IsAudio(&audio); }); !read)
      return read.error();
    if (!audio) {
      std::printf("track %ld: data track, skipped\n", number);
      continue;
    }
    auto name =
        TrackName(track.Get(), static_cast<int>(number), options.name_template, have_record);
    if (!name)
      return name.error();
    PlannedTrack plan;
    plan.track = track;
    plan.output_name = OutputName(folder, *name);
    plan.label.number = static_cast<int>(number);
    plan.label.sectors = TrackSectorCount(track.Get());
    plan.label.file = OutputFileFor(plan.output_name, options.format);
    std::error_code ignored;
    const bool exists = std::filesystem::exists(plan.label.file, ignored);
    if (exists && options.overwrite == OverwritePolicy::kKeep) {
      std::printf("track %ld: %s exists, skipped (--no-overwrite)\n", number,
                  plan.label.file.c_str());
      ++result.skipped;
      continue;
    }
    if (exists && IsEncoded(options.format)) {
      plan.replaces = MayReplace(options, plan.label.file, question);
      if (!plan.replaces) {
        std::printf("track %ld: %s exists, kept and not ripped\n", number, plan.label.file.c_str());
        ++result.kept;
        continue;
      }
    }
    planned.push_back(std::move(plan));
  }
  long batch_sectors = 0;
  for (const PlannedTrack& plan : planned)
    batch_sectors += plan.label.sectors;
  long sectors_before = 0;
  for (std::size_t i = 0; i < planned.size(); ++i) {
    TrackLabel& label = planned[i].label;
    label.position = static_cast<int>(i + 1);
    label.count = static_cast<int>(planned.size());
    label.sectors_before = sectors_before;
    label.batch_sectors = batch_sectors;
    sectors_before += label.sectors;
  }
  return result;
}

// The control's settings for this batch: an empty queue (nothing left from
// before runs again), jitter correction, the overwrite prompt, the speed.
Result<void> Configure(IVynCDRipper* control, IDrive* drive, const Options& options) {
  return CallControl([&] {
    HRESULT hr = control->ClearQueue();
    if (SUCCEEDED(hr))
      hr = control->put_JitterCorrection(options.jitter ? VARIANT_TRUE : VARIANT_FALSE);
    if (SUCCEEDED(hr)) {
      bool prompt = options.overwrite != OverwritePolicy::kReplace;
      hr = control->put_OverwritePrompt(prompt ? VARIANT_TRUE : VARIANT_FALSE);
    }
    if (SUCCEEDED(hr) && options.speed)
      hr = drive->SetReadSpeed(options.speed->factor);
    return hr;
  });
}

// How the control reads: the drive's offset and secure mode. A control
// without these settings can still rip with the defaults.
Result<void> ConfigureReading(IVynCDRipper* control, const Options& options) {
  const bool defaults = options.read_offset == 0 && !options.secure;
  ComPtr<IVynCDRipper> holder(control);
  ComPtr<IVynRipperReading> reading = holder.As<IVynRipperReading>();
  if (!reading) {
    if (defaults)
      return Ok();
    return Error{E_NOINTERFACE, "this control cannot set a read offset or secure mode"};
  }
  Result<void> set = CallControl([&] {
    HRESULT hr = reading->put_ReadOffset(options.read_offset);
    if (SUCCEEDED(hr))
      hr = reading->put_SecureMode(options.secure ? VARIANT_TRUE : VARIANT_FALSE);
    return hr;
  });
  return set || defaults ? Ok() : set;
}

// Looks the disc up when the rip needs its record: for an encoded format's
// tags and names, or for a template's names. True when a record is active.
// A failed lookup ends a WAV rip that needs it for its names; an encoded
// rip goes on with a warning, untagged, with "Track NN" names, as does any
// rip of a disc the server does not know.
Result<bool> LookUpDisc(IDrive* drive, const Options& options) {
  const bool encoded = IsEncoded(options.format);
  if (!options.cddb || (!encoded && options.name_template.empty()))
    return false;
  std::fprintf(stderr, "Looking the disc up on the CDDB server...\n");
  LONG records = 0;
  Result<void> loaded = CallControl([&] { return drive->LoadCDDBData(); });
  if (loaded)
    loaded = CallControl([&] { return drive->GetCDDBRecordNumber(&records); });
  if (loaded && records > 0)
    return true;
  const std::string why = loaded ? "the server has no record of this disc"
                                 : "CDDB lookup failed: " + loaded.error().message;
  if (!loaded && !encoded)
    return Error{loaded.error().code, why};
  std::fprintf(stderr, "vynrip: warning: %s; %s \"Track NN\" names\n", why.c_str(),
               encoded ? "ripping untagged with" : "using");
  return false;
}

std::unique_ptr<ProgressDisplay> MakeDisplay() {
  if (IsConsole(ConsoleStream::kOutput))
    return MakeTerminalBars(stdout, ConsoleColumns(ConsoleStream::kOutput));
  return MakePlainLines(stdout);
}

int Summarize(const RipRun& run, const std::string& folder) {
  const BatchTracker& tracker = run.tracker();
  for (std::size_t i = 0; i < run.jobs().size(); ++i) {
    JobOutcome outcome = tracker.outcome(static_cast<int>(i));
    if (outcome == JobOutcome::kNotRun)
      std::printf("track %d: %s\n", run.jobs()[i].number, OutcomeWord(outcome));
  }
  std::printf("Ripped %d of %zu tracks into %s", tracker.done_count(), run.jobs().size(),
              folder.c_str());
  if (run.jitter_notices() > 0)
    std::printf(" (%d jitter notices)", run.jitter_notices());
  std::printf("\n");
  if (tracker.AllDone() && tracker.error().empty())
    return kExitOk;
  if (!tracker.error().empty())
    std::fprintf(stderr, "vynrip: %s\n", tracker.error().c_str());
  return tracker.cancel_requested() ? kExitCancelled : kExitFailed;
}

}  // namespace

int RunRipCommand(const Options& options) {
  auto session = ComSession::Open();
  if (!session)
    return ReportFailure(session.error().message);
  auto drive = session->Drive(options.drive);
  if (!drive)
    return ReportFailure(drive.error().message);
  IDrive* d = drive->Get();
  LONG count = 0;
  if (Result<void> counted = CallControl([&] { return d->GetTrackNumber(&count); }); !counted)
    return ReportFailure(counted.error().message);
  if (count == 0)
    return ReportFailure("drive " + std::to_string(options.drive) + " has no disc");
  const bool encoded = IsEncoded(options.format);
  auto have_record = LookUpDisc(d, options);
  if (!have_record)
    return ReportFailure(have_record.error().message);
  ComPtr<IVynAudioEncoder> encoder;
  if (encoded) {
    auto created = CreateEncoder(options.format, options.quality);
    if (!created)
      return ReportFailure(created.error().message);
    encoder = std::move(*created);
  }

  auto question = std::make_shared<TerminalQuestion>(options.overwrite == OverwritePolicy::kKeep
                                                         ? QuestionMode::kAlwaysNo
                                                         : QuestionMode::kAskOnTerminal);
  const std::string folder = AbsoluteFolder(options.output_dir);
  auto batch = PlanTracks(d, count, options, folder, *have_record, *question);
  if (!batch)
    return ReportFailure(batch.error().message);
  const std::string kept_text = std::to_string(batch->kept) + " existing file" +
                                (batch->kept == 1 ? "" : "s") + " kept; --overwrite replaces them";
  std::vector<PlannedTrack>* planned = &batch->tracks;
  if (planned->empty()) {
    if (batch->kept > 0)
      return ReportFailure(kept_text);
    if (batch->skipped > 0) {
      std::printf("Nothing left to rip: every file exists\n");
      return kExitOk;
    }
    return ReportFailure("nothing to rip: no audio track selected");
  }

  IVynCDRipper* control = session->control();
  if (Result<void> configured = Configure(control, d, options); !configured)
    return ReportFailure(configured.error().message);
  if (Result<void> reading = ConfigureReading(control, options); !reading)
    return ReportFailure(reading.error().message);
  if (encoder) {
    const bool replaces = std::any_of(planned->begin(), planned->end(),
                                      [](const PlannedTrack& plan) { return plan.replaces; });
    Result<void> handed = replaces ? AllowReplacing(encoder.Get()) : Ok();
    if (handed)
      handed = CallControl([&] { return control->put_Encoder(encoder.Get()); });
    if (!handed)
      return ReportFailure(handed.error().message);
  }
  ScopedProvider provider(question);
  std::unique_ptr<ProgressDisplay> display = MakeDisplay();

  std::vector<TrackLabel> labels;
  for (const PlannedTrack& plan : *planned)
    labels.push_back(plan.label);
  RipRun run(control, std::move(labels), display.get(), question.get());
  auto events = EventSubscription::Advise(control, &run);
  if (!events)
    return ReportFailure(events.error().message);
  auto relay = InterruptRelay::Start([&run] { run.Interrupt(); });
  if (!relay)
    return ReportFailure(relay.error().message);

  const VARIANT_BOOL write_tags = options.tags && *have_record ? VARIANT_TRUE : VARIANT_FALSE;
  for (const PlannedTrack& plan : *planned) {
    Bstr name(Utf8ToWide(plan.output_name));
    if (Result<void> queued = CallControl([&] {
          return encoded ? plan.track->QueueExtractToEncoder(name.Get(), write_tags)
                         : plan.track->QueueExtractToWav(name.Get());
        });
        !queued)
      return ReportFailure(queued.error().message);
  }
  std::printf("Ripping %zu track%s from drive %d to %s files in %s\n", planned->size(),
              planned->size() == 1 ? "" : "s", options.drive, FormatTitle(options.format),
              folder.c_str());
  std::fflush(stdout);
  if (Result<void> started = CallControl([&] { return control->RunQueue(); }); !started)
    return ReportFailure(started.error().message);
  run.WaitUntilOver([&] {
    for (std::size_t i = 0; i < planned->size(); ++i) {
      const JobOutcome outcome = run.tracker().outcome(static_cast<int>(i));
      const bool ended = outcome == JobOutcome::kDone || outcome == JobOutcome::kFinishing;
      if (ended && !ResultStored((*planned)[i].track.Get()))
        return false;
    }
    return true;
  });
  const int status = Summarize(run, folder);

  std::vector<RippedTrack> ripped;
  for (std::size_t i = 0; i < planned->size(); ++i) {
    if (run.tracker().outcome(static_cast<int>(i)) == JobOutcome::kDone)
      ripped.push_back({(*planned)[i].track, (*planned)[i].label.number, (*planned)[i].label.file});
  }
  auto proof = ripped.empty() ? Result<RipReport>(RipReport{})
                              : ProveRip(d, count, options, ripped, *have_record, folder);
  if (!proof)
    return ReportFailure(proof.error().message);
  if (status == kExitOk && batch->kept > 0)
    return ReportFailure(kept_text);
  if (status == kExitOk && HasUnreadable(*proof))
    return kExitUnreadable;
  return status;
}

}  // namespace vyn::rip
