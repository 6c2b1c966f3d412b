// An encoder job's output: the external encoder the control holds when the
// job starts, fed the track's PCM. Start makes the output directory, opens
// the encoder with the job's name as the host gave it, gives it the CD-DA
// input format, subscribes the run's listener and, when the job asks for
// tags, sets them from its CDDB entry; Write passes each chunk; Finish
// closes the encoder. The job keeps its own reference to that encoder, so
// a host that replaces or clears the control's Encoder meanwhile changes
// only what later jobs use.
//
// Failure texts: Open, the input format and Close report the description
// of the error object the encoder left on this thread (the thread's old
// one is cleared before each call), else their fixed texts; Write reports
// the last error the encoder raised as an event in this run when the
// listener is subscribed, else its fixed text. A missing encoder is
// "External encoder is not set.". A job whose Start failed is not closed.
//
// Home thread: the extraction worker.
#pragma once

#include <span>

#include "automation/interfaces.h"
#include "extract/encoder_host.h"
#include "extract/encoder_subscription.h"
#include "extract/extraction_job.h"
#include "extract/job_output.h"
#include "platform/com/com_ptr.h"
#include "platform/win/files/file_system.h"

namespace vyn {

// The CD-DA format every encoder job announces.
WAVEFORMATEX CdAudioFormat();

class EncoderOutput final : public JobOutput {
 public:
  EncoderOutput(EncoderHost& host,
                EncoderSubscription& subscription,
                FileSystem& files,
                const ExtractionJob& job)
      : host_(host), subscription_(subscription), files_(files), job_(job) {}

  OutputStatus Start();
  OutputStatus Write(std::span<const BYTE> pcm) override;
  OutputStatus Finish() override;

 private:
  EncoderHost& host_;
  EncoderSubscription& subscription_;
  FileSystem& files_;
  const ExtractionJob& job_;
  ComPtr<IVynAudioEncoder> encoder_;  // the job's own reference
};

}  // namespace vyn
