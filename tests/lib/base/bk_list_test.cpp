// Keyed lists: flags, walking, finding, deleting, merging, comparing, sorting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_list.h"

namespace {

// A list of u32 ids with u32 data, destroyed at the end of the test.
struct List {
  // Starts null so that the destructor can tell a list that was never made from one it has to
  // destroy.
  BK_LIST l = nullptr;
  // Both compare functions are BK_CmpI32, so the four-byte ids and data compare as numbers. The
  // check is an EXPECT because a constructor cannot hold an ASSERT, which returns from its
  // function.
  explicit List(uint32_t flags, uint32_t data_size = 4) {
    EXPECT_EQ(BK_ListCreate(&l, 4, data_size, flags, BK_CmpI32, BK_CmpI32),
              0u);
  }
  ~List() {
    if (l != nullptr) BK_ListDestroy(&l);
  }
  // Passes the addresses of its own parameters, which are gone after the call; the ids read back
  // later show that the list keeps copies.
  uint32_t Add(uint32_t id, uint32_t data = 0) {
    return BK_ListAddTo(l, &id, &data);
  }
  uint32_t Last(uint32_t id, uint32_t data = 0) {
    return BK_ListAddLast(l, &id, &data);
  }
  // Walks with the list's own cursor, so a test that was standing on an element has lost its place
  // afterwards and must call BK_ListGetFirst again. Any nonzero code ends the loop, so an error
  // shows up as a list that is too short.
  std::vector<uint32_t> Ids() {
    std::vector<uint32_t> ids;
    uint32_t id;
    for (uint32_t rc = BK_ListGetFirst(l, &id, nullptr); rc == 0;
         rc = BK_ListGetNext(l, &id, nullptr))
      ids.push_back(id);
    return ids;
  }
  uint32_t Count() {
    uint32_t n = 0;
    BK_ListGetElemNum(l, &n);
    return n;
  }
};

using Ids = std::vector<uint32_t>;

TEST(BkList, AddOrderByFlags) {
  List plain(8);
  // With flag 8 alone BK_ListAddTo puts each new element in front, so 1, 2, 3 read back as 3, 2,
  // 1.
  for (uint32_t id : {1, 2, 3}) ASSERT_EQ(plain.Add(id), 0u);
  EXPECT_EQ(plain.Ids(), (Ids{3, 2, 1}));

  List appended(8);
  for (uint32_t id : {1, 2, 3}) ASSERT_EQ(appended.Last(id), 0u);
  EXPECT_EQ(appended.Ids(), (Ids{1, 2, 3}));

  List sorted(1);
  for (uint32_t id : {5, 1, 3}) ASSERT_EQ(sorted.Add(id), 0u);
  EXPECT_EQ(sorted.Ids(), (Ids{1, 3, 5}));
  // With flag 1 the order belongs to the list, so each call that names a position is refused with
  // its own code. BK_ListChangeData is refused as well, although it names no new position.
  EXPECT_EQ(sorted.Last(9), 0x15013u);
  uint32_t id = 9, data = 0;
  EXPECT_EQ(BK_ListAddAfter(sorted.l, &id, nullptr, &id, &data), 0x1500Du);
  EXPECT_EQ(BK_ListAddBefore(sorted.l, &id, nullptr, &id, &data), 0x15010u);
  EXPECT_EQ(BK_ListChangeData(sorted.l, &id, nullptr, &data), 0x15017u);
}

TEST(BkList, Duplicates) {
  struct Case {
    uint32_t flags;
    uint32_t second_add;
  } cases[] = {{4, 0x15001}, {128, 0}, {4 | 128, 0x15001}, {8, 0}};
  // Flag 4 refuses a second 7 with 0x15001, flag 128 reports success but adds nothing, and with
  // both set flag 4 wins. Flag 8 alone keeps duplicates, so its three adds count 3 where the other
  // rows count 1.
  for (const Case& c : cases) {
    List l(c.flags);
    ASSERT_EQ(l.Add(7, 1), 0u);
    EXPECT_EQ(l.Add(7, 2), c.second_add) << c.flags;
    EXPECT_EQ(l.Last(7, 3), c.second_add) << c.flags;
    EXPECT_EQ(l.Count(), (c.flags & (4 | 128)) ? 1u : 3u) << c.flags;
  }
}

TEST(BkList, ChangeCurrentChecksDuplicates) {
  for (uint32_t flags : {4u, 128u}) {
    List l(flags);
    l.Last(1, 10);
    l.Last(2, 20);
    uint32_t id, data;
    ASSERT_EQ(BK_ListGetFirst(l.l, &id, &data), 0u);
    uint32_t dup = 2, same = 1, fresh = 3, v = 99;
    // The cursor is on id 1 and the new id 2 belongs to the other element. Flag 4 reports the
    // duplicate, flag 128 returns 0, and neither changes the element.
    EXPECT_EQ(BK_ListChangeCurrent(l.l, &dup, &v),
              flags == 4 ? 0x15001u : 0u);
    EXPECT_EQ(l.Ids(), (Ids{1, 2})) << "nothing changed";
    // Ids() above moved the cursor to the end, so it has to be put back on the first element
    // before the next change.
    ASSERT_EQ(BK_ListGetFirst(l.l, &id, &data), 0u);
    EXPECT_EQ(BK_ListChangeCurrent(l.l, &same, &v), 0u) << "own id is fine";
    // The change before this one left the cursor on its element, so this call works on the same
    // one. The element also keeps its place: 1, 2 becomes 3, 2.
    EXPECT_EQ(BK_ListChangeCurrent(l.l, &fresh, &v), 0u);
    EXPECT_EQ(l.Ids(), (Ids{3, 2}));
  }
}

TEST(BkList, WalkingAndEndOfList) {
  List l(8);
  uint32_t id = 0xFFFFFFFF, data;
  // An empty list answers with the same code as a walk that has run past its end, so loops need no
  // separate test for emptiness.
  EXPECT_EQ(BK_ListGetFirst(l.l, &id, &data), 0x15020u);
  EXPECT_EQ(id, 0u) << "id output zero-filled at the end";
  EXPECT_EQ(BK_ListGetLast(l.l, &id, &data), 0x15020u);

  l.Last(1, 11);
  l.Last(2, 22);
  ASSERT_EQ(BK_ListGetFirst(l.l, &id, &data), 0u);
  EXPECT_EQ(data, 11u);
  ASSERT_EQ(BK_ListGetNext(l.l, &id, &data), 0u);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(BK_ListGetNext(l.l, &id, &data), 0x15020u);
  EXPECT_EQ(id, 0u);
  ASSERT_EQ(BK_ListGetNext(l.l, &id, &data), 0u) << "starts again";
  EXPECT_EQ(id, 1u);
  // Stepping back from the first element is an end of list too; it does not wrap to the last one.
  EXPECT_EQ(BK_ListGetPrev(l.l, &id, &data), 0x15020u);
  ASSERT_EQ(BK_ListGetLast(l.l, &id, &data), 0u);
  EXPECT_EQ(id, 2u);
  ASSERT_EQ(BK_ListGetPrev(l.l, &id, &data), 0u);
  EXPECT_EQ(id, 1u);
}

TEST(BkList, DeleteCurrentRules) {
  List l(8);
  for (uint32_t id : {1, 2, 3, 4}) l.Last(id);
  uint32_t id, v = 5;
  BK_ListGetFirst(l.l, &id, nullptr);
  BK_ListGetNext(l.l, &id, nullptr);  // on 2
  // Cleared so that the 2 expected below can only come from BK_ListGetCurrent and not from the
  // step before it.
  id = 0;
  ASSERT_EQ(BK_ListGetCurrent(l.l, &id, nullptr), 0u);
  EXPECT_EQ(id, 2u);
  ASSERT_EQ(BK_ListDeleteCurrent(l.l), 0u);
  // After the delete the cursor stands on no element. Reading, deleting and changing the current
  // element each fail with a code of their own until a walk call moves the cursor on.
  EXPECT_EQ(BK_ListGetCurrent(l.l, &id, nullptr), 0x15028u);
  EXPECT_EQ(BK_ListDeleteCurrent(l.l), 0x1507Du);
  EXPECT_EQ(BK_ListChangeCurrent(l.l, &v, &v), 0x1501Cu);
  ASSERT_EQ(BK_ListGetNext(l.l, &id, nullptr), 0u);
  EXPECT_EQ(id, 3u) << "the element after the deleted one";
  ASSERT_EQ(BK_ListGetCurrent(l.l, &id, nullptr), 0u);
  ASSERT_EQ(BK_ListGetNext(l.l, &id, nullptr), 0u);
  EXPECT_EQ(id, 4u) << "GetCurrent leaves the cursor where it is";
  EXPECT_EQ(l.Ids(), (Ids{1, 3, 4}));

  BK_ListGetFirst(l.l, &id, nullptr);
  ASSERT_EQ(BK_ListDeleteCurrent(l.l), 0u);  // the first element
  // With the first element gone there is nothing before the cursor, so these calls report 0x15020
  // instead of the codes seen after deleting in the middle. The next step then gives the new first
  // element, 3.
  EXPECT_EQ(BK_ListDeleteCurrent(l.l), 0x15020u);
  EXPECT_EQ(BK_ListChangeCurrent(l.l, &v, &v), 0x15020u);
  ASSERT_EQ(BK_ListGetNext(l.l, &id, nullptr), 0u);
  EXPECT_EQ(id, 3u);

  // Deleting every element while walking.
  List all(8);
  for (uint32_t i = 0; i < 5; ++i) all.Last(i);
  // Works because BK_ListGetNext after a delete gives the element that followed the deleted one;
  // nothing is skipped, and the emptied list ends the loop.
  for (uint32_t rc = BK_ListGetFirst(all.l, &id, nullptr); rc == 0;
       rc = BK_ListGetNext(all.l, &id, nullptr))
    ASSERT_EQ(BK_ListDeleteCurrent(all.l), 0u);
  EXPECT_EQ(all.Count(), 0u);
  EXPECT_EQ(all.Ids(), Ids{});
  EXPECT_EQ(BK_ListGetCurrent(all.l, &id, nullptr), 0x15020u);
}

TEST(BkList, FindMoveToFrontAndDeleteFrom) {
  // Flag 16 makes a successful BK_ListGet move the element it found to the front, so even a lookup
  // changes the order.
  List l(8 | 16);
  for (uint32_t id : {1, 2, 3}) l.Last(id, id * 10);
  uint32_t id = 9, data = 0;
  EXPECT_EQ(BK_ListGet(l.l, &id, &data), 0x15090u);
  id = 3;
  ASSERT_EQ(BK_ListGet(l.l, &id, &data), 0u);
  EXPECT_EQ(data, 30u);
  EXPECT_EQ(l.Ids(), (Ids{3, 1, 2}));
  // The element moved was the last one. The list must now take 2 as its end, or 9 would be linked
  // behind 3 and the order would break.
  ASSERT_EQ(l.Last(9), 0u) << "last element kept right after the move";
  EXPECT_EQ(l.Ids(), (Ids{3, 1, 2, 9}));

  List d(8);
  // Id 4 stands first, in the middle and last, so one call has to unlink at both ends as well as
  // between two elements.
  for (uint32_t i : {4, 1, 4, 2, 4}) d.Last(i, i);
  id = 4;
  EXPECT_EQ(BK_ListDeleteFrom(d.l, &id, nullptr), 0u);
  EXPECT_EQ(d.Ids(), (Ids{1, 2}));
  EXPECT_EQ(BK_ListDeleteFrom(d.l, &id, nullptr), 0x15090u);
  // The deleted elements included the last, so appending shows that the end of the list was moved
  // back to 2.
  ASSERT_EQ(d.Last(5), 0u);
  EXPECT_EQ(d.Ids(), (Ids{1, 2, 5}));
}

TEST(BkList, AddAfterBeforeAndChangeData) {
  List l(8);
  for (uint32_t id : {1, 3}) l.Last(id, id);
  uint32_t ref = 1, id = 2, d = 2, none = 42;
  ASSERT_EQ(BK_ListAddAfter(l.l, &ref, nullptr, &id, &d), 0u);
  id = 4;
  // A reference id that is not in the list is no error: BK_ListAddAfter then appends, and
  // BK_ListAddBefore further down puts the element in front. So 1, 3 grows to 1, 2, 3, then 4 goes
  // last, 0 before 1, and 5 first.
  ASSERT_EQ(BK_ListAddAfter(l.l, &none, nullptr, &id, &d), 0u);
  id = 0;
  ASSERT_EQ(BK_ListAddBefore(l.l, &ref, nullptr, &id, &d), 0u);
  id = 5;
  ASSERT_EQ(BK_ListAddBefore(l.l, &none, nullptr, &id, &d), 0u);
  EXPECT_EQ(l.Ids(), (Ids{5, 0, 1, 2, 3, 4}));

  uint32_t target = 3, nd = 33, out = 0;
  ASSERT_EQ(BK_ListChangeData(l.l, &target, nullptr, &nd), 0u);
  ASSERT_EQ(BK_ListGet(l.l, &target, &out), 0u);
  EXPECT_EQ(out, 33u);
  // Unlike the two add calls, a change has no fallback and reports the missing id.
  EXPECT_EQ(BK_ListChangeData(l.l, &none, nullptr, &nd), 0x15090u);
}

TEST(BkList, TextIdsAndData) {
  BK_LIST l = nullptr;
  // Flags 32 and 64 make ids and data text. The sizes 8 and 6 count the closing NUL, which leaves
  // 7 and 5 characters.
  ASSERT_EQ(BK_ListCreate(&l, 8, 6, 32 | 64, nullptr, nullptr), 0u);
  ASSERT_EQ(BK_ListAddLast(l, "alpha", "one"), 0u);
  ASSERT_EQ(BK_ListAddLast(l, "a-very-long-id", "longdata"), 0u);
  char id[8], data[6];
  // Filled with x so that the zeros checked after "one" must have been written by BK_ListGet, up
  // to the full data size.
  memset(data, 'x', sizeof data);
  ASSERT_EQ(BK_ListGet(l, "alpha", data), 0u);
  EXPECT_EQ(std::string(data, 6), std::string("one\0\0\0", 6));
  ASSERT_EQ(BK_ListGetLast(l, id, data), 0u);
  EXPECT_STREQ(id, "a-very-");  // cut to the id size with its NUL
  EXPECT_STREQ(data, "longd");
  ASSERT_EQ(BK_ListChangeData(l, "alpha", nullptr, "uno"), 0u);
  ASSERT_EQ(BK_ListGet(l, "alpha", data), 0u);
  EXPECT_STREQ(data, "uno");
  uint32_t size = 0;
  // The size is the text with its NUL, limited to the element size: "ab" needs 3, while "abcdefgh"
  // would need 9 and is held to 6.
  BK_ListIdSizeOf(l, &size, "ab");
  EXPECT_EQ(size, 3u);
  BK_ListDataSizeOf(l, &size, "abcdefgh");
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(BK_ListQuickSort(l, nullptr, nullptr), 0x150ADu);
  BK_ListDestroy(&l);
}

TEST(BkList, CompareEqualIncluded) {
  auto make = [](std::initializer_list<uint32_t> ids) {
    BK_LIST l = nullptr;
    // Data size 0 makes a list of ids only, which is why null data is passed when adding.
    BK_ListCreate(&l, 4, 0, 8, BK_CmpI32, nullptr);
    for (uint32_t id : ids) BK_ListAddLast(l, &id, nullptr);
    return l;
  };
  struct Case {
    std::initializer_list<uint32_t> a, b;
    int32_t compare;
    uint32_t equal, included;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, -1, 0, 1},
      {{1, 2, 3}, {1, 2}, 1, 0, 0},
      {{1, 2, 2}, {2, 1, 2}, -1, 1, 1},
      {{1, 2, 2}, {1, 1, 2}, 1, 0, 0},
      {{}, {5}, -1, 0, 1},
      {{4, 5}, {4, 5}, 0, 1, 1},
  };
  // Compare goes element by element in list order, and a list that is the start of a longer one is
  // smaller. Equal and Included ignore order but count repeats: 1, 2, 2 equals 2, 1, 2, yet is not
  // included in 1, 1, 2, which has only one 2.
  for (const Case& c : cases) {
    BK_LIST a = make(c.a), b = make(c.b);
    // The outputs start at 9, which no case expects, so a call that leaves its output unwritten
    // fails the check.
    int32_t cmp = 9;
    uint32_t eq = 9, inc = 9;
    EXPECT_EQ(BK_ListCompare(a, b, &cmp), 0u);
    EXPECT_EQ(BK_ListEqual(a, b, &eq), 0u);
    EXPECT_EQ(BK_ListIncluded(a, b, &inc), 0u);
    EXPECT_EQ(cmp, c.compare);
    EXPECT_EQ(eq, c.equal);
    EXPECT_EQ(inc, c.included);
    BK_ListDestroy(&a);
    BK_ListDestroy(&b);
  }
  BK_LIST a = make({1});
  BK_LIST other = nullptr;
  // Ids of two bytes against four: lists whose parameters differ are refused instead of compared.
  BK_ListCreate(&other, 2, 0, 8, nullptr, nullptr);
  uint32_t r;
  EXPECT_EQ(BK_ListEqual(a, other, &r), 0x15061u);
  EXPECT_EQ(BK_ListSameParams(a, nullptr), 0x15060u);
  BK_ListDestroy(&a);
  BK_ListDestroy(&other);
}

