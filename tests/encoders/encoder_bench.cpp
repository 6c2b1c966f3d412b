// Encoding speed and memory: minutes of CD audio fed from memory to each
// encoder class in the control's chunk size, against the reference command-
// line encoder on the same PCM (flac -5, lame -V2, opusenc at 160 kbit/s).
// Prints, per format, the wall time of the whole stream and of the
// reference tool, the time the caller spent inside Write (what a rip would
// wait on the encoder), multiples of real time, and the peak RSS.
//
//   encoder_bench [minutes] [folder]
//
// `minutes` defaults to 10; `folder` (default: the system's temporary
// folder) holds the registry, the PCM and the output.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "automation/interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/co_create.h"
#include "platform/com/progid.h"
#include "platform/text/code_page.h"
#include "platform/win/module.h"
#include "tests/encoders/encoder_fixture.h"

namespace vyn::testing {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

struct Bench {
  const char16_t* prog_id;
  const char* extension;
  const char* reference;  // the tool's command, PCM path and output path appended
};

int Main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::stod(argv[1]) : 10;
  const std::filesystem::path folder =
      std::filesystem::path(argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string()) /
      "vyn-encoder-bench";
  std::filesystem::create_directories(folder);
  setenv("VYN_REGISTRY", (folder / "classes.reg").c_str(), 1);
  HMODULE module = LoadLibraryA(VYN_ENCODER_MODULE);
  if (!module ||
      reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"))() != S_OK) {
    std::fprintf(stderr, "cannot register %s\n", VYN_ENCODER_MODULE);
    return 1;
  }
  const auto frames = static_cast<std::size_t>(minutes * 60 * 44100);
  const std::vector<BYTE> pcm = TestTone(frames, 2, 44100);
  const std::string raw = (folder / "input.raw").string();
  std::ofstream(raw, std::ios::binary)
      .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  const double audio_seconds = minutes * 60;
  std::printf(
      "%.1f min of 44.1 kHz stereo (%.0f MB), chunks of %zu bytes; RSS after setup %.0f MB\n",
      minutes, pcm.size() / 1e6, kControlChunkBytes, PeakRssMegabytes());

  const Bench benches[] = {
      {u"Nuvex.FlacEncoder", ".flac",
       "flac -5 -s -f --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
       "--sample-rate=44100 -o"},
      {u"Nuvex.Mp3Encoder", ".mp3",
       "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -V2"},
      {u"Nuvex.OpusEncoder", ".opus",
       "opusenc --quiet --raw --raw-rate 44100 --raw-chan 2 --bitrate 160"},
  };
  for (const Bench& bench : benches) {
    CLSID clsid{};
    ComPtr<IVynAudioEncoder> encoder;
    if (FAILED(CLSIDFromProgID(bench.prog_id, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IVynAudioEncoder::kIid,
                                encoder.ReceiveVoid()))) {
      std::fprintf(stderr, "cannot create %s\n", WideToUtf8(bench.prog_id).c_str());
      return 1;
    }
    const std::string out = (folder / (std::string("ours") + bench.extension)).string();
    std::filesystem::remove(out);
    Clock::duration in_write{};
    const Clock::time_point start = Clock::now();
    if (encoder->Open(Bstr(Utf8ToWide(out)).Get()) != S_OK)
      return 1;
    for (std::size_t at = 0; at < pcm.size(); at += kControlChunkBytes) {
      const std::size_t count = std::min(kControlChunkBytes, pcm.size() - at);
      const Clock::time_point before = Clock::now();
      if (encoder->Write(const_cast<BYTE*>(pcm.data() + at), static_cast<LONG>(count)) != S_OK)
        return 1;
      in_write += Clock::now() - before;
    }
    const Clock::time_point close_start = Clock::now();
    if (encoder->Close() != S_OK)
      return 1;
    const Clock::time_point end = Clock::now();

    const std::string reference_out =
        (folder / (std::string("reference") + bench.extension)).string();
    std::string command = bench.reference;
    command += std::string(bench.extension) == ".flac"
                   ? " " + Quoted(reference_out) + " " + Quoted(raw)
                   : " " + Quoted(raw) + " " + Quoted(reference_out);
    const Clock::time_point reference_start = Clock::now();
    CommandResult reference = RunCommand(command);
    const double reference_seconds = Seconds(Clock::now() - reference_start);
    if (reference.status != 0)
      std::fprintf(stderr, "%s\n", reference.output.c_str());

    const double ours = Seconds(end - start);
    std::printf(
        "%-18s ours %6.2f s (%5.1fx real time; in Write %5.2f s, Close %5.2f s)  reference %6.2f "
        "s  ratio %.2f  peak RSS %.0f MB\n",
        WideToUtf8(bench.prog_id).c_str(), ours, audio_seconds / ours, Seconds(in_write),
        Seconds(end - close_start), reference_seconds, ours / reference_seconds,
        PeakRssMegabytes());
  }
  return 0;
}

}  // namespace
}  // namespace vyn::testing

int main(int argc, char** argv) {
  return vyn::testing::Main(argc, argv);
}
