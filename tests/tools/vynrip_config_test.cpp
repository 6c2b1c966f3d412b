// vynrip's config file as a user meets it: `vynrip config` shows each
// setting and where it came from, a bad line is named and skipped while
// the rest applies to a real rip on the virtual drive, and the file's
// servers reach the control and the AccurateRip lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/cddb_fixtures.h"
#include "tests/support/test_cddb_server.h"
#include "tests/support/wav_reader.h"
#include "tests/tools/vynrip_fixture.h"

namespace vyn::testing {
namespace {

class VynRipConfigTest : public VynRipTest {
 protected:
  // Writes the config file where XDG_CONFIG_HOME says; returns its path.
  std::string WriteConfig(const std::string& text) const {
    return WriteFile(config_home_ + "/vyn/vynrip.conf", text);
  }

  static std::string WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // `run`'s output holds each of `lines`, whole.
  static void ExpectLines(const ToolRun& run, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      EXPECT_TRUE(Contains("\n" + run.out, "\n" + line + "\n")) << line << "\n" << run.out;
  }
};

// A setting shown with the wrong origin, or a file looked for in the wrong
// place, sends the user to fix the wrong thing.
TEST_F(VynRipConfigTest, ConfigShowsEachSettingAndWhereItCameFrom) {
  const std::string path = config_home_ + "/vyn/vynrip.conf";
  ToolRun none = Rip({"config"});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.err, "");
  ExpectLines(
      none, {"config file: none (" + path + " does not exist)", "drive              = 1  (default)",
             "format             = flac  (default)", "secure             = no  (default)"});