TEST(BkList, MergeAndCopies) {
  List src(8), dst(8), sorted(1);
  for (uint32_t id : {3, 1, 2}) src.Last(id, id);
  dst.Last(9);
  ASSERT_EQ(BK_ListMerge(dst.l, src.l), 0u);
  EXPECT_EQ(dst.Ids(), (Ids{9, 3, 1, 2})) << "unsorted keeps source order";
  // The target's flags decide the order, so the same source that was appended as 3, 1, 2 is sorted
  // here.
  ASSERT_EQ(BK_ListMerge(sorted.l, src.l), 0u);
  EXPECT_EQ(sorted.Ids(), (Ids{1, 2, 3}));

  BK_LIST copy = nullptr;
  ASSERT_EQ(BK_ListCopy(&copy, src.l), 0u);
  uint32_t eq = 0;
  BK_ListEqual(copy, src.l, &eq);
  EXPECT_EQ(eq, 1u);
  BK_ListDestroy(&copy);

  uint32_t two = 2;
  ASSERT_EQ(BK_ListCopyById(&copy, src.l, &two), 0u);
  uint32_t n = 0;
  BK_ListGetElemNum(copy, &n);
  EXPECT_EQ(n, 1u);
  BK_ListDestroy(&copy);

  // A nonzero result keeps the element, so of 3, 1, 2 the ids 3 and 1 are copied. The id arrives
  // as an untyped pointer, and memcpy reads it without relying on its alignment.
  auto odd = [](BK_LIST, const void* id, const void*, void*) -> int {
    uint32_t v;
    memcpy(&v, id, 4);
    return v % 2;
  };
  ASSERT_EQ(BK_ListCopyFiltered(&copy, src.l, odd, nullptr), 0u);
  BK_ListGetElemNum(copy, &n);
  EXPECT_EQ(n, 2u);
  BK_ListDestroy(&copy);

  List nodup(4);
  nodup.Add(1);
  // The source is taken in order: 3 is added, then 1 is refused as a duplicate and the merge stops
  // before 2. There is no rollback, so a caller must expect a partly merged target after an error.
  EXPECT_EQ(BK_ListMerge(nodup.l, src.l), 0x15001u);
  EXPECT_EQ(nodup.Count(), 2u) << "keeps the 3 added before the failure";
}

