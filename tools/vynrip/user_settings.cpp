/*
 * Finds the config file from XDG_CONFIG_HOME or HOME, reads it within size and type limits, and
 * parses it. The result is merged with setting environment variables and the command line into one
 * Settings. Read failures and bad lines go to standard error through Report, capped at twenty
 * lines plus a summary. A missing file is silent. ExportServerSettings later copies server values
 * that came from the file into the process environment.
 */
#include "tools/vynrip/user_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/vynrip/config_file.h"

namespace vyn::rip {
namespace {

// No config file needs more; a larger one is not what it seems.
constexpr std::size_t kMaxConfigBytes = 1024 * 1024;
// A binary file would bury the terminal under its bad lines.
constexpr std::size_t kMaxReportedProblems = 20;

std::string_view Variable(const char* name) {
  // An unset variable and an empty one both come back as empty, and the callers treat them the
  // same.
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Report(const std::string& text) {
  // Flushing stdout first keeps a message in order after any output already printed on a shared
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "vynrip: %s\n", text.c_str());
}

struct FileText {
  ConfigFileState state = ConfigFileState::kMissing;
  std::string text;
  std::string problem;  // why it could not be read
};

FileText ReadFileText(const std::string& path) {
  FileText result;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing file also sets error, so the type is tested first. That makes a missing file
  // kMissing and silent rather than reported.
  if (status.type() == std::filesystem::file_type::not_found)
    return result;
  result.state = ConfigFileState::kUnreadable;
  if (error) {
    result.problem = error.message();
    return result;
  }
  // A folder, a pipe or a device in the file's place would never end or
  // never make sense.
  if (status.type() != std::filesystem::file_type::regular) {
    result.problem = "not a regular file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.problem = std::generic_category().message(errno);
    return result;
  }
  // One byte beyond the limit is read to tell the sizes apart. A file of exactly 1,048,576 bytes
  // passes, while a 1,048,577-byte file fills the buffer and is refused.
  result.text.resize(kMaxConfigBytes + 1);
  in.read(result.text.data(), static_cast<std::streamsize>(result.text.size()));
  // Reaching end of file before the buffer is full sets eof and fail but not bad, so only bad
  // counts as a failure.
  if (in.bad()) {
    result.problem = "reading failed";
    return result;
  }
  result.text.resize(static_cast<std::size_t>(in.gcount()));
  if (result.text.size() > kMaxConfigBytes) {
    result.problem = "larger than 1 MiB";
    return result;
  }
  result.state = ConfigFileState::kRead;
  return result;
}

}  // namespace

// A relative XDG_CONFIG_HOME such as "conf" falls through to HOME. With both empty, the result is
// empty.
std::string ConfigFilePath(std::string_view xdg_config_home, std::string_view home) {
  // Relative paths in the XDG variables are invalid and to be ignored.
  if (xdg_config_home.starts_with('/'))
    return std::string(xdg_config_home) + "/vyn/vynrip.conf";
  if (!home.empty())
    return std::string(home) + "/.config/vyn/vynrip.conf";
  return {};
}

Result<UserSettings> LoadUserSettings(const Options& command_line) {
  UserSettings user;
  user.path = ConfigFilePath(Variable("XDG_CONFIG_HOME"), Variable("HOME"));
  ConfigFile file;
  // With no path, file stays an empty ConfigFile and state stays kNone.
  if (!user.path.empty()) {
    FileText read = ReadFileText(user.path);
    user.state = read.state;
    if (read.state == ConfigFileState::kUnreadable)
      Report(user.path + ": cannot be read (" + read.problem + "); it is ignored");
    if (read.state == ConfigFileState::kRead)
      file = ParseConfigFile(read.text, Variable("HOME"));
    for (std::size_t i = 0; i < file.problems.size() && i < kMaxReportedProblems; ++i) {
      const ConfigProblem& problem = file.problems[i];
      Report(user.path + ":" + std::to_string(problem.line) + ": " + problem.message);
    }
    // For example, 25 problems print 20 lines and then "5 more bad lines".
    if (file.problems.size() > kMaxReportedProblems) {
      Report(user.path + ": " + std::to_string(file.problems.size() - kMaxReportedProblems) +
             " more bad lines, also ignored");
    }
  }
  std::map<SettingKey, std::string> environment;
  for (SettingKey key : kSettingKeys) {
    // A variable that is set but empty counts as unset and does not override the file.
    if (const char* name = SettingVariable(key); name && !Variable(name).empty())
      environment[key] = Variable(name);
  }
  auto settings = MergeSettings(command_line, user.path, file, environment);
  if (!settings)
    return settings.error();
  user.settings = std::move(*settings);
  return user;
}

void ExportServerSettings(const Settings& settings) {
  for (SettingKey key :
       {SettingKey::kCddbServer, SettingKey::kCddbEmail, SettingKey::kAccurateRipHost}) {
    // Only file-origin values are exported. Values from the environment are already there, and
    // command-line values are left as they are.
    if (settings.OriginOf(key).kind != Origin::Kind::kFile)
      continue;
    const Options& options = settings.options;
    const std::string& value = key == SettingKey::kCddbServer  ? options.cddb_server
                               : key == SettingKey::kCddbEmail ? options.cddb_email
                                                               : options.accuraterip_server;
    ::setenv(SettingVariable(key), value.c_str(), 1);
  }
}

}  // namespace vyn::rip
