// Taking the calling thread's error object after an automation call
// failed, as a host does, to check the text and source it carries.
//
// The error object belongs to the thread that made the failing call: take
// it on that thread.
#pragma once

#include <string>

#include "platform/com/guid.h"

namespace vyn::testing {

struct TakenError {
  bool present = false;  // whether the thread had an error object at all
  std::u16string description;
  std::u16string source;
  bool has_source = false;  // the source string is not null
  GUID guid{};
};

// Takes (and so clears) the calling thread's error object; a TakenError
// that is not `present`, with empty texts, when there is none.
TakenError TakeError();

}  // namespace vyn::testing
