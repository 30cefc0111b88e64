// The sanitizer options of this test program. Motif makes a default render
// table for each display it meets (through XmFontListAppendEntry) and keeps
// no reference to part of it; a second display connection (the tests that
// open one of the program's class with its built-in resource table) leaves
// those few bytes behind. They are not leaks of the code under test, and
// only that one source is silenced.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:XmFontListAppendEntry\n";
}
