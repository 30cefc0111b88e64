// The heap's live bytes and their peak while counting is on, for the
// benchmarks that report what a read holds at its peak (bytes of every live
// block by malloc_usable_size). Include it in one file of a program only:
// it defines the program's malloc, calloc, realloc and free.
#ifndef QV_BENCH_BENCH_HEAP_H
#define QV_BENCH_BENCH_HEAP_H

#include <malloc.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}
namespace {
bool g_counting = false;
long long g_live = 0, g_peak = 0;
inline void Took(void* p) {
  if (g_counting && p != nullptr) {
    g_live += static_cast<long long>(malloc_usable_size(p));
    if (g_live > g_peak) g_peak = g_live;
  }
}
inline void Gave(void* p) {
  if (g_counting && p != nullptr) g_live -= static_cast<long long>(malloc_usable_size(p));
}
}  // namespace
extern "C" {
void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  Took(p);
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  Took(p);
  return p;
}
void* realloc(void* old, size_t n) {
  Gave(old);
  void* p = __libc_realloc(old, n);
  Took(p != nullptr ? p : (n != 0 ? old : nullptr));
  return p;
}
void free(void* p) {
  Gave(p);
  __libc_free(p);
}
}

#endif
