// The sanitizer options of this test program. The X resource manager
// compares quark names with memcmp over the longer name's length and stops
// at the first difference; ASan's strict memcmp check would report the
// bytes past a shorter name that memcmp never reads. Allocations are
// traced whole (the toolkit's libraries keep no frame pointers), so that
// the suppressions below name their two sources and nothing else.
extern "C" const char* __asan_default_options() {
  return "strict_memcmp=0:fast_unwind_on_malloc=0";
}

// A selection request that timed out keeps Xt's record of it, and the
// Motif clipboard's record of its own request, for an answer that may
// still come; the cases whose owners never answer leave those few bytes
// behind at exit. They are not leaks of the code under test.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:XtGetSelectionValue\n"
         "leak:XmClipboardInquireLength\n";
}
