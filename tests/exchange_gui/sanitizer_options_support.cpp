// The sanitizer options of this test program. The X resource manager
// compares quark names with memcmp over the longer name's length and stops
// at the first difference; ASan's strict memcmp check would report the
// bytes past a shorter name that memcmp never reads.
extern "C" const char* __asan_default_options() { return "strict_memcmp=0"; }
