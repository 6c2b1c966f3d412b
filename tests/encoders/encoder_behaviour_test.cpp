// What every encoder class does the same way: tags read back by an
// independent reader, the calls it refuses and their texts, the file
// policy (extension, overwrite), and failures that leave no file behind.
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "platform/com/error_info.h"
#include "platform/text/code_page.h"
#include "platform/win/last_error.h"
#include "tests/encoders/encoder_fixture.h"
#include "tests/support/error_object.h"

namespace vyn::testing {
namespace {

struct Format {
  const char* label;
  const char16_t* prog_id;
  const char* extension;
};

const Format kFormats[] = {
    {"Flac", u"Nuvex.FlacEncoder", ".flac"},
    {"Mp3", u"Nuvex.Mp3Encoder", ".mp3"},
    {"Opus", u"Nuvex.OpusEncoder", ".opus"},
};

std::string FormatName(const ::testing::TestParamInfo<Format>& test) {
  return test.param.label;
}

// The fields an independent reader finds, by their common names.
std::map<std::string, std::string> ReadTags(const std::string& path) {
  TagLib::FileRef file(path.c_str());
  std::map<std::string, std::string> tags;
  if (file.isNull())
    return tags;
  for (const auto& [key, values] : file.file()->properties())
    tags[key.to8Bit(true)] = values.toString(" | ").to8Bit(true);
  return tags;
}

class EveryEncoder : public EncoderTest, public ::testing::WithParamInterface<Format> {
 protected:
  ComPtr<IVynAudioEncoder> Make() { return Create(GetParam().prog_id); }
  std::string Named(const std::string& stem) const { return Path(stem + GetParam().extension); }
  static Bstr B(const std::string& utf8) { return Bstr(Utf8ToWide(utf8)); }
  std::vector<BYTE> pcm_ = TestTone(44100, 2, 44100);
};

// Tags arrive as UTF-8 text, non-ASCII and CJK included; an empty value
// writes no field; TagData lines become fields of their own. An MP3 tag is
// ID3v2.4 and does not disturb the info frame behind it.
TEST_P(EveryEncoder, TagsReadBackWithAnIndependentReader) {
  ComPtr<IVynAudioEncoder> encoder = Make();
  const std::string path = Named("tagged");
  ASSERT_EQ(encoder->Open(B(path).Get()), S_OK);
  ComPtr<IAudioTag> tag = encoder.As<IAudioTag>();
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->put_Title(B("夜に駆ける").Get()), S_OK);
  EXPECT_EQ(tag->put_Artist(B("Émile Ütz").Get()), S_OK);
  EXPECT_EQ(tag->put_Album(B("Straße der Lieder").Get()), S_OK);
  EXPECT_EQ(tag->put_Year(B("1987").Get()), S_OK);
  EXPECT_EQ(tag->put_Genre(B("").Get()), S_OK);
  EXPECT_EQ(tag->put_TrackNo(B("3").Get()), S_OK);
  EXPECT_EQ(tag->put_Comment(B("ripped twice").Get()), S_OK);
  EXPECT_EQ(encoder->put_TagData(B("LABEL=Nuvex Records\r\nDISCNUMBER=2\n").Get()), S_OK);
  ASSERT_EQ(WriteAll(*encoder, pcm_), S_OK);
  ASSERT_EQ(encoder->Close(), S_OK);

