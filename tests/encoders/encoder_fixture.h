// The encoder component as a host meets it: libvynenc.so registered into
// the test's private registry, each encoder created by ProgID through
// CoCreateInstance, fed PCM and closed; what it wrote is checked with
// independent decoders (flac, mpg123, opusdec) run as programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "automation/interfaces.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "tests/platform/win/registry_test_env.h"

namespace vyn::testing {

// The bytes the control hands an encoder at once, at most.
inline constexpr std::size_t kControlChunkBytes = 61152;

class EncoderTest : public RegistryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new encoder of the class registered as `prog_id`.
  ComPtr<IVynAudioEncoder> Create(const char16_t* prog_id);
  std::string Path(const std::string& name) const { return directory_ + "/" + name; }
};

// Writes `pcm` in chunks of `chunk` bytes; the first failing HRESULT, or S_OK.
HRESULT WriteAll(IVynAudioEncoder& encoder,
                 std::span<const BYTE> pcm,
                 std::size_t chunk = kControlChunkBytes);
// Open(path), optional input format, Write, Close, each expected to succeed.
void EncodeToFile(IVynAudioEncoder& encoder,
                  const std::string& path,
                  std::span<const BYTE> pcm,
                  int channels = 2,
                  int rate = 44100);

// Runs a shell command; its exit status and what it wrote to stdout and
// stderr together.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunCommand(const std::string& command);
std::string Quoted(const std::string& path);

// `frames` sample frames of a sine sweep with a little noise, 16-bit, the
// given channel count: audio a lossy codec has real work with.
std::vector<BYTE> TestTone(std::size_t frames, int channels, std::uint32_t rate);

std::vector<BYTE> ReadBytes(const std::string& path);
// The PCM an independent decoder gives for `path`, chosen by its
// extension: `flac -d`, `mpg123`, or `opusdec` resampling to `rate`.
// Empty, with a test failure naming the tool's output, when it fails.
std::vector<BYTE> DecodeWithReferenceTool(const std::string& path, int rate = 44100);
bool FileExists(const std::string& path);

// An _IVynAudioEncoderEvents subscriber that records OnError texts.
// Advises a sink on `encoder`; the texts arrive in `log`.
ComPtr<IDispatch> Subscribe(IVynAudioEncoder& encoder,
                            DWORD* cookie,
                            std::vector<std::u16string>* log);

}  // namespace vyn::testing
