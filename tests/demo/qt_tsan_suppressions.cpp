// ThreadSanitizer suppressions for Qt's own internals, built into the demo
// tests when they run under ThreadSanitizer. Debian's Qt is not built with
// the sanitizer, so the atomics with which Qt's thread pool hands work
// between its threads are invisible to it: the raster painter splits large
// image draws (the style's frames) into tasks on the pool, and each task's
// memory, made on the GUI thread and freed on a pooled thread, looks like a
// race. Qt Test's watchdog thread waits on a condition variable the test
// thread destroys once the watchdog has joined, unseen for the same reason.
// A report shows uninstrumented code only at the access it made itself, so
// these entries match only accesses made inside Qt's libraries (Qt's
// painting is not symbolised, so it is named by its library); races in our
// code, and between the control's threads and the GUI thread, are still
// reported.
#if defined(__SANITIZE_THREAD__)

extern "C" const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so.6\n"
         "race:libQt6Gui.so.6\n"
         "race:libQt6Test.so.6\n";
}

#endif
