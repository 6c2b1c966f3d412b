/*
 * Runs each job through set-up, a read loop and finishing, feeding chunks from one reader to the
 * job's output and its checksums. RunJob keeps the event order the header lists: the 100 and end
 * events come before the output is finished, and the result is stored with the drive before a
 * finish error is raised. WAV and encoder outputs share JobOutput, so the loop treats both alike.
 */
#include "extract/extraction_worker.h"

#include <array>

#include "automation/messages.h"
#include "automation/module_lock.h"
#include "drive/accuraterip_disc.h"
#include "extract/encoder_output.h"
#include "extract/output_file_policy.h"
#include "extract/sector_reader.h"
#include "extract/track_checksums.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

constexpr int kComplete = 100;

// A WAV job's output: its sink, with the sink's texts made wide.
class WavOutput final : public JobOutput {
 public:
  explicit WavOutput(std::unique_ptr<WavFileSink> sink) : sink_(std::move(sink)) {}
  OutputStatus Write(std::span<const BYTE> pcm) override { return Status(sink_->Write(pcm)); }
  OutputStatus Finish() override { return Status(sink_->Finish()); }

 private:
  static OutputStatus Status(const Result<void>& result) {
    // Widens the sink's ANSI message so both outputs report failures in the same text type.
    return result ? OutputStatus() : OutputStatus::Failed(AnsiToWide(result.error().message));
  }
  std::unique_ptr<WavFileSink> sink_;
};

// The drive as the job's reader needs it: its address and a copy of its
// table as it is now. A drive that has left service reads as no drive
// (every read silence); the control's drives stay in service while it runs.
DriveRecord SourceOf(const ExtractionJob& job) {
  // A failing Toc or Address leaves only that part at its default, so table and address are taken
  // independently.
  DriveRecord source;
  if (auto drive = job.drive.lock()) {
    if (auto toc = drive->Toc())
      source.toc = std::move(toc.value());
    if (auto address = drive->Address()) {
      source.transport = address->transport;
      source.host_adapter = address->host_adapter;
      source.target = address->target;
      source.lun = address->lun;
    }
  }
  return source;
}

// Whether the track at `index` opens or closes the audio AccurateRip counts.
EdgeTrack EdgeOf(const DiscToc& toc, int index) {
  // With counted positions {0, 1, 2}, index 0 gives kFirst, 2 gives kLast and 1 gives kNone; a
  // single counted track gives kOnly.
  const std::vector<int> counted = AccurateRipTrackPositions(toc);
  if (counted.empty())
    return EdgeTrack::kNone;
  const bool first = counted.front() == index;
  const bool last = counted.back() == index;
  return first && last ? EdgeTrack::kOnly
         : first       ? EdgeTrack::kFirst
         : last        ? EdgeTrack::kLast
                       : EdgeTrack::kNone;
}

}  // namespace

ExtractionWorker::ExtractionWorker(ExtractionContext& context, const ExtractionSeams& seams)
    : context_(context), seams_(seams) {
  // The reader is given the context's correction flag by reference, so it sees changes the host
  // makes during the run.
  if (seams_.make_reader)
    reader_ = seams_.make_reader(context_.jitter_correction_flag());
  else
    reader_ = std::make_unique<SectorReader>(context_.jitter_correction_flag());
}

void ExtractionWorker::Run(const std::vector<ExtractionJob>& jobs) {
  for (const ExtractionJob& job : jobs) {
    if (RunJob(job) == After::kEndRun)
      break;
  }
}

