// A peer whose lengths promise more than it sends: the client's memory must
// follow the bytes that arrive, not the lengths the peer claims.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/transport/transaction.h"
#include "tests/lib/transport/transport_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_HAVE_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HAVE_MALLOC_HOOKS 1
#endif
#endif

#ifdef QV_HAVE_MALLOC_HOOKS
// The sanitizer runtime's allocation hooks (declared here: gcc ships no
// header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

#ifdef QV_HAVE_MALLOC_HOOKS
void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}
#endif

// The largest single allocation made while `body` runs.
template <typename Body>
size_t LargestAllocation(Body body) {
  g_largest = 0;
  g_watching = true;
  body();
  g_watching = false;
  return g_largest;
}

TEST(TrHostilePeer, ClaimedByteBlockLengthAllocatesOnlyWhatArrives) {
#ifndef QV_HAVE_MALLOC_HOOKS
  GTEST_SKIP() << "needs the sanitizer's allocation hooks";
#else
  static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(installed);
  PeerSetup s(Wire::kLocal);
  std::thread peer([&] {
    int fd = s.Accept();
    ASSERT_GE(fd, 0);
    RawHandshake(fd, 16384);
    Bytes request;
    ASSERT_TRUE(ReadExact(fd, &request, 12));
    // A message of almost 4 GB whose byte block claims almost all of it;
    // one block arrives, then the connection closes.
    Bytes b = Header(TRCODE_RESPONSE, 0, 0xFFFFFF00u);
    Be32(b, 0);            // result code
    Be32(b, 0xFFFFFE00u);  // byte-block length
    b.resize(12 + 16384, 0x5A);
    ASSERT_TRUE(WriteAll(fd, b));
    Bytes ack;
    ReadExact(fd, &ack, 4);
    close(fd);
  });
  TRH h = nullptr;
  ASSERT_EQ(0u, TrSysClientOpen(&h, &s.settings, nullptr));
  TR_HEADER hdr = {600, 0, 0};
  ASSERT_EQ(0u, PutTrRequest(h, &hdr));
  uint32_t api = 1, length = 7;
  void* block = nullptr;
  uint32_t rc = 0;
  size_t largest = LargestAllocation([&] {
    rc = GetTrResponseVarg(h, &hdr, TR_S_APICODE, &api, 5u, &block, &length, 0u);
  });
  peer.join();
  EXPECT_EQ(0x11910u, rc);  // end of file, not out of memory
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(0u, length);
  EXPECT_LT(largest, 1u << 20) << "allocated for the claimed length";
  TrSysClientClose(&h);
#endif
}

}  // namespace
