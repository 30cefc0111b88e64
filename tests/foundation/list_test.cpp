/*
 * Exercises the list-based containers: the map and set, which report failures by throwing, and
 * KDR_LinkedList, which returns codes. For the throwing ones, ThrownCode runs a small scenario and
 * hands back the recorded service code, and s_line then tells which operation failed. That state
 * is static and overwritten by the next failure, so it has to be checked straight after the call
 * that set it. The cases concentrate on duplicates, missing keys, deletion during iteration and
 * errors that persist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_LinkedList.h"
#include "foundation/KDR_TSimpleMap.h"
#include "foundation/KDR_TSimpleSet.h"

namespace {

// A value wider than the 4-byte key; giving each Rec a different a shows which of two adds under
// one key survived.
struct Rec {
  uint32_t a;
  uint32_t b;
};

// Returns 0 if nothing was thrown. The kind must be 1003, since only service failures are expected
// to carry a code.
uint32_t ThrownCode(void (*f)()) {
  try {
    f();
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    return KDR_Except::s_code;
  }
  return 0;
}

// Descending order: comparing 1 with 3 gives 1, so 3 sorts first. It ignores the size argument and
// reads exactly four bytes, so it suits only 4-byte keys; memcpy avoids assuming they are aligned.
int ReverseCompare(const void* a, const void* b, uint32_t) {
  uint32_t x, y;
  memcpy(&x, a, 4);
  memcpy(&y, b, 4);
  return x < y ? 1 : x > y ? -1 : 0;
}

}  // namespace

TEST(Map, UniqueAndNonUniqueKeys) {
  EXPECT_EQ(0x15001u, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, Rec> m;
              m.Add(1, Rec{1, 1});
              m.Add(1, Rec{2, 2});
            }));
  EXPECT_STREQ("KDR_List", KDR_Except::s_file);
  EXPECT_EQ(250, KDR_Except::s_line);

  KDR_TSimpleMap<uint32_t, Rec> unique;
  unique.Add(1, Rec{1, 1});
  // The throw is swallowed on purpose: what matters is that the rejected add left the first value
  // in place.
  try {
    unique.Add(1, Rec{2, 2});
  } catch (int) {
  }
  EXPECT_EQ(1u, unique.GetValueAt(1).a);

  // With false, a repeated key is dropped silently instead of throwing; the first value still wins
  // and the size stays 1.
  KDR_TSimpleMap<uint32_t, Rec> loose(false);
  loose.Add(1, Rec{1, 1});
  loose.Add(1, Rec{2, 2});
  EXPECT_EQ(1u, loose.GetSize());
  EXPECT_EQ(1u, loose.GetValueAt(1).a);
}

TEST(Map, MissingKeysAndLookups) {
  EXPECT_EQ(0x15090u, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, uint32_t> m;
              m.GetValueAt(5);
            }));
  // Get and Delete give the same code for a missing key, so the line, 90 against 270, is what
  // tells them apart.
  EXPECT_EQ(90, KDR_Except::s_line);
  EXPECT_EQ(0x15090u, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, uint32_t> m;
              m.Delete(5);
            }));
  EXPECT_EQ(270, KDR_Except::s_line);

  KDR_TSimpleMap<uint32_t, uint32_t> m;
  EXPECT_FALSE(m.Contains(5));
  m.Add(5, 50);
  m[5] = 55;
  EXPECT_EQ(55u, uint32_t(m[5]));
  EXPECT_TRUE(m.Contains(5));
}

TEST(Map, IterationAndDeletingDuringIt) {
  KDR_TSimpleMap<uint32_t, uint32_t> m;
  uint32_t k, v;
  EXPECT_TRUE(m.Eol());
  EXPECT_FALSE(m.IterStart(k, v));
  EXPECT_TRUE(m.Eol());
  for (uint32_t i = 1; i <= 4; ++i) m.AddTail(i, i * 10);

  // Delete every element in one pass: each is visited exactly once.
  std::vector<uint32_t> visited;
  for (bool more = m.IterStart(k, v); more; more = m.IterContinue(k, v)) {
    visited.push_back(k);
    m.IterDelete();
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4}), visited);
  EXPECT_EQ(0u, m.GetSize());
  EXPECT_TRUE(m.Eol());

  for (uint32_t i = 1; i <= 3; ++i) m.AddTail(i, i);
  ASSERT_TRUE(m.IterStart(k, v));
  m.IterDelete();  // the first element: next step yields the new first
  ASSERT_TRUE(m.IterContinue(k, v));
  EXPECT_EQ(2u, k);
  ASSERT_TRUE(m.IterContinue(k, v));
  EXPECT_FALSE(m.IterContinue(k, v));
  // Key 1 was deleted above, so starting again yields 2.
  ASSERT_TRUE(m.IterContinue(k, v));  // after the end: starts again
  EXPECT_EQ(2u, k);
}

// After one IterDelete there is no current element to delete until the iteration steps on. The
// code depends on where the first delete happened: 0x1507D past the head, 0x15020 at the head.
TEST(Map, TwoDeletesInARowThrow) {
  EXPECT_EQ(0x1507Du, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, uint32_t> m;
              m.AddTail(1, 1);
              m.AddTail(2, 2);
              uint32_t k, v;
              m.IterStart(k, v);
              m.IterContinue(k, v);
              m.IterDelete();
              m.IterDelete();
            }));
  EXPECT_EQ(0x15020u, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, uint32_t> m;
              m.AddTail(1, 1);
              m.AddTail(2, 2);
              uint32_t k, v;
              m.IterStart(k, v);
              m.IterDelete();
              m.IterDelete();
            }));
  EXPECT_EQ(320, KDR_Except::s_line);
}

TEST(Map, MergeCopyAndCompareFunctions) {
  KDR_TSimpleMap<uint32_t, uint32_t> a, empty;
  a.Add(1, 1);
  a.Merge(empty);
  EXPECT_EQ(1u, a.GetSize());
  KDR_TSimpleMap<uint32_t, uint32_t> b(a);
  // Add puts new elements in front while AddTail appends, which is why the merge below meets key 2
  // before the duplicate 1.
  b.Add(2, 2);
  // b is {2, 1}: the merge adds 2, stops at the duplicate 1, keeps 2.
  try {
    a.Merge(b);
    ADD_FAILURE() << "merge of a duplicate did not throw";
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    EXPECT_EQ(0x15001u, KDR_Except::s_code);
  }
  // A failed merge is not rolled back: elements copied before the throw remain.
  EXPECT_EQ(2u, a.GetSize());
  EXPECT_TRUE(a.Contains(2));
  // Both maps are empty, so the failure comes from their differing compare functions and not from
  // any element.
  EXPECT_EQ(0x15061u, ThrownCode([] {
              KDR_TSimpleMap<uint32_t, uint32_t> x;
              KDR_TSimpleMap<uint32_t, uint32_t> y(true, ReverseCompare, nullptr);
              x.Merge(y);
            }));

  // An adopted list takes the given compare functions when asked.
  BK_LIST raw = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&raw, 4, 4, BK_LIST_NODUPS, nullptr, nullptr));
  // The list was created without compare functions; passing true installs ReverseCompare on it.
  // The test does not destroy raw itself after this.
  KDR_TSimpleMap<uint32_t, uint32_t> adopted(raw, true, ReverseCompare, nullptr);
  adopted.Add(1, 1);
  adopted.Add(3, 3);
  adopted.AddTail(2, 2);
  // Null arguments make the sort use the installed functions. The order goes from 3, 1, 2 to 3, 2,
  // 1, whereas ascending order would put 1 first.
  adopted.QuickSort(nullptr, nullptr);
  uint32_t k, v;
  ASSERT_TRUE(adopted.IterStart(k, v));
  EXPECT_EQ(3u, k);  // sorted with the installed reverse order

  EXPECT_STREQ("A.01.06", KDR_List::CheckLibraryVersion());
  EXPECT_STREQ("A.01.06", KDR_List::CheckLibraryVersion());
}

TEST(Set, KeysOnly) {
  KDR_TSimpleSet<uint32_t> s;
  s.Add(4);
  s.Add(2);
  EXPECT_TRUE(s.Contains(4));
  EXPECT_FALSE(s.Contains(3));
  EXPECT_EQ(0x15001u, ThrownCode([] {
              KDR_TSimpleSet<uint32_t> t;
              t.Add(1);
              t.Add(1);
            }));
  s.Delete(4);
  EXPECT_EQ(1u, s.GetSize());
  uint32_t k;
  ASSERT_TRUE(s.IterStart(k));
  EXPECT_EQ(2u, k);
}

// Here errors come back as return codes, 0 meaning success. A failed assignment has no return code
// of its own, so the object keeps the error and later calls report it.
TEST(LinkedList, CodesAndStickyError) {
  KDR_LinkedList list;
  ASSERT_EQ(0u, list.Create(4, 4, 0, nullptr, nullptr));
  uint32_t id, data;
  EXPECT_EQ(0x15020u, list.GetFirst(&id, &data));
  uint32_t one = 1, ten = 10;
  EXPECT_EQ(0u, list.AddTail(&one, &ten));
  EXPECT_EQ(0u, list.Get(&one, &data));
  EXPECT_EQ(10u, data);

  KDR_LinkedList nothing;  // no list: copying it fails
  KDR_LinkedList broken;
  broken = nothing;
  uint32_t sticky = broken.Add(&one, &ten);
  EXPECT_NE(0u, sticky);
  EXPECT_EQ(sticky, broken.GetFirst(&id, &data));
  // Create itself succeeds, yet it does not clear the stored error, so the next Add still returns
  // it.
  EXPECT_EQ(0u, broken.Create(4, 4, 0, nullptr, nullptr));
  EXPECT_EQ(sticky, broken.Add(&one, &ten));  // stays until destroyed
}