ExtractionWorker::After ExtractionWorker::RunJob(const ExtractionJob& job) {
  // A null output means set-up has already raised its error, so no start or end event follows.
  std::unique_ptr<JobOutput> output = SetUp(job);
  if (!output)
    return After::kEndRun;

  const DriveRecord source = SourceOf(job);
  TrackResult result;
  result.options = context_.read_options();
  reader_->Prepare(source, job.track_index, result.options);
  if (auto drive = job.drive.lock())
    drive->ForgetResult(job.track_index);
  // bytes_remaining is read after Prepare, so the checksum frame count covers the whole prepared
  // track.
  TrackChecksums checksums(reader_->bytes_remaining() / kStereoFrameBytes,
                           EdgeOf(source.toc, job.track_index));
  context_.ExtractionStarted();

  std::array<BYTE, kChunkBytes> chunk;
  // Starting at -1 makes the first chunk always raise a progress event, even at 0.
  int last_progress = -1;
  bool cancel_seen = false;
  bool failed = false;
  while (reader_->bytes_remaining() > 0) {
    std::uint32_t length = 0;
    // The status is checked only after the cancel test, so a read made after a cancel is discarded
    // even when it failed.
    const ReadStatus status = reader_->ReadNext(chunk, &length);
    // A cancel seen after the last delivery drops the chunk just read.
    if (cancel_seen)
      break;
    if (status == ReadStatus::kFailed) {
      // A read failure raises its own error; the output is still finished below, but its finish
      // error is then not raised.
      RaiseError(MessageText(reader_->error()));
      failed = true;
      break;
    }
    if (status == ReadStatus::kChunkAfterJitterMiss)
      context_.JitterDetected();
    // Only the first length bytes of the fixed buffer are valid; the last chunk may be shorter.
    if (auto written = output->Write(std::span(chunk).first(length)); !written) {
      context_.ExtractionFailed(written.text());
      failed = true;
      break;
    }
    // Checksums see only chunks the output accepted, so they cover what was delivered.
    checksums.Add(std::span(chunk).first(length));
    cancel_seen = context_.cancel_requested();
    if (reader_->progress() != last_progress) {
      last_progress = reader_->progress();
      context_.ProgressChanged(last_progress);
    }
  }
  // True only when the loop drained the reader rather than breaking out.
  const bool delivered = !failed && !cancel_seen && reader_->bytes_remaining() == 0;
  // A cancelled run never gets the 100 event, even when every chunk was delivered.
  if (!context_.cancel_requested())
    context_.ProgressChanged(kComplete);
  context_.ExtractionEnded();
  result.report = reader_->report();
  reader_->Release();

  auto finished = output->Finish();
  output.reset();
  result.checksums = checksums.values();
  // cancel_requested is read again, so a cancel arriving during Finish still marks the result
  // incomplete.
  result.complete = delivered && finished.ok() && !context_.cancel_requested();
  // Stored for failed and cancelled jobs too, with complete false, unless the drive is gone.
  if (auto drive = job.drive.lock())
    drive->StoreResult(source.toc, job.track_index, std::move(result));
  // A job that failed has said why; an output that then cannot finish
  // cleanly is the same failure, not a second one.
  if (!finished && !failed) {
    context_.ExtractionFailed(finished.text());
    return After::kEndRun;
  }
  return failed || context_.cancel_requested() ? After::kEndRun : After::kNextJob;
}

// Each failure path raises its error before returning null, which RunJob relies on to skip the
// start event.
std::unique_ptr<JobOutput> ExtractionWorker::SetUp(const ExtractionJob& job) {
  switch (job.kind) {
    case JobKind::kWav: {
      auto sink = SetUpWav(job);
      if (!sink) {
        RaiseError(sink.error().message);
        return nullptr;
      }
      return std::make_unique<WavOutput>(std::move(sink.value()));
    }
    case JobKind::kEncoder: {
      // The encoder output shares the run's subscription, so consecutive encoder jobs with one
      // encoder keep a single advise.
      auto encoder = std::make_unique<EncoderOutput>(context_, subscription_, *seams_.files, job);
      if (auto started = encoder->Start(); !started) {
        context_.ExtractionFailed(started.text());
        return nullptr;
      }
      return encoder;
    }
  }
  RaiseError(MessageText(Message::kUnknownJobKind));
  return nullptr;
}

Result<std::unique_ptr<WavFileSink>> ExtractionWorker::SetUpWav(const ExtractionJob& job) {
  // The directory is made before the name is checked, so an overlong name can still leave a
  // created directory.
  EnsureOutputDirectory(*seams_.files, DirectoryPart(job.output_name));
  auto name = WavOutputName(job.output_name);
  if (!name)
    return name.error();
  // The overwrite question is asked only when a file already exists under the final ".wav" name.
  if (auto cleared =
          ClearWayForFile(*seams_.files, name.value(), [this] { return context_.AskOverwrite(); });
      !cleared) {
    return cleared.error();
  }
  return WavFileSink::Open(name.value(), seams_.sink);
}

void ExtractionWorker::RaiseError(std::string_view ansi_text) {
  context_.ExtractionFailed(AnsiToWide(ansi_text));
}

Result<Thread> StartExtractionRun(ExtractionContext& context,
                                  std::vector<ExtractionJob> jobs,
                                  ExtractionSeams seams) {
  // The lambda owns the jobs and seams; the worker holds a reference to the seams, which live in
  // the lambda for the whole run.
  return StartModuleThread([&context, jobs = std::move(jobs), seams = std::move(seams)] {
    {
      // The worker's scope closes before EndRun, so its subscription ends and its reader is
      // destroyed first.
      ExtractionWorker worker(context, seams);
      worker.Run(jobs);
    }
    context.EndRun();
  });
}

}  // namespace vyn