  WriteConfig(
      "# my defaults\n"
      "drive = 2\n"
      "format = wav\n"
      "quality = 5\n"
      "secure = yes\n"
      "template = \" %6 %2 \"\n"
      "cddb-server = 127.0.0.1:8880\n"
      "cddb-email = me@example.org\n");
  extra_environment_["VYN_CDDB_EMAIL"] = "you@example.net";
  ToolRun shown = Rip({"config", "--no-secure", "--offset", "6"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  ExpectLines(shown, {
                         "config file: " + path,
                         "drive              = 2  (" + path + ":2)",
                         "offset             = 6  (command line)",
                         "format             = wav  (" + path + ":3)",
                         "quality            = 5, not used: WAV has no quality  (" + path + ":4)",
                         "template           = \" %6 %2 \"  (" + path + ":6)",
                         "secure             = no  (command line)",
                         "cddb-server        = \"127.0.0.1:8880\"  (" + path + ":7)",
                         "cddb-email         = \"you@example.net\"  (environment (VYN_CDDB_EMAIL))",
                         "accuraterip-server = \"127.0.0.1:1\"  (environment "
                         "(VYN_ACCURATERIP_SERVER))",
                     });

  // A typed quality cannot apply to the file's WAV format.
  ToolRun wrong = Rip({"config", "-q", "3"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(Contains(wrong.err, "not to wav (the format set in " + path + ":3)")) << wrong.err;

  // Without XDG_CONFIG_HOME the file is in HOME's .config.
  const std::string home_file =
      WriteFile(directory_ + "/home/.config/vyn/vynrip.conf", "\n\ndrive = 3\n");
  extra_environment_["XDG_CONFIG_HOME"] = "";
  ToolRun from_home = Rip({"config"});
  ASSERT_EQ(from_home.status, 0) << from_home.err;
  ExpectLines(from_home,
              {"config file: " + home_file, "drive              = 3  (" + home_file + ":3)"});

  // A folder in the file's place is said once and the defaults hold.
  std::filesystem::remove(home_file);
  std::filesystem::create_directories(home_file);
  ToolRun folder = Rip({"config"});
  ASSERT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(folder.err, "vynrip: " + home_file +
                            ": cannot be read (not a regular file); it is "
                            "ignored\n");
  ExpectLines(folder, {"drive              = 1  (default)"});

  // A file of junk is named line by line, but not without end.
  std::string junk;
  for (int i = 0; i < 30; ++i)
    junk += "junk\n";
  std::filesystem::remove(home_file);
  WriteFile(home_file, junk + "drive = 4\n");
  ToolRun flooded = Rip({"config"});
  ASSERT_EQ(flooded.status, 0) << flooded.err;
  EXPECT_TRUE(Contains(flooded.err, home_file + ":20: expected key = value\n")) << flooded.err;
  EXPECT_FALSE(Contains(flooded.err, home_file + ":21:")) << flooded.err;
  EXPECT_TRUE(Contains(flooded.err, home_file + ": 10 more bad lines, also ignored\n"))
      << flooded.err;
  ExpectLines(flooded, {"drive              = 4  (" + home_file + ":31)"});
}

// A bad line that stopped the rip, or took the good lines with it, would
// make one typo cost every default; the command line still wins for one
// rip.
TEST_F(VynRipConfigTest, ABadLineIsNamedAndTheRipRunsWithTheGoodLines) {
  const std::string path = WriteConfig(
      "format = wav\n"
      "offset = lots\n"
      "quality = 5\n"
      "this line has no equals sign\n"
      "output = ~/ripped\n"
      "secure = yes\n"
      "colour = blue\n");
  ToolRun run = Rip({"rip", "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const std::string& line :
       {"vynrip: " + path + ":2: offset needs a number of samples from -5880 to 5880",
        "vynrip: " + path + ":4: expected key = value\n",
        "vynrip: " + path + ":7: unknown key 'colour'\n"}) {
    EXPECT_TRUE(Contains(run.err, line)) << line << "\n" << run.err;
  }
  const std::string ripped = directory_ + "/home/ripped";
  std::string why;
  auto one = ReadCdWav(ripped + "/Track 01.wav", &why);
  ASSERT_TRUE(one) << why << "\n" << run.out;
  EXPECT_TRUE(*one == TrackBytes(0, 150));
  auto two = ReadCdWav(ripped + "/Track 02.wav", &why);
  ASSERT_TRUE(two) << why;
  EXPECT_TRUE(*two == TrackBytes(150, 75));
  EXPECT_TRUE(Contains(FileText(ripped + "/rip.log"), "secure (each chunk read until two reads"));

  ToolRun typed = Rip({"rip", "--overwrite", "--no-secure", "-o", output_, "-t", "2"});
  ASSERT_EQ(typed.status, 0) << typed.out << typed.err;
  ASSERT_TRUE(ReadCdWav(output_ + "/Track 02.wav", &why)) << why << "\n" << typed.out;
  EXPECT_FALSE(Contains(FileText(output_ + "/rip.log"), "secure (each chunk read until two reads"));
}

// The file's servers must reach the control (which reads them from its
// environment) and the AccurateRip lookup, while a variable the user set
// still wins over the file.
TEST_F(VynRipConfigTest, TheFilesServersReachTheControlAndTheLookup) {
  TestCddbServer cddb(FixtureResponder("200 rock 7a0b4c0d Some Artist / Some Album\n"));
  TestCddbServer accuraterip(
      [](const std::string&) { return ServerReply{"HTTP/1.0 404 Not Found\r\n\r\n"}; });
  WriteConfig("cddb-server = " + cddb.address() +
              "\naccuraterip-server = " + accuraterip.address() + "\n");
  extra_environment_ = {
      {"VYN_CDDB_SERVER", ""}, {"VYN_ACCURATERIP_SERVER", ""}, {"http_proxy", ""}};

  ToolRun lookup = Rip({"cddb"});
  ASSERT_EQ(lookup.status, 0) << lookup.out << lookup.err;
  EXPECT_TRUE(Contains(lookup.out, "Some Artist / Some Album")) << lookup.out;

  ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(accuraterip.requests().empty());
  EXPECT_TRUE(Contains(FileText(output_ + "/rip.log"), "not in the database"));

  TestCddbServer refusing(
      [](const std::string&) { return ServerReply{"HTTP/1.0 404 Not Found\r\n\r\n"}; });
  extra_environment_["VYN_CDDB_SERVER"] = refusing.address();
  ToolRun overridden = Rip({"cddb"});
  EXPECT_EQ(overridden.status, 1) << overridden.out;
  EXPECT_FALSE(refusing.requests().empty());
}

}  // namespace
}  // namespace vyn::testing