  const std::map<std::string, std::string> expected{
      {"TITLE", "夜に駆ける"},    {"ARTIST", "Émile Ütz"}, {"ALBUM", "Straße der Lieder"},
      {"DATE", "1987"},           {"TRACKNUMBER", "3"},    {"COMMENT", "ripped twice"},
      {"LABEL", "Nuvex Records"}, {"DISCNUMBER", "2"},
  };
  EXPECT_EQ(ReadTags(path), expected);
  if (std::string(GetParam().extension) == ".mp3") {
    TagLib::MPEG::File mp3(path.c_str());
    ASSERT_TRUE(mp3.ID3v2Tag());
    EXPECT_EQ(mp3.ID3v2Tag()->header()->majorVersion(), 4u);
  }
  EXPECT_EQ(DecodeWithReferenceTool(path).size(), pcm_.size());
}

// The tags read back through the same interface, and no tag call is taken
// once the stream has started (its tags are already written).
TEST_P(EveryEncoder, TagsAndFormatsAreFixedOnceEncodingStarts) {
  ComPtr<IVynAudioEncoder> encoder = Make();
  ComPtr<IAudioTag> tag = encoder.As<IAudioTag>();
  ASSERT_EQ(encoder->Open(B(Named("fixed")).Get()), S_OK);
  ASSERT_EQ(tag->put_Album(B("Før").Get()), S_OK);
  BSTR album = nullptr;
  ASSERT_EQ(tag->get_Album(&album), S_OK);
  EXPECT_EQ(std::u16string(album, SysStringLen(album)), u"Før");
  SysFreeString(album);
  ASSERT_EQ(WriteAll(*encoder, pcm_), S_OK);
  EXPECT_EQ(tag->put_Title(B("late").Get()), E_UNEXPECTED);
  EXPECT_EQ(TakeError().description, u"The tags cannot change once encoding has started.");
  EXPECT_EQ(encoder->SetInputFormat(1, 44100, 16), E_UNEXPECTED);
  EXPECT_EQ(TakeError().description, u"The input format cannot change once encoding has started.");
  EXPECT_EQ(encoder->Close(), S_OK);
}

// Extension on (the default): added unless the name already ends in it,
// whatever its case; off: the name exactly. Filename is the name opened;
// a non-ASCII name is the same name on disk, in UTF-8.
TEST_P(EveryEncoder, AddExtensionAndFilename) {
  const std::string ext = GetParam().extension;
  std::string upper = ext;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    bool add;
    std::string given, opened;
  };
  const Case cases[] = {{true, Path("a"), Path("a") + ext},
                        {true, Path("b") + upper, Path("b") + upper},
                        {false, Path("c"), Path("c")},
                        {true, Path("d.wav"), Path("d.wav") + ext},
                        {true, Path("Çà et là 夜"), Path("Çà et là 夜") + ext}};
  for (const Case& c : cases) {
    ComPtr<IVynAudioEncoder> encoder = Make();
    VARIANT_BOOL add = VARIANT_FALSE;
    ASSERT_EQ(encoder->get_AddExtension(&add), S_OK);
    EXPECT_EQ(add, VARIANT_TRUE);
    ASSERT_EQ(encoder->put_AddExtension(c.add ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(encoder->Open(B(c.given).Get()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(encoder->get_Filename(&name), S_OK);
    EXPECT_EQ(WideToUtf8(std::u16string(name, SysStringLen(name))), c.opened);
    SysFreeString(name);
    EXPECT_EQ(encoder->Close(), S_OK);
    EXPECT_TRUE(FileExists(c.opened)) << c.opened;
  }
}

// On (the default): an existing file is refused and left as it was. Off:
// it is replaced by the new stream.
TEST_P(EveryEncoder, OverwritePromptRefusesOrReplacesAnExistingFile) {
  const std::string path = Named("existing");
  std::ofstream(path) << "precious";
  ComPtr<IVynAudioEncoder> encoder = Make();
  VARIANT_BOOL prompt = VARIANT_FALSE;
  ASSERT_EQ(encoder->get_OverwritePrompt(&prompt), S_OK);
  EXPECT_EQ(prompt, VARIANT_TRUE);
  EXPECT_EQ(encoder->Open(B(path).Get()), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_EQ(WideToUtf8(TakeError().description), "The file '" + path + "' already exists.");
  EXPECT_EQ(ReadBytes(path).size(), 8u);

  ASSERT_EQ(encoder->put_OverwritePrompt(VARIANT_FALSE), S_OK);
  ASSERT_EQ(encoder->Open(B(path).Get()), S_OK);
  ASSERT_EQ(WriteAll(*encoder, pcm_), S_OK);
  ASSERT_EQ(encoder->Close(), S_OK);
  EXPECT_GT(ReadBytes(path).size(), 1000u);
}

// The file names the reason; nothing is left behind.
TEST_P(EveryEncoder, OpenThatCannotCreateTheFileSaysWhy) {
  ComPtr<IVynAudioEncoder> encoder = Make();
  const std::string path = Path("missing/folder/x") + GetParam().extension;
  EXPECT_TRUE(FAILED(encoder->Open(B(path).Get())));
  TakenError error = TakeError();
  EXPECT_EQ(WideToUtf8(error.description),
            "Cannot create '" + path + "': The system cannot find the file specified.");
  EXPECT_EQ(error.source, std::u16string(GetParam().prog_id) + u".1");
}

// A Write failure is announced by OnError with the reason before Write
// fails; Close then removes the partial file. The writes come from another
// thread than the subscription, as the control's worker makes them.
TEST_P(EveryEncoder, FullDiskRaisesOnErrorFailsWriteAndCloseLeavesNoFile) {
  ComPtr<IVynAudioEncoder> encoder = Make();
  std::vector<std::u16string> errors;
  DWORD cookie = 0;
  ComPtr<IDispatch> sink = Subscribe(*encoder, &cookie, &errors);
  const std::string path = Named("full");
  ASSERT_EQ(encoder->Open(B(path).Get()), S_OK);

  // A file-size limit stands in for a full disk (EFBIG instead of ENOSPC).
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);

  HRESULT failed = S_OK;
  std::size_t errors_at_failure = 0;
  std::vector<BYTE> minute = TestTone(44100 * 60, 2, 44100);
  std::thread worker([&] {
    for (int round = 0; round < 20 && SUCCEEDED(failed); ++round)
      failed = WriteAll(*encoder, minute);
    errors_at_failure = errors.size();
  });
  worker.join();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_TRUE(FAILED(failed));
  ASSERT_EQ(errors_at_failure, 1u) << "OnError comes before Write fails, once";
  EXPECT_EQ(WideToUtf8(errors[0]).rfind("Cannot write '" + path + "': ", 0), 0u)
      << WideToUtf8(errors[0]);
  EXPECT_EQ(encoder->Close(), S_OK);
  EXPECT_FALSE(FileExists(path));
}

// A reader that goes away fails the stream with EPIPE (not the process
// with SIGPIPE); the descriptor stays the caller's.
TEST_P(EveryEncoder, ClosedPipeRaisesOnErrorAndFailsWrite) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  ComPtr<IVynAudioEncoder> encoder = Make();
  std::vector<std::u16string> errors;
  DWORD cookie = 0;
  ComPtr<IDispatch> sink = Subscribe(*encoder, &cookie, &errors);
  ASSERT_EQ(encoder->OpenHandle(ends[1]), S_OK);
  HRESULT failed = S_OK;
  for (int round = 0; round < 50 && SUCCEEDED(failed); ++round)
    failed = WriteAll(*encoder, pcm_);
  if (SUCCEEDED(failed))  // the whole input fitted into the buffer
    failed = encoder->Close();
  EXPECT_EQ(failed, HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(WideToUtf8(errors[0]).rfind(
                "Cannot write 'file descriptor " + std::to_string(ends[1]) + "': ", 0),
            0u);
  encoder->Close();
  EXPECT_EQ(close(ends[1]), 0);
}

// Released without Close, the stream is incomplete: no file is left.
// Closed early (a cancelled rip), it is a valid, shorter stream.
TEST_P(EveryEncoder, ReleasedWithoutCloseLeavesNoFileButAnEarlyCloseIsValid) {
  const std::string dropped = Named("dropped");
  {
    ComPtr<IVynAudioEncoder> encoder = Make();
    ASSERT_EQ(encoder->Open(B(dropped).Get()), S_OK);
    ASSERT_EQ(WriteAll(*encoder, pcm_), S_OK);
  }
  EXPECT_FALSE(FileExists(dropped));

  const std::string early = Named("early");
  ComPtr<IVynAudioEncoder> encoder = Make();
  ASSERT_EQ(encoder->Open(B(early).Get()), S_OK);
  const std::size_t third = pcm_.size() / 3 / 4 * 4;
  ASSERT_EQ(WriteAll(*encoder, std::span(pcm_).first(third)), S_OK);
  ASSERT_EQ(encoder->Close(), S_OK);
  EXPECT_EQ(DecodeWithReferenceTool(early).size(), third);
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryEncoder, ::testing::ValuesIn(kFormats), FormatName);

// --- refused calls ---

struct Refused {
  const char* label;
  const char16_t* prog_id;
  std::function<HRESULT(IVynAudioEncoder&)> call;
  HRESULT code;
  const char16_t* text;
};

WAVEFORMATEX Wfx(WORD tag, WORD channels, DWORD rate, WORD align) {
  return {tag, channels, rate, rate * align, align, 16, 0};
}

const Refused kRefused[] = {
    {"FlacAbr", u"Nuvex.FlacEncoder", [](auto& e) { return e.SetOutputFormatABR(128); }, E_NOTIMPL,
     u"FLAC is lossless and has no bitrate to set: use SetOutputFormatVBR with a compression "
     u"level from 0 to 8."},
    {"FlacCbr", u"Nuvex.FlacEncoder", [](auto& e) { return e.SetOutputFormatCBR(128); }, E_NOTIMPL,
     u"FLAC is lossless and has no bitrate to set: use SetOutputFormatVBR with a compression "
     u"level from 0 to 8."},
    {"FlacLevel", u"Nuvex.FlacEncoder", [](auto& e) { return e.SetOutputFormatVBR(9); },
     E_INVALIDARG, u"The FLAC compression level must be from 0 to 8."},
    {"Mp3Quality", u"Nuvex.Mp3Encoder", [](auto& e) { return e.SetOutputFormatVBR(10); },
     E_INVALIDARG, u"The MP3 VBR quality must be from 0 (best) to 9.999."},
    {"Mp3Abr", u"Nuvex.Mp3Encoder", [](auto& e) { return e.SetOutputFormatABR(400); }, E_INVALIDARG,
     u"The MP3 average bitrate must be from 8 to 320 kbit/s."},
    {"Mp3Cbr", u"Nuvex.Mp3Encoder", [](auto& e) { return e.SetOutputFormatCBR(100); }, E_INVALIDARG,
     u"The MP3 bitrate must be one of 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, "
     u"192, 224, 256 and 320 kbit/s."},
    {"Mp3Rate", u"Nuvex.Mp3Encoder", [](auto& e) { return e.SetInputFormat(2, 96000, 16); },
     E_INVALIDARG,
     u"MP3 takes the sample rates 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 and "
     u"48000 Hz, not 96000 Hz."},
    {"OpusQuality", u"Nuvex.OpusEncoder", [](auto& e) { return e.SetOutputFormatVBR(11); },
     E_INVALIDARG, u"The Opus VBR quality must be from 0 to 10."},
    {"OpusCbr", u"Nuvex.OpusEncoder", [](auto& e) { return e.SetOutputFormatCBR(600); },
     E_INVALIDARG, u"The Opus bitrate must be from 6 to 510 kbit/s."},
    {"OpusRate", u"Nuvex.OpusEncoder", [](auto& e) { return e.SetInputFormat(1, 4000, 16); },
     E_INVALIDARG, u"Opus takes sample rates from 8000 to 192000 Hz, not 4000 Hz."},
    {"Bits", u"Nuvex.FlacEncoder", [](auto& e) { return e.SetInputFormat(2, 44100, 24); },
     E_INVALIDARG, u"The encoder takes 16-bit PCM, not 24-bit."},
    {"Channels", u"Nuvex.Mp3Encoder", [](auto& e) { return e.SetInputFormat(6, 44100, 16); },
     E_INVALIDARG, u"The encoder takes 1 or 2 channels, not 6."},
    {"FloatRecord", u"Nuvex.OpusEncoder",
     [](auto& e) {
       WAVEFORMATEX wfx = Wfx(3, 2, 44100, 4);
       return e.SetInputFormatWFX(&wfx);
     },
     E_INVALIDARG, u"The encoder takes PCM (format tag 1), not format tag 3."},
    {"RecordThatDoesNotAddUp", u"Nuvex.FlacEncoder",
     [](auto& e) {
       WAVEFORMATEX wfx = Wfx(1, 2, 44100, 2);
       return e.SetInputFormatWFX(&wfx);
     },
     E_INVALIDARG,
     u"The format record does not add up: 2 channels of 16 bits take 4 bytes a sample frame "
     u"and 176400 bytes a second."},
    {"TagDataLine", u"Nuvex.FlacEncoder",
     [](auto& e) { return e.put_TagData(Bstr(u"LABEL=x\nno equals sign").Get()); }, E_INVALIDARG,
     u"The TagData line 'no equals sign' is not of the form KEY=value."},
    {"WriteBeforeOpen", u"Nuvex.Mp3Encoder",
     [](auto& e) {
       BYTE pcm[4] = {};
       return e.Write(pcm, 4);
     },
     E_UNEXPECTED, u"The encoder is not open."},
};

class RefusedCall : public EncoderTest, public ::testing::WithParamInterface<Refused> {};

// Each refusal names its reason in the error object, from the class that
// refused; the encoder is still usable with the defaults afterwards.
TEST_P(RefusedCall, FailsWithItsTextAndLeavesTheEncoderUsable) {
  const Refused& c = GetParam();
  ComPtr<IVynAudioEncoder> encoder = Create(c.prog_id);
  EXPECT_EQ(c.call(*encoder), c.code);
  TakenError error = TakeError();
  EXPECT_EQ(WideToUtf8(error.description), WideToUtf8(c.text));
  EXPECT_EQ(error.source, std::u16string(c.prog_id) + u".1");
  const std::string path = Path("after");
  ASSERT_EQ(encoder->Open(Bstr(Utf8ToWide(path)).Get()), S_OK);
  std::vector<BYTE> pcm = TestTone(4410, 2, 44100);
  EXPECT_EQ(WriteAll(*encoder, pcm), S_OK);
  EXPECT_EQ(encoder->Close(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Calls, RefusedCall, ::testing::ValuesIn(kRefused), [](const auto& test) {
  return std::string(test.param.label);
});

// Open on an open encoder is refused; the first stream goes on unharmed.
TEST_F(EncoderTest, OpenWhileOpenIsRefused) {
  ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
  const std::string first = Path("first.flac");
  ASSERT_EQ(encoder->Open(Bstr(Utf8ToWide(first)).Get()), S_OK);
  EXPECT_EQ(encoder->Open(Bstr(Utf8ToWide(Path("second"))).Get()), E_UNEXPECTED);
  EXPECT_EQ(TakeError().description, u"The encoder is already open: close it first.");
  std::vector<BYTE> pcm = TestTone(4410, 2, 44100);
  EXPECT_EQ(WriteAll(*encoder, pcm), S_OK);
  EXPECT_EQ(encoder->Close(), S_OK);
  EXPECT_EQ(RunCommand("flac -t -s " + Quoted(first)).status, 0);
  EXPECT_FALSE(FileExists(Path("second.flac")));
}

}  // namespace
}  // namespace vyn::testing
