// The sanitizer options of this test program. The X resource manager
// compares quark names with memcmp over the longer name's length and stops
// at the first difference; ASan's strict memcmp check would report the
// bytes past a shorter name that memcmp never reads. Xt keeps every parsed
// translation table, the converted resources of each display and its
// caches for the life of the process, and offers no way to free them; they
// are not leaks of the code under test.
extern "C" const char* __asan_default_options() { return "strict_memcmp=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libXm.so\n"
         "leak:libXt.so\n"
         "leak:libX11.so\n";
}
