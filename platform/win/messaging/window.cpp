/*
 * Implements window creation, destruction and attribute access on top of WindowObject.
 * CreateWindowExW looks up the registered class, creates the object and calls its procedure with
 * WM_NCCREATE and then WM_CREATE on the calling thread. A refusal unwinds creation: after
 * WM_NCCREATE it tears down directly, after WM_CREATE it goes through DestroyWindow. Destruction
 * is allowed only on the owner thread: WM_DESTROY, then WM_NCDESTROY, then the owner queue drops
 * everything queued for the window, and the handle is forgotten. Attribute functions look the
 * handle up on each call and read or write atomic fields.
 */
#include "platform/win/messaging/window.h"

#include <unistd.h>

#include <algorithm>

#include "platform/win/last_error.h"
#include "platform/win/messaging/message_queue.h"
#include "platform/win/messaging/window_object.h"
#include "platform/win/sync/thread.h"

namespace {

std::shared_ptr<vyn::WindowObject> FindOrFail(HWND hwnd) {
  auto window = vyn::WindowObject::Find(hwnd);
  if (!window)
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

// Only these three indexes map to stored atomics. GWLP_WNDPROC and GWLP_HINSTANCE are handled by
// the callers, and any other index gets ERROR_INVALID_PARAMETER.
std::atomic<LONG_PTR>* Field(vyn::WindowObject& window, int index) {
  switch (index) {
    case GWLP_USERDATA:
      return &window.user_data;
    case GWL_STYLE:
      return &window.style;
    case GWL_EXSTYLE:
      return &window.ex_style;
    default:
      return nullptr;
  }
}

}  // namespace

HWND CreateWindowExW(DWORD ex_style,
                     const WCHAR* class_name,
                     const WCHAR* title,
                     DWORD style,
                     int x,
                     int y,
                     int width,
                     int height,
                     HWND parent,
                     HMENU menu,
                     HINSTANCE instance,
                     void* param) {
  std::optional<vyn::WindowClass> window_class = vyn::FindWindowClass(class_name);
  if (!window_class) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  vyn::WindowObject::Params params;
  params.proc = window_class->proc;
  params.class_name = window_class->name;
  params.title = title ? std::u16string(title) : std::u16string();
  params.style = style;
  params.ex_style = ex_style;
  params.parent = parent;
  params.instance = instance;
  // The object and its handle exist before any message, so the procedure receives its hwnd already
  // in WM_NCCREATE.
  auto window = vyn::WindowObject::Create(std::move(params));
  HWND hwnd = window->hwnd();

  // Initialized in CREATESTRUCTW member order, so the values appear reversed from the arguments:
  // param first, then height, width, y, x.
  CREATESTRUCTW create{param,
                       instance,
                       menu,
                       parent,
                       height,
                       width,
                       y,
                       x,
                       static_cast<LONG>(style),
                       title,
                       window_class->name.c_str(),
                       ex_style};
  // A refusal from WM_NCCREATE still gets WM_NCDESTROY but never WM_DESTROY, and the window is
  // torn down here rather than through DestroyWindow.
  if (window->Call(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    window->Call(WM_NCDESTROY, 0, 0);
    window->owner()->DiscardWindow(window);
    vyn::WindowObject::Forget(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A -1 from WM_CREATE goes through DestroyWindow, so the procedure receives WM_DESTROY and
  // WM_NCDESTROY.
  if (window->Call(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  auto window = FindOrFail(hwnd);
  if (!window)
    return FALSE;
  if (window->owner_thread() != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Stops a DestroyWindow called from inside the procedure's destroy handling from repeating the
  // messages; it reports success.
  if (window->destroying)
    return TRUE;
  window->destroying = true;
  window->Call(WM_DESTROY, 0, 0);
  window->Call(WM_NCDESTROY, 0, 0);
  // Runs after both procedure calls, so messages and timers the procedure queued for itself during
  // destruction are dropped too.
  window->owner()->DiscardWindow(window);
  vyn::WindowObject::Forget(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return vyn::WindowObject::Find(hwnd) ? TRUE : FALSE;
}

LRESULT DefWindowProcW(HWND, UINT message, WPARAM, LPARAM) {
  // Returning TRUE for WM_NCCREATE lets windows that defer to this function be created.
  return message == WM_NCCREATE ? TRUE : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  auto window = FindOrFail(hwnd);
  if (!window)
    return 0;
  if (index == GWLP_WNDPROC)
    return reinterpret_cast<LONG_PTR>(window->proc.load());
  if (index == GWLP_HINSTANCE)
    return reinterpret_cast<LONG_PTR>(window->instance());
  std::atomic<LONG_PTR>* field = Field(*window, index);
  if (!field) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return field->load();
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto window = FindOrFail(hwnd);
  if (!window)
    return 0;
  if (index == GWLP_WNDPROC) {
    // Returns the previous procedure; later calls through the window use the new one.
    return reinterpret_cast<LONG_PTR>(window->proc.exchange(reinterpret_cast<WNDPROC>(value)));
  }
  std::atomic<LONG_PTR>* field = Field(*window, index);
  if (!field) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return field->exchange(value);
}

int GetWindowTextW(HWND hwnd, WCHAR* buffer, int buffer_chars) {
  auto window = FindOrFail(hwnd);
  if (!window || !buffer || buffer_chars <= 0)
    return 0;
  std::u16string title = window->title();
  // One slot is kept for the terminator: a 5-character title with buffer_chars 4 copies 3 and
  // returns 3, and buffer_chars 1 yields an empty string.
  auto count = std::min<std::size_t>(title.size(), static_cast<std::size_t>(buffer_chars - 1));
  std::copy_n(title.data(), count, buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

BOOL SetWindowTextW(HWND hwnd, const WCHAR* text) {
  auto window = FindOrFail(hwnd);
  if (!window)
    return FALSE;
  window->set_title(text ? std::u16string(text) : std::u16string());
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
  auto window = FindOrFail(hwnd);
  if (!window)
    return 0;
  if (process_id)
    *process_id = static_cast<DWORD>(::getpid());
  return window->owner_thread();
}
