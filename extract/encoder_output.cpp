#include "extract/encoder_output.h"

#include "automation/messages.h"
#include "extract/encoder_tags.h"
#include "extract/output_file_policy.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

std::u16string FixedText(Message message) {
  return AnsiToWide(MessageText(message));
}

// Runs one encoder call whose failure is explained by the error object it
// leaves on this thread; a stale object from an earlier call cannot stand
// in for it.
template <class Call>
OutputStatus CallExplained(Call call, Message fallback) {
  SetErrorInfo(0, nullptr);
  if (SUCCEEDED(call()))
    return {};
  std::u16string description = TakeErrorDescription();
  return OutputStatus::Failed(description.empty() ? FixedText(fallback) : std::move(description));
}

// Sets the tags when the encoder answers IAudioTag; what it says to each is
// not the job's concern.
void SetTags(IVynAudioEncoder& encoder, const EncoderTags& tags) {
  ComPtr<IAudioTag> tag;
  if (FAILED(encoder.QueryInterface(IAudioTag::kIid, tag.ReceiveVoid())) || !tag)
    return;
  auto set = [&](HRESULT (IAudioTag::*put)(BSTR), const std::u16string& value) {
    Bstr text(value);
    (void)(tag.Get()->*put)(text.Get());
  };
  set(&IAudioTag::put_Title, tags.title);
  set(&IAudioTag::put_Artist, tags.artist);
  set(&IAudioTag::put_Album, tags.album);
  set(&IAudioTag::put_Year, tags.year);
  set(&IAudioTag::put_Genre, tags.genre);
  set(&IAudioTag::put_TrackNo, tags.track_no);
}

}  // namespace

WAVEFORMATEX CdAudioFormat() {
  return {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
}

OutputStatus EncoderOutput::Start() {
  encoder_ = host_.CurrentEncoder();
  if (!encoder_)
    return OutputStatus::Failed(FixedText(Message::kEncoderNotSet));
  EnsureOutputDirectory(files_, DirectoryPart(job_.output_name));

  Bstr name(job_.output_name);
  if (auto opened =
          CallExplained([&] { return encoder_->Open(name.Get()); }, Message::kEncoderCannotStart);
      !opened)
    return opened;
  WAVEFORMATEX format = CdAudioFormat();
  if (auto formatted = CallExplained([&] { return encoder_->SetInputFormatWFX(&format); },
                                     Message::kEncoderRefusesFormat);
      !formatted)
    return formatted;

  subscription_.Follow(*encoder_, host_.EncoderEventListener().Get());
  if (job_.write_tag)
    SetTags(*encoder_, TagsForTrack(job_.tag_source, job_.track_index));
  return {};
}

OutputStatus EncoderOutput::Write(std::span<const BYTE> pcm) {
  // The encoder takes the block as its own pointer; it does not change it.
  BYTE* data = const_cast<BYTE*>(pcm.data());
  if (SUCCEEDED(encoder_->Write(data, static_cast<LONG>(pcm.size()))))
    return {};
  if (subscription_.active()) {
    if (std::u16string reported = host_.LastEncoderError(); !reported.empty())
      return OutputStatus::Failed(std::move(reported));
  }
  return OutputStatus::Failed(FixedText(Message::kEncoderWriteFailed));
}

OutputStatus EncoderOutput::Finish() {
  return CallExplained([&] { return encoder_->Close(); }, Message::kEncoderProblem);
}

}  // namespace vyn
