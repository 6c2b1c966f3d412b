// The CDDB selection as sequences of lookups, disc changes and SetActive
// calls, each followed by what the records, the tags and the file names get.
#include "cddb/cddb_selection.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vyn {
namespace {

using Finished = CddbSelection::Finished;

enum class Op { kBegin, kFinish, kFinishUnread, kDiscChange, kSetActive };

// One call. `lookup` names a lookup by letter: Begin hands out its ticket,
// the others use it. Finish delivers `n` matches whose entry texts are
// "<letter><index>\n"; FinishUnread delivers them without a read entry.
// SetActive selects match `n`.
struct Step {
  Op op;
  char lookup = 0;
  std::size_t n = 0;
  Finished finished = Finished::kInstalled;  // Finish's expected outcome
  bool accepted = true;                      // SetActive's expected outcome
};

Step Begin(char lookup) {
  return {Op::kBegin, lookup};
}
Step Finish(char lookup, std::size_t n, Finished finished = Finished::kInstalled) {
  return {Op::kFinish, lookup, n, finished};
}
Step FinishUnread(char lookup, std::size_t n) {
  return {Op::kFinishUnread, lookup, n};
}
Step DiscChange() {
  return {Op::kDiscChange};
}
Step SetActive(char lookup, std::size_t index, bool accepted = true) {
  return {Op::kSetActive, lookup, index, Finished::kInstalled, accepted};
}

std::u16string Text(char lookup, std::size_t index) {
  return std::u16string{static_cast<char16_t>(lookup), static_cast<char16_t>(u'0' + index), u'\n'};
}

std::vector<CddbMatch> Matches(char lookup, std::size_t count) {
  std::vector<CddbMatch> matches;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string title = std::string("Artist ") + lookup + " / Album " + std::to_string(i);
    matches.push_back(CddbMatch{"rock", "7a0b4c0d", title, Text(lookup, i)});
  }
  return matches;
}

// What a record of lookup `lookup` at `index` reads; none when it is cut off.
struct RecordRead {
  char lookup;
  std::size_t index;
  std::optional<std::u16string> text;
};

constexpr std::nullopt_t kNone = std::nullopt;

struct Expected {
  std::optional<std::size_t> active;        // ActiveIndex
  std::optional<std::u16string> tags;       // ActiveRecordText
  std::optional<std::u16string> file_name;  // FilenameRecordText
  std::vector<RecordRead> records;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  Expected expected;
};

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  CddbSelection selection;
  std::map<char, CddbSelection::Lookup> tickets;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (step.op) {
      case Op::kBegin:
        tickets[step.lookup] = selection.BeginLookup();
        break;
      case Op::kFinish:
      case Op::kFinishUnread:
        EXPECT_EQ(selection.FinishLookup(tickets.at(step.lookup), Matches(step.lookup, step.n),
                                         step.op == Op::kFinish),
                  step.finished);
        break;
      case Op::kDiscChange:
        selection.DiscChanged();
        break;
      case Op::kSetActive:
        EXPECT_EQ(selection.SetActive(tickets.at(step.lookup).serial, step.n), step.accepted);
        break;
    }
  }
  EXPECT_EQ(selection.ActiveIndex(), c.expected.active);
  EXPECT_EQ(selection.ActiveRecordText(), c.expected.tags);
  EXPECT_EQ(selection.FilenameRecordText(), c.expected.file_name);
  for (const RecordRead& read : c.expected.records) {
    SCOPED_TRACE(std::string("record ") + read.lookup + std::to_string(read.index));
    EXPECT_EQ(selection.RecordField(tickets.at(read.lookup).serial, read.index,
                                    CddbSelection::Field::kRawText),
              read.text);
  }
}

