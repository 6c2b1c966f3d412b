/*
 * AbsoluteFolder falls back to the given text when absolute fails, then normalises it and trims
 * trailing '/' but leaves a lone "/".
 */
#include "tools/vynrip/output_names.h"

#include <cstdio>
#include <filesystem>

namespace vyn::rip {

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error)
    absolute = folder;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

// Pads to two digits: 3 gives "Track 03", 123 gives "Track 123".
std::string DefaultTrackName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "Track %02d", number);
  return name;
}

std::string OutputName(const std::string& folder, const std::string& name) {
  // A folder already ending in '/' gets no second separator.
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

}  // namespace vyn::rip
