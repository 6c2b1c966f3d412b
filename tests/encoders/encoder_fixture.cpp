/*
 * Test support for the encoder classes. SetUp registers the encoder module in the test's private
 * registry, and Create makes encoders by ProgID. WriteAll and EncodeToFile feed 16-bit PCM to an
 * encoder in chunks. TestTone makes repeatable PCM, and RunCommand with Quoted runs the reference
 * tools through the shell so that DecodeWithReferenceTool can decode the output. Subscribe
 * connects a RecordingSink that collects the text of each OnError, for tests that check error
 * events.
 */
#include "tests/encoders/encoder_fixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/wait.h>

#include "automation/event_subscriber.h"
#include "platform/com/co_create.h"
#include "platform/com/connection_points.h"
#include "platform/com/progid.h"
#include "platform/text/code_page.h"
#include "tests/support/module_entry.h"

namespace vyn::testing {
namespace {

HRESULT CallModule(const char* entry) {
  return CallModuleEntry(VYN_ENCODER_MODULE, entry);
}

// Writes down the text of each OnError.
class RecordingSink final : public EventSubscriber<RecordingSink> {
 public:
  explicit RecordingSink(std::vector<std::u16string>* log)
      : EventSubscriber(DIID__IVynAudioEncoderEvents), log_(log) {}

 protected:
  ~RecordingSink() override = default;
  // Only the OnError event with a BSTR argument is logged. Any other event, or an argument of
  // another type, is ignored, and S_OK is returned in every case.
  HRESULT OnEvent(DISPID id, const DISPPARAMS* params, UINT*) override {
    const VARIANT* text = Argument(params);
    if (id == kDispidOnEncoderError && text && text->vt == VT_BSTR)
      log_->emplace_back(TextOf(text));
    return S_OK;
  }

 private:
  // Points to the caller's vector, which must outlive the subscription.
  std::vector<std::u16string>* log_;
};

}  // namespace

void EncoderTest::SetUp() {
  RegistryTest::SetUp();
  ASSERT_EQ(CallModule("DllRegisterServer"), S_OK);
}

void EncoderTest::TearDown() {
  // Lets COM unload the encoder module if nothing holds it any more, before the test's registry is
  // taken away.
  CoFreeUnusedLibraries();
  RegistryTest::TearDown();
}

ComPtr<IVynAudioEncoder> EncoderTest::Create(const char16_t* prog_id) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(prog_id, &clsid), S_OK);
  ComPtr<IVynAudioEncoder> encoder;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IVynAudioEncoder::kIid,
                             encoder.ReceiveVoid()),
            S_OK);
  return encoder;
}

// Splits the buffer into pieces of at most `chunk` bytes, so 10 bytes with a chunk of 4 are
// written as 4, 4 and 2. It stops at the first failing Write and returns that HRESULT. An empty
// buffer makes no call and returns S_OK.
HRESULT WriteAll(IVynAudioEncoder& encoder, std::span<const BYTE> pcm, std::size_t chunk) {
  for (std::size_t at = 0; at < pcm.size(); at += chunk) {
    const std::size_t count = std::min(chunk, pcm.size() - at);
    if (HRESULT hr = encoder.Write(const_cast<BYTE*>(pcm.data() + at), static_cast<LONG>(count));
        FAILED(hr))
      return hr;
  }
  return S_OK;
}

void EncodeToFile(IVynAudioEncoder& encoder,
                  const std::string& path,
                  std::span<const BYTE> pcm,
                  int channels,
                  int rate) {
  ASSERT_EQ(encoder.Open(Bstr(Utf8ToWide(path)).Get()), S_OK);
  ASSERT_EQ(encoder.SetInputFormat(channels, rate, 16), S_OK);
  ASSERT_EQ(WriteAll(encoder, pcm), S_OK);
  ASSERT_EQ(encoder.Close(), S_OK);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // Stderr is merged into the output so that a failing tool's messages can be shown.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    result.output.append(buffer, got);
  int status = pclose(pipe);
  // A command that did not exit normally, such as one killed by a signal, reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Wraps the text in single quotes for the shell, and turns each embedded quote into '\'' so that
// it's becomes 'it'\''s'.
std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Writes interleaved 16-bit little-endian samples, 2 bytes per channel per frame, so 44100 stereo
// frames take 176400 bytes. The fixed seed gives the same bytes on every run, and the peak of
// 12000 plus 300 of noise stays within int16.
std::vector<BYTE> TestTone(std::size_t frames, int channels, std::uint32_t rate) {
  std::vector<BYTE> pcm(frames * static_cast<std::size_t>(channels) * 2);
  std::mt19937 noise(7);
  std::uniform_int_distribution<int> hiss(-300, 300);
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    // The tone sweeps from 220 Hz at the first frame towards 2020 Hz at the last.
    const double frequency = 220.0 + 1800.0 * static_cast<double>(i) / static_cast<double>(frames);
    // The phase is accumulated rather than computed from i, so the sweep has no jumps.
    phase += 2 * M_PI * frequency / rate;
    for (int c = 0; c < channels; ++c) {
      // Each channel is shifted by 0.7 radians, so the channels carry different samples.
      const double value = 12000 * std::sin(phase + c * 0.7) + hiss(noise);
      const auto sample = static_cast<std::int16_t>(value);
      const std::size_t at =
          (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2;
      pcm[at] = static_cast<BYTE>(sample & 0xFF);
      pcm[at + 1] = static_cast<BYTE>((sample >> 8) & 0xFF);
    }
  }
  return pcm;
}

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

std::vector<BYTE> DecodeWithReferenceTool(const std::string& path, int rate) {
  const std::string raw = path + ".raw";
  const std::string extension = std::filesystem::path(path).extension().string();
  std::string command;
  if (extension == ".flac")
    command = "flac -d -s -f --force-raw-format --endian=little --sign=signed -o " + Quoted(raw) +
              " " + Quoted(path);
  else if (extension == ".mp3")
    command = "mpg123 -q -s " + Quoted(path) + " > " + Quoted(raw);
  else
    command = "opusdec --quiet --rate " + std::to_string(rate) + " --force-wav " + Quoted(path) +
              " " + Quoted(raw);
  CommandResult decoded = RunCommand(command);
  EXPECT_EQ(decoded.status, 0) << command << "\n" << decoded.output;
  if (decoded.status != 0)
    return {};
  std::vector<BYTE> pcm = ReadBytes(raw);
  // Opus is decoded to WAV, and its 44-byte header is cut off so that the size can be compared
  // with the raw input.
  if (extension == ".opus" && pcm.size() >= 44)
    pcm.erase(pcm.begin(), pcm.begin() + 44);  // the WAV header of 1 or 2 channels
  return pcm;
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

ComPtr<IDispatch> Subscribe(IVynAudioEncoder& encoder,
                            DWORD* cookie,
                            std::vector<std::u16string>* log) {
  ComPtr<IConnectionPointContainer> container =
      ComPtr<IVynAudioEncoder>(&encoder).As<IConnectionPointContainer>();
  EXPECT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(DIID__IVynAudioEncoderEvents, point.Receive()), S_OK);
  // The sink is returned so that the caller keeps it alive; no Unadvise is made here.
  ComPtr<IDispatch> sink = RecordingSink::Create(log);
  EXPECT_EQ(point->Advise(sink.Get(), cookie), S_OK);
  return sink;
}

}  // namespace vyn::testing
