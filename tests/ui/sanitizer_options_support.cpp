// The leak suppressions of this test program. Motif makes a default render
// table for each display it meets (through XmFontListAppendEntry) and keeps
// no reference to part of it; the colour tests that open a second display
// connection, after the shared one has met Motif, leave those few bytes
// behind at exit. They are not leaks of the code under test, and only that
// one source is silenced.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:XmFontListAppendEntry\n";
}
