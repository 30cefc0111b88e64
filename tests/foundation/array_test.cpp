/*
 * Checks how the untyped and typed arrays grow, shrink and copy, and how two scoped holders treat
 * what they own. The tests compare capacities after inserts and removals, count live elements
 * through a static counter shared by all instances, and null a holder's variable to see ownership
 * pass on.
 */
#include <gtest/gtest.h>

#include "foundation/KDR_Array.h"
#include "foundation/KDR_AutoArrayPtr.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TArray.h"

namespace {

// Counts constructions and destructions to show each element lives once.
struct Counted {
  // Both constructors add one and the destructor takes one away, while assignment leaves the count
  // alone. The declared copy constructor rules out an implicit move, so a moved element counts as
  // a copy.
  static int alive;
  int value;
  explicit Counted(int v = 0) : value(v) { ++alive; }
  Counted(const Counted& o) : value(o.value) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

}  // namespace

TEST(Array, GrowthByQuantumAndExactBulkInsert) {
  KDR_TArray<int> a;
  EXPECT_EQ(0u, a.DoGetCapacity());
  // Capacity rises only when the next element does not fit: the fifth takes it from 4 to 8, the
  // ninth from 8 to 12.
  uint32_t expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(uint32_t(i), a.Add(i));
    EXPECT_EQ(expected[i], a.DoGetCapacity()) << "after element " << i + 1;
  }
  KDR_TArray<int> b;
  b.Add(7, 10);  // need beats the quantum: exactly 10
  EXPECT_EQ(10u, b.DoGetCapacity());
  EXPECT_EQ(7, b[9]);
  EXPECT_EQ(7, b[KDR_ARRAY_END]);
}

TEST(Array, EndSentinelAndShrinking) {
  KDR_Array raw(sizeof(int));
  EXPECT_EQ(0u, raw.InsertSpace(KDR_ARRAY_END, 7));
  for (int i = 0; i < 7; ++i) *static_cast<int*>(raw.GetElemPtr(i)) = i;
  EXPECT_EQ(7u, raw.InsertSpace(KDR_ARRAY_END, 1));
  *static_cast<int*>(raw.GetElemPtr(KDR_ARRAY_END)) = 7;
  raw.RemoveSpace(7, 1);
  // For a removal the sentinel means the last elements: taking 2 of 7 starts at index 5, which is
  // returned.
  EXPECT_EQ(5u, raw.RemoveSpace(KDR_ARRAY_END, 2));  // elements 5 and 6
  EXPECT_EQ(5u, raw.DoGetSize());
  EXPECT_EQ(4, *static_cast<int*>(raw.GetElemPtr(KDR_ARRAY_END)));
  uint32_t capacity = raw.DoGetCapacity();
  raw.RemoveSpace(0, 1);  // below the quantum: keeps the capacity
  EXPECT_EQ(capacity, raw.DoGetCapacity());
  EXPECT_EQ(1, *static_cast<int*>(raw.GetElemPtr(0)));

  KDR_TArray<int> big;
  for (int i = 0; i < 10; ++i) big.Add(i);
  big.RemoveAt(2, 4);  // a quantum or more: exact reallocation
  // Indexes 2 to 5 are gone, so the value 6 moves down to index 2 and capacity falls from 12 to 6.
  EXPECT_EQ(6u, big.DoGetCapacity());
  EXPECT_EQ(6, big[2]);
  big.RemoveAt(0, 6);
  EXPECT_EQ(0u, big.DoGetCapacity());
}

TEST(Array, AssignmentCopiesCapacitySizeAndElements) {
  KDR_Array src(sizeof(int), 3);
  for (int i = 0; i < 3; ++i) *static_cast<int*>(src.GetElemPtr(i)) = i + 10;
  KDR_Array dst(sizeof(int));
  dst = src;
  EXPECT_EQ(3u, dst.DoGetCapacity());
  EXPECT_EQ(3u, dst.DoGetSize());
  EXPECT_EQ(12, *static_cast<int*>(dst.GetElemPtr(2)));
  dst = dst;
  EXPECT_EQ(12, *static_cast<int*>(dst.GetElemPtr(2)));
}

TEST(Array, TypedElementsLiveExactlyOnce) {
  Counted::alive = 0;
  {
    KDR_TArray<Counted> a;
    a.Add(Counted(1), 3);
    a.InsertAt(1, Counted(2));
    // The temporaries die with their statements, so only elements are counted: three plus the
    // inserted one.
    EXPECT_EQ(4, Counted::alive);
    a.RemoveAt(0);
    EXPECT_EQ(3, Counted::alive);
    KDR_TArray<Counted> b(2, Counted(5));
    b = a;
    EXPECT_EQ(6, Counted::alive);
    EXPECT_EQ(2, b[0].value);
    a.Add(a[0]);  // a value that lives in the array's own buffer
    // Growing from 4 to 9 elements can replace the buffer while the argument still refers into the
    // old one.
    a.Add(a[0], 5);
    EXPECT_EQ(2, a[KDR_ARRAY_END].value);
    a.RemoveAll();
    EXPECT_EQ(3, Counted::alive);
  }
  EXPECT_EQ(0, Counted::alive);

  KDR_TArray<KDR_String> strings;
  for (int i = 0; i < 6; ++i) strings.Add(KDR_String("s") + KDR_String(i % 2 ? "1" : "0"));
  KDR_TArray<KDR_String> copy(strings);
  strings.RemoveAt(1, 4);
  EXPECT_EQ("s0", strings[0]);
  EXPECT_EQ("s1", strings[1]);
  EXPECT_EQ("s1", copy[5]);
}

TEST(AutoHolders, ListIsDestroyedUnlessHandedOn) {
  BK_LIST list = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&list, 4, 4, 0, nullptr, nullptr));
  {
    KDR_AutoList holder(list);
  }
  EXPECT_EQ(nullptr, list);

  BK_LIST kept = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&kept, 4, 0, 0, nullptr, nullptr));
  BK_LIST handed = kept;
  {
    KDR_AutoList holder(kept);
    // The holder refers to this variable itself; finding null at scope end, it leaves the list
    // alive for the caller to destroy.
    kept = nullptr;  // handed elsewhere
  }
  EXPECT_EQ(0u, BK_ListDestroy(&handed));

  KDR_AutoArrayPtr<int> p(3);
  p[2] = 9;
  EXPECT_EQ(9, p.GetPtr()[2]);
  p = new int[2];
  p = nullptr;
  EXPECT_EQ(nullptr, p.GetPtr());
}