TEST(BkList, QuickSortAndFlags) {
  List l(8);
  for (uint32_t id : {3, 1, 2}) l.Last(id, id * 10);
  // Null compare functions make the sort use the ones given when the list was created.
  ASSERT_EQ(BK_ListQuickSort(l.l, nullptr, nullptr), 0u);
  EXPECT_EQ(l.Ids(), (Ids{1, 2, 3}));
  uint32_t id = 2, data = 0;
  BK_ListGet(l.l, &id, &data);
  EXPECT_EQ(data, 20u) << "data moves with its id";

  List same(8);
  // Equal ids must not upset the sort or lose elements. Only the ids are checked, so no order
  // among the data 5, 6, 7 is promised here.
  for (uint32_t d : {5, 6, 7}) same.Last(4, d);
  ASSERT_EQ(BK_ListQuickSort(same.l, nullptr, nullptr), 0u);
  EXPECT_EQ(same.Ids(), (Ids{4, 4, 4}));

  List s(1);
  EXPECT_EQ(BK_ListQuickSort(s.l, BK_CmpBytes, nullptr), 0x150ADu);

  List f(8);
  for (uint32_t i : {2, 1, 2}) f.Last(i);
  // Flag 2 follows from a data size of 0 and cannot be set by hand. The next call shows that a
  // flag's value must be 0 or 1, as 2 is refused with the same code.
  EXPECT_EQ(BK_ListSetFlag(f.l, 2, 1), 0x15044u);
  EXPECT_EQ(BK_ListSetFlag(f.l, 1, 2), 0x15044u);
  // The list already holds 2 twice, so the flag against duplicates cannot be switched on, and the
  // failed call leaves it off.
  EXPECT_EQ(BK_ListSetFlag(f.l, 4, 1), 0x15001u);
  EXPECT_FALSE(BK_ListHasFlag(f.l, 4, nullptr));
  // Switching on flag 1 sorts the elements already there, so 2, 1, 2 becomes 1, 2, 2 at once.
  ASSERT_EQ(BK_ListSetFlag(f.l, 1, 1), 0u);
  EXPECT_EQ(f.Ids(), (Ids{1, 2, 2}));
  EXPECT_TRUE(BK_ListHasFlag(f.l, 1 | 8, nullptr));
  uint32_t code = 0;
  // A plain false could also mean that the flag is not set; the code output tells a null list
  // apart from that.
  EXPECT_FALSE(BK_ListHasFlag(nullptr, 1, &code));
  EXPECT_NE(code, 0u);
}

