// The program's one handler for failures: a handler that throws (a failing
// control call throws ControlError with the control's text) ends there,
// and the failure is reported here, in a message box and on stderr; the
// form stays usable. Qt lets no exception pass through its event
// dispatch, so every handler is entered through Reported().
//
// Home thread: the GUI thread.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vyn::demo {

// The caption of the program's own message boxes.
inline constexpr char16_t kProgramCaption[] = u"TarnwellDemo";

// Shows `text` in an error box and writes it to stderr.
void ReportFailure(const std::string& text);

// Runs `handler`; an exception it throws is reported and goes no further.
template <class Handler>
void Reported(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& failure) {
    ReportFailure(failure.what());
  }
}

}  // namespace vyn::demo