// Catches tags or file names made from the wrong match (or from none), a
// selection that survives what should reset it, and a record that reads or
// selects in a list that is no longer its own.
TEST(CddbSelectionTest, Sequences) {
  const Case kCases[] = {
      {"nothing loaded", {}, {kNone, kNone, kNone, {}}},
      {"a load selects the first match",
       {Begin('A'), Finish('A', 3)},
       {0, Text('A', 0), Text('A', 0), {{'A', 0, Text('A', 0)}, {'A', 2, Text('A', 2)}}}},
      {"SetActive moves tags and file names",
       {Begin('A'), Finish('A', 3), SetActive('A', 2)},
       {2, Text('A', 2), Text('A', 2), {}}},
      {"SetActive past the list is taken but selects nothing",
       {Begin('A'), Finish('A', 2), SetActive('A', 5)},
       {kNone, kNone, kNone, {{'A', 5, u""}}}},
      {"a failed query leaves no matches",
       {Begin('A'), FinishUnread('A', 0)},
       {kNone, kNone, kNone, {}}},
      {"matches without a read entry name files but give no tags",
       {Begin('A'), FinishUnread('A', 2)},
       {kNone, kNone, Text('A', 0), {}}},
      {"a disc change keeps the matches for file names only",
       {Begin('A'), Finish('A', 3), SetActive('A', 2), DiscChange()},
       {kNone, kNone, Text('A', 0), {{'A', 1, Text('A', 1)}}}},
      {"SetActive after a disc change still names files, tags stay off",
       {Begin('A'), Finish('A', 3), DiscChange(), SetActive('A', 1)},
       {kNone, kNone, Text('A', 1), {}}},
      {"a new load selects its first match again",
       {Begin('A'), Finish('A', 3), SetActive('A', 2), Begin('B'), Finish('B', 2)},
       {0, Text('B', 0), Text('B', 0), {{'A', 0, kNone}, {'B', 1, Text('B', 1)}}}},
      {"a begun lookup empties the list and cuts off the old records",
       {Begin('A'), Finish('A', 3), Begin('B'), SetActive('A', 1, false)},
       {kNone, kNone, kNone, {{'A', 0, kNone}, {'B', 0, u""}}}},
      {"a stale record selects nothing",
       {Begin('A'), Finish('A', 3), Begin('B'), Finish('B', 3), SetActive('A', 2, false)},
       {0, Text('B', 0), Text('B', 0), {}}},
      {"a later lookup wins over an earlier one finishing after it",
       {Begin('A'), Begin('B'), Finish('B', 2), Finish('A', 3, Finished::kSuperseded)},
       {0, Text('B', 0), Text('B', 0), {{'A', 0, kNone}, {'B', 1, Text('B', 1)}}}},
      {"an earlier lookup finishing first changes nothing",
       {Begin('A'), Begin('B'), Finish('A', 3, Finished::kSuperseded)},
       {kNone, kNone, kNone, {}}},
      {"a disc change during a lookup keeps its matches, not its selection",
       {Begin('A'), DiscChange(), Finish('A', 2, Finished::kDiscChanged)},
       {kNone, kNone, Text('A', 0), {{'A', 1, Text('A', 1)}}}},
      {"a lookup begun after a disc change loads normally",
       {Begin('A'), Finish('A', 2), DiscChange(), Begin('B'), Finish('B', 2)},
       {0, Text('B', 0), Text('B', 0), {}}},
  };
  for (const Case& c : kCases)
    RunCase(c);
}

// Catches a description that is not the match's title, read as
// Windows-1252.
TEST(CddbSelectionTest, RecordTitleIsTheMatchTitle) {
  CddbSelection selection;
  const auto lookup = selection.BeginLookup();
  std::vector<CddbMatch> matches = {{"rock", "7a0b4c0d", "Bj\xf6rk / Homogenic", u"DTITLE=x\n"}};
  ASSERT_EQ(selection.FinishLookup(lookup, matches, true), Finished::kInstalled);
  EXPECT_EQ(selection.RecordField(lookup.serial, 0, CddbSelection::Field::kTitle),
            u"Bj\u00f6rk / Homogenic");
}

}  // namespace
}  // namespace vyn
