// Sanitizer settings of the UI test program.

// Xrm keeps resource names of permanent strings (the widget set's string
// literals) by pointer and compares names with memcmp over the length of
// the name looked up, reading past a shorter stored name before the first
// differing byte can stop it; only bytes up to that difference matter. The
// tool box's tab pictures, given by name at creation, meet this.
extern "C" const char* __asan_default_options() { return "strict_memcmp=0"; }
