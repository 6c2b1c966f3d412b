#include "platform/win/system_error_text.h"

#include "platform/win/format_message.h"
#include "platform/win/last_error.h"

namespace vyn {

std::string SystemErrorText() {
  // The system's texts end in a period and a line break; those three
  // characters go.
  constexpr std::size_t kTrailer = 3;
  char buffer[1024];
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     GetLastError(), LOCALE_USER_DEFAULT, buffer, sizeof buffer, nullptr);
  if (length < kTrailer)
    return {};
  return std::string(buffer, length - kTrailer);
}

}  // namespace vyn
