// vynrip run as a user runs it, for the process tests: the control
// registered into a private registry, the virtual drive serving a short
// synthetic disc image (two audio tracks of 150 and 75 sectors), and the
// tool started as a child process with that environment.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/win/registry_test_env.h"
#include "tests/support/file_bytes.h"
#include "tests/tools/child_process.h"
#include "virtual/synthetic_image_writer.h"

namespace vyn::testing {

inline constexpr std::size_t kSectorBytes = 2352;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class VynRipTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // vynrip prints normalised absolute paths.
    directory_ = std::filesystem::path(directory_).lexically_normal().string();
    output_ = directory_ + "/ripped";
    config_home_ = directory_ + "/config";
    // Two short audio tracks of the synthetic pattern: 2 s and 1 s.
    auto cue = virtual_drive::WriteSyntheticImage("synthetic:a150,a75", directory_, "disc");
    ASSERT_TRUE(cue.ok()) << cue.error().message;
    cue_ = *cue;
    bin_ = FileBytes(directory_ + "/disc.bin");
    ASSERT_EQ(bin_.size(), 225 * kSectorBytes);
    ToolRun registered = Tool({VYN_REGSVR, VYN_CONTROL_MODULE});
    ASSERT_EQ(registered.status, 0) << registered.err;
  }

  std::map<std::string, std::string> Environment() const {
    std::map<std::string, std::string> environment = {
        {"VYN_REGISTRY", store_path_},
        {"LD_LIBRARY_PATH", VYN_VIRTUAL_DIR},
        {"VYN_VIRTUAL_DRIVES", drives_.empty() ? cue_ : drives_},
        // Nothing listens there: a rip's AccurateRip lookup fails at once
        // unless a test names its own server.
        {"VYN_ACCURATERIP_SERVER", "127.0.0.1:1"},
        // The developer's own config file never reaches a test: the file
        // is looked for here, where only a test writes one.
        {"XDG_CONFIG_HOME", config_home_},
        {"HOME", directory_ + "/home"},
    };
    for (const auto& [name, value] : extra_environment_)
      environment[name] = value;
    return environment;
  }

  ToolRun Tool(const std::vector<std::string>& argv) const {
    ChildProcess child(argv, Environment());
    ToolRun run;
    run.status = child.Wait(std::chrono::seconds(60));
    run.out = child.out();
    run.err = child.err();
    return run;
  }

  ToolRun Rip(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), VYN_RIP);
    return Tool(arguments);
  }

  std::vector<std::uint8_t> TrackBytes(std::size_t first_sector, std::size_t sectors) const {
    auto begin = bin_.begin() + static_cast<std::ptrdiff_t>(first_sector * kSectorBytes);
    return {begin, begin + static_cast<std::ptrdiff_t>(sectors * kSectorBytes)};
  }

  std::string config_home_;  // XDG_CONFIG_HOME: no config file until a test writes one
  std::string cue_;
  std::string drives_;
  std::map<std::string, std::string> extra_environment_;
  std::string output_;
  std::vector<std::uint8_t> bin_;
};

}  // namespace vyn::testing
