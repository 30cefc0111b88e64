// The leak suppressions of this test program. A few XImage records that
// Xlib makes inside (the report shows no caller of ours: XCreateImage is
// reached from within the X libraries, which keep no frame pointers) are
// left at exit by the window cases; they are reported at the end of the
// process, so a shard shows them whichever of its cases met them first.
// Only that source is silenced.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:XCreateImage\n";
}
