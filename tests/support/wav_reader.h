// Reading back the WAV files the product writes, independently of the
// writer's own code: as a player would (the chunks must agree with the
// file and describe CD audio), and strictly as the 46-byte CD-audio header
// the WAV sink writes, with lengths that match the file.
//
// Pure functions over bytes and files; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vyn::testing {

// The PCM bytes of a well-formed 44,100 Hz 16-bit stereo WAV file, found by
// walking its chunks; nothing (with `why` set) when the file is missing or
// malformed.
std::optional<std::vector<std::uint8_t>> ReadCdWav(const std::string& path, std::string* why);

// Fails the test unless `file` is a WAV file with the sink's 46-byte
// CD-audio header and lengths that agree with the file; returns its sample
// data (what follows the header, as far as the file goes).
std::vector<std::uint8_t> WavData(const std::vector<std::uint8_t>& file);

// The data length the 46-byte header claims; 0 when the file is shorter
// than the header (or missing), as for a file whose lengths are not yet
// written.
std::uint32_t HeaderDataLength(std::span<const std::uint8_t> file);
std::uint32_t HeaderDataLength(const std::filesystem::path& path);

}  // namespace vyn::testing
