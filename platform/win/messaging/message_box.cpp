/*
 * Keeps the process-wide provider behind a mutex and builds MessageBoxW and MessageBoxA on top of
 * it. Each call takes its own reference to the current provider, fills in defaults for null texts,
 * and falls back to the default button when no provider is installed. Buttons maps the low four
 * type bits to the box's answers, and both DefaultAnswer and IsAnswerOf rely on it.
 */
#include "platform/win/messaging/message_box.h"

#include <mutex>
#include <span>

#include "platform/text/code_page.h"

namespace vyn {
namespace {

std::span<const int> Buttons(UINT type) {
  static constexpr int kOk[] = {IDOK};
  static constexpr int kOkCancel[] = {IDOK, IDCANCEL};
  static constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
  static constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
  static constexpr int kYesNo[] = {IDYES, IDNO};
  static constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};
  static constexpr int kCancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  // Button codes with no case here, 0x7 to 0xF as well as MB_OK, give an OK-only box.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return kOkCancel;
    case MB_ABORTRETRYIGNORE:
      return kAbortRetryIgnore;
    case MB_YESNOCANCEL:
      return kYesNoCancel;
    case MB_YESNO:
      return kYesNo;
    case MB_RETRYCANCEL:
      return kRetryCancel;
    case MB_CANCELTRYCONTINUE:
      return kCancelTryContinue;
    default:
      return kOk;
  }
}

std::mutex g_provider_mutex;
std::shared_ptr<MessageBoxProvider> g_provider;  // guarded by g_provider_mutex

std::shared_ptr<MessageBoxProvider> CurrentProvider() {
  std::lock_guard lock(g_provider_mutex);
  return g_provider;
}

}  // namespace

int DefaultAnswer(UINT type) {
  std::span<const int> buttons = Buttons(type);
  // MB_YESNOCANCEL | MB_DEFBUTTON2 (0x103) gives index 1, so IDNO. MB_YESNO | MB_DEFBUTTON3 gives
  // index 2, past the two buttons, so it falls back to IDYES.
  std::size_t index = (type & MB_DEFMASK) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

bool IsAnswerOf(UINT type, int answer) {
  for (int button : Buttons(type)) {
    if (button == answer)
      return true;
  }
  return false;
}

std::shared_ptr<MessageBoxProvider> SetMessageBoxProvider(
    std::shared_ptr<MessageBoxProvider> provider) {
  std::lock_guard lock(g_provider_mutex);
  // The old provider is swapped out under the lock and returned, so its last release, if any,
  // happens outside the lock.
  std::swap(provider, g_provider);
  return provider;
}

}  // namespace vyn

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  // Held for the whole question, so replacing the provider meanwhile
  // cannot destroy it under the open box.
  std::shared_ptr<vyn::MessageBoxProvider> provider = vyn::CurrentProvider();
  if (!provider)
    return vyn::DefaultAnswer(type);
  // A null text becomes empty and a null caption becomes "Error".
  vyn::MessageBoxRequest request{owner, text ? text : u"", caption ? caption : u"Error", type};
  return provider->Show(request);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  std::u16string wide_text = vyn::AnsiToWide(text ? text : "");
  // A null caption stays null when passed on, so MessageBoxW supplies "Error"; an empty caption
  // stays empty.
  std::u16string wide_caption = caption ? vyn::AnsiToWide(caption) : u"";
  return MessageBoxW(owner, wide_text.c_str(), caption ? wide_caption.c_str() : nullptr, type);
}
