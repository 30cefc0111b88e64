#include <gtest/gtest.h>

#include <vector>

#include "foundation/KDR_TLinkList.h"

namespace {

std::vector<int> Values(const KDR_TLinkList<int*>& list) {
  std::vector<int> out;
  for (KDR_TConstLinkListIter<int*> it(list); it; ++it) out.push_back(**it);
  return out;
}

}  // namespace

TEST(TLinkList, InsertionsAndFind) {
  int v[5] = {0, 1, 2, 3, 4};
  KDR_TLinkList<int*> list;
  list.AddTail(&v[1]);
  EXPECT_EQ(list.GetHead(), list.GetTail());
  EXPECT_EQ(1u, list.GetCount());
  list.InsertBefore(nullptr, &v[3]);          // null: appends
  list.InsertBefore(list.GetHead(), &v[0]);   // head: prepends
  list.InsertAfter(list.GetHead()->GetNext(), &v[2]);
  list.AddTail(&v[2]);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 2}), Values(list));
  EXPECT_EQ(list.GetHead()->GetNext()->GetNext(), list.Find(&v[2]));
  EXPECT_EQ(nullptr, list.Find(&v[4]));
  int* out = nullptr;
  list.RemoveTail(out);
  EXPECT_EQ(&v[2], out);
  list.RemoveHead(out);
  EXPECT_EQ(&v[0], out);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
}

TEST(TLinkList, RemoveCurrentPositions) {
  int v[3] = {0, 1, 2};
  KDR_TLinkList<int*> list;
  for (int& x : v) list.AddTail(&x);

  KDR_TLinkListIter<int*> it(list);
  ++it;
  it.RemoveCurrent();  // middle: moves to the following node
  EXPECT_EQ(&v[2], *it);
  it.RemoveCurrent();  // last of several: moves to the new tail
  EXPECT_EQ(&v[0], *it);
  EXPECT_EQ(list.GetTail(), it.GetPosition());
  it.RemoveCurrent();  // the only node: empty list, no position
  EXPECT_FALSE(it);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(nullptr, list.GetHead());
  EXPECT_EQ(nullptr, list.GetTail());

  list.AddTail(&v[0]);
  KDR_TLinkListIter<int*> back(list);
  --back;  // from the head: no position
  EXPECT_TRUE(!back);
  back.InsertBefore(&v[1]);  // no position: at the tail
  back.InsertAfter(&v[2]);   // no position: at the head
  EXPECT_EQ((std::vector<int>{2, 0, 1}), Values(list));
  KDR_TLinkListIter<int*> post(list);
  KDR_TLinkListIter<int*> was = post++;
  EXPECT_EQ(&v[2], *was);
  EXPECT_EQ(&v[0], *post);
}
