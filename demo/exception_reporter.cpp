/*
 * Writes a failure to stderr, flushed before the modal box appears, then shows it as UTF-16 text
 * in an error box.
 */
#include "demo/exception_reporter.h"

#include <cstdio>

#include "platform/text/code_page.h"
#include "platform/win/messaging/message_box.h"

namespace vyn::demo {

void ReportFailure(const std::string& text) {
  std::fprintf(stderr, "TarnwellDemo: %s\n", text.c_str());
  std::fflush(stderr);
  const std::u16string wide = Utf8ToWide(text);
  MessageBoxW(nullptr, wide.c_str(), kProgramCaption, MB_OK | MB_ICONERROR);
}

}  // namespace vyn::demo
