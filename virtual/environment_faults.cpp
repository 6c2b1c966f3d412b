/*
 * Parses the fault variables one at a time through the caller's lookup, so a test can supply its
 * own environment in place of the process's. Each variable that is set is parsed on its own, and a
 * malformed value draws a warning on stderr naming the variable. List and range values are built
 * in locals and replace the defaults only when every item parses. The three switch variables are
 * on only for exactly "1"; any other value turns them off without a warning.
 */
#include "virtual/environment_faults.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace vyn::virtual_drive {
namespace {

// The whole text must be digits. from_chars rejects a sign and values above 32 bits, and empty
// text fails.
bool ParseUnsigned(std::string_view text, std::uint32_t* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

void Warn(const char* name, const char* value) {
  std::fprintf(stderr, "libwnaspi32: ignoring %s=%s (malformed)\n", name, value);
}

// Parses "a" or "a-b", inclusive, into a first LBA and a count; "10-12" gives {10, 3} and "7"
// gives {7, 1}.
bool ParseRange(std::string_view item, EnvironmentFaults::Range* range) {
  const std::size_t dash = item.find('-');
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (!ParseUnsigned(item.substr(0, dash), &first))
    return false;
  last = first;
  if (dash != std::string_view::npos && !ParseUnsigned(item.substr(dash + 1), &last))
    return false;
  // A reversed range is refused. The upper limit keeps both first and last - first + 1 within
  // int32.
  if (last < first || last > 0x7FFFFFFE)
    return false;
  *range = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last - first + 1)};
  return true;
}

// A comma-separated list; `parse_item` parses one item.
template <class Item, class ParseItem>
bool ParseList(std::string_view text, std::vector<Item>* items, ParseItem parse_item) {
  // An empty value gives an empty list. A trailing comma ends the loop without an extra item,
  // while an empty item between two commas fails its parse.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    Item item{};
    if (!parse_item(part, &item))
      return false;
    items->push_back(item);
  }
  return true;
}

// "a[-b]:n" with n at least 1; "5-6:2" gives first 5, count 2, times 2.
bool ParseFlaky(std::string_view item, EnvironmentFaults::FlakyRange* flaky) {
  const std::size_t colon = item.find(':');
  EnvironmentFaults::Range range{};
  std::uint32_t times = 0;
  if (colon == std::string_view::npos || !ParseRange(item.substr(0, colon), &range) ||
      !ParseUnsigned(item.substr(colon + 1), &times) || times == 0) {
    return false;
  }
  *flaky = {range.first, range.count, times};
  return true;
}

// from_chars accepts '-' but not '+', so one leading '+' is dropped; a lone "+" is kept and then
// fails.
bool ParseSigned(std::string_view text, std::int32_t* value) {
  if (text.size() > 1 && text.front() == '+')
    text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

EnvironmentFaults ParseEnvironmentFaults(const std::function<const char*(const char*)>& lookup) {
  EnvironmentFaults faults;
  // Bound and seed are stored together only when both parse; "5:42" sets seed 42, while "5" keeps
  // seed 1.
  if (const char* value = lookup("VYN_VIRTUAL_JITTER")) {
    const std::string_view text(value);
    const std::size_t colon = text.find(':');
    std::uint32_t bound = 0;
    std::uint32_t seed = 1;
    if (ParseUnsigned(text.substr(0, colon), &bound) &&
        (colon == std::string_view::npos || ParseUnsigned(text.substr(colon + 1), &seed))) {
      faults.jitter_bound = bound;
      faults.jitter_seed = seed;
    } else {
      Warn("VYN_VIRTUAL_JITTER", value);
    }
  }
  if (const char* value = lookup("VYN_VIRTUAL_UNREADABLE")) {
    std::vector<EnvironmentFaults::Range> ranges;
    // One bad item discards the whole value, because the list is stored only after every item
    // parses.
    if (ParseList(value, &ranges, ParseRange)) {
      faults.unreadable = std::move(ranges);
    } else {
      Warn("VYN_VIRTUAL_UNREADABLE", value);
    }
  }
  if (const char* value = lookup("VYN_VIRTUAL_FLAKY")) {
    std::vector<EnvironmentFaults::FlakyRange> ranges;
    if (ParseList(value, &ranges, ParseFlaky)) {
      faults.flaky = std::move(ranges);
    } else {
      Warn("VYN_VIRTUAL_FLAKY", value);
    }
  }
  if (const char* value = lookup("VYN_VIRTUAL_READ_OFFSET")) {
    std::int32_t offset = 0;
    // Values outside ±kMaxVirtualReadOffset are refused as malformed.
    if (ParseSigned(value, &offset) && offset >= -kMaxVirtualReadOffset &&
        offset <= kMaxVirtualReadOffset) {
      faults.read_offset = offset;
    } else {
      Warn("VYN_VIRTUAL_READ_OFFSET", value);
    }
  }
  if (const char* value = lookup("VYN_VIRTUAL_DELAY_MS")) {
    if (!ParseUnsigned(value, &faults.delay_ms))
      Warn("VYN_VIRTUAL_DELAY_MS", value);
  }
  if (const char* value = lookup("VYN_VIRTUAL_NEVER_COMPLETE")) {
    faults.never_complete = std::string_view(value) == "1";
  }
  if (const char* value = lookup("VYN_VIRTUAL_IMMEDIATE")) {
    faults.immediate = std::string_view(value) == "1";
  }
  if (const char* value = lookup("VYN_VIRTUAL_NO_SESSION_INFO")) {
    faults.refuse_session_formats = std::string_view(value) == "1";
  }
  if (const char* value = lookup("VYN_VIRTUAL_SPEED")) {
    if (!ParseUnsigned(value, &faults.read_speed))
      Warn("VYN_VIRTUAL_SPEED", value);
  }
  return faults;
}

}  // namespace vyn::virtual_drive
