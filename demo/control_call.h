// Calls on the control, made the way every handler of the demo makes them:
// the thread's stale error object is dropped first, and a failed call
// becomes a ControlError that carries the control's own text (from the
// thread's error object), or the HRESULT's name when it left none.
//
// Home thread: the GUI thread, which owns the control and its error object.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/com/hresult.h"

namespace vyn::demo {

class ControlError : public std::runtime_error {
 public:
  ControlError(HRESULT code, const std::string& text) : std::runtime_error(text), code_(code) {}
  HRESULT code() const { return code_; }

 private:
  HRESULT code_;
};

// The text for the failure `hr` of the call just made: the description of
// the thread's error object (taken, so it is cleared), else the code.
std::string TakeControlErrorText(HRESULT hr);

// Clears the thread's error object before the call: a failure without a text
// must not show an older call's text.
void ForgetControlError();

// Runs `call` (returning an HRESULT) and throws ControlError when it fails.
template <class Call>
void Checked(Call&& call) {
  ForgetControlError();
  const HRESULT hr = std::forward<Call>(call)();
  if (FAILED(hr))
    throw ControlError(hr, TakeControlErrorText(hr));
}

}  // namespace vyn::demo