TEST(BkList, CreateAndNullLists) {
  // Starts as a pointer that is neither null nor valid, to show that a failed create sets it to
  // null and leaves nothing to destroy.
  BK_LIST l = reinterpret_cast<BK_LIST>(1);
  EXPECT_EQ(BK_ListCreate(&l, 0, 4, 8, nullptr, nullptr), 0x15042u);
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(BK_ListDestroy(&l), 0x15040u);

  ASSERT_EQ(BK_ListCreate(&l, 4, 0, 8, nullptr, nullptr), 0u);
  uint32_t flags = 0;
  BK_ListGetFlags(l, &flags);
  EXPECT_EQ(flags, 8u | 2u) << "data size 0 adds flag 2";
  BK_ListDestroy(&l);

  uint32_t id = 0, out = 7;
  int32_t cmp;
  struct Case {
    const char* what;
    uint32_t got, want;
  } cases[] = {
      {"AddTo", BK_ListAddTo(nullptr, &id, nullptr), 0x15003},
      {"AddLast", BK_ListAddLast(nullptr, &id, nullptr), 0x1500B},
      {"GetFirst", BK_ListGetFirst(nullptr, &id, nullptr), 0x15025},
      {"GetNext", BK_ListGetNext(nullptr, &id, nullptr), 0x15023},
      {"GetPrev", BK_ListGetPrev(nullptr, &id, nullptr), 0x1502C},
      {"GetLast", BK_ListGetLast(nullptr, &id, nullptr), 0x1502D},
      {"GetCurrent", BK_ListGetCurrent(nullptr, &id, nullptr), 0x15029},
      {"Get", BK_ListGet(nullptr, &id, nullptr), 0x15027},
      {"GetInfo", BK_ListGetInfo(nullptr, &out, 0), 0x15022},
      {"DeleteCurrent", BK_ListDeleteCurrent(nullptr), 0x1507C},
      {"DeleteAll", BK_ListDeleteAll(nullptr), 0x1507A},
      {"ChangeData", BK_ListChangeData(nullptr, &id, nullptr, &id), 0x15015},
      {"Compare", BK_ListCompare(nullptr, nullptr, &cmp), 0x1504A},
      {"CountMembers", BK_ListCountMembers(nullptr, &id, nullptr, &out),
       0x15050},
      {"Included", BK_ListIncluded(nullptr, nullptr, &out), 0x15070},
      {"Merge", BK_ListMerge(nullptr, nullptr), 0x1506B},
      {"SetCompare", BK_ListSetCompare(nullptr, nullptr, nullptr), 0x15046},
      {"SetFlag", BK_ListSetFlag(nullptr, 1, 1), 0x15045},
      {"QuickSort", BK_ListQuickSort(nullptr, nullptr, nullptr), 0x150A0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(out, 0u) << "GetInfo clears its output";
}

TEST(BkList, CountMembersAndVersion) {
  List l(8);
  // Id 4 has data 1, 2, 1 and id 5 has data 1. Null data counts by id alone and gives 3; data 1
  // leaves 2, and the element with id 5 must not be counted in either case.
  for (uint32_t d : {1, 2, 1}) l.Last(4, d);
  l.Last(5, 1);
  uint32_t id = 4, one = 1, n = 0;
  BK_ListCountMembers(l.l, &id, nullptr, &n);
  EXPECT_EQ(n, 3u);
  BK_ListCountMembers(l.l, &id, &one, &n);
  EXPECT_EQ(n, 2u);

  uint32_t letter, major, minor;
  char comment[8], text[8];
  BK_ListGetVersion(&letter, &major, &minor, comment, text);
  EXPECT_EQ(letter, 65u);
  EXPECT_EQ(major, 1u);
  EXPECT_EQ(minor, 5u);
  EXPECT_STREQ(comment, "");
  EXPECT_STREQ(text, "A.01.06");
}

TEST(BkList, CreateFromText) {
  char text[] = "3=alpha,1=beta,2=gamma";
  BK_LIST l = nullptr;
  // Elements are split at the comma, and each is split into id and data at the equals sign; the
  // number 3 is stored as a four-byte id. Flag 8 keeps the order of the text, so 3 comes first.
  ASSERT_EQ(BK_ListCreateFromText(&l, BK_KIND_NUMBER, 4, BK_KIND_TEXT, 8, 8,
                                  text, ',', '='),
            0u);
  uint32_t id;
  char data[8];
  ASSERT_EQ(BK_ListGetFirst(l, &id, data), 0u);
  EXPECT_EQ(id, 3u);
  EXPECT_STREQ(data, "alpha");
  BK_ListDestroy(&l);

  // Where data is expected, each element needs exactly one equals sign: the "2" here has none and
  // "1=a=b" below has two, and both give 0x15043.
  char bad[] = "1=a,2";
  EXPECT_EQ(BK_ListCreateFromText(&l, BK_KIND_NUMBER, 4, BK_KIND_TEXT, 8, 8,
                                  bad, ',', '='),
            0x15043u);
  BK_ListDestroy(&l);
  char twice[] = "1=a=b";
  EXPECT_EQ(BK_ListCreateFromText(&l, BK_KIND_NUMBER, 4, BK_KIND_TEXT, 8, 8,
                                  twice, ',', '='),
            0x15043u);
  BK_ListDestroy(&l);
  char ids[] = "7;9";
  // With data size 0 the elements are ids alone, so no equals sign is needed and "7;9" gives two
  // elements.
  ASSERT_EQ(BK_ListCreateFromText(&l, BK_KIND_NUMBER, 4, BK_KIND_NUMBER, 0, 8,
                                  ids, ';', '='),
            0u);
  uint32_t n = 0;
  BK_ListGetElemNum(l, &n);
  EXPECT_EQ(n, 2u);
  BK_ListDestroy(&l);
}

}  // namespace
