#include "tools/vynrip/disc_numbers.h"

#include "platform/com/com_ptr.h"

namespace vyn::rip {
namespace {

constexpr LONG kLeadOutTrackNumber = 0xAA;

}  // namespace

std::vector<int> DiscTrackNumbers(IDrive* drive, long count) {
  std::vector<int> numbers;
  ComPtr<IDiscLayout> layout;  // stays null when the control lacks it
  (void)drive->QueryInterface(IDiscLayout::kIid, layout.ReceiveVoid());
  for (long position = 1; position <= count; ++position) {
    LONG number = 0;
    // Entries run in Tracks order; the lead-out follows the last track.
    if (!layout || FAILED(layout->EntryTrackNumber(position, &number)) || number < 1 ||
        number == kLeadOutTrackNumber) {
      number = position;
    }
    numbers.push_back(static_cast<int>(number));
  }
  return numbers;
}

std::string DescribeTrackNumbers(const std::vector<int>& numbers) {
  if (numbers.empty())
    return "no tracks";
  if (numbers.front() == 1)
    return std::to_string(numbers.size());
  return "tracks " + std::to_string(numbers.front()) + " to " + std::to_string(numbers.back());
}

}  // namespace vyn::rip
