// The broadcast channel: order, registration on both sides, silenced
// sides, and listeners or broadcasters that change the list mid-walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

namespace {

// Every probe of a test writes here, so the order of the entries is the order of delivery across
// all listeners and broadcasters. An entry reads name:message/param, so message 48 with parameter
// 7 told to L3 gives "L3:48/7".
std::vector<std::string> g_log;

class Probe : public CListener {
 public:
  explicit Probe(std::string name) : name_(std::move(name)) {}
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    g_log.push_back(name_ + ":" + std::to_string(message) + "/" + std::to_string(param));
    // Comes last because one test deletes the probe from inside this callback: a member used after
    // it would be read from freed memory. Logging first also puts the entries of a nested
    // broadcast behind this one.
    if (onMessage) onMessage();
  }
  std::function<void()> onMessage;

 private:
  std::string name_;
};

class Broadcast : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

TEST_F(Broadcast, TheListenerRegisteredLastIsToldFirst) {
  CBroadcaster b;
  Probe l1("L1"), l2("L2"), l3("L3");
  b.AddListener(&l1);
  b.AddListener(&l2);
  b.AddListener(&l3);
  b.BroadcastMessage(48, 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L3:48/7", "L2:48/7", "L1:48/7"}));
}

TEST_F(Broadcast, RegistrationIsTwoWayAndOnce) {
  CBroadcaster a, b;
  Probe l("L");
  a.AddListener(&l);
  a.AddListener(&l);
  b.AddListener(&l);
  EXPECT_EQ(a.GetListenerCount(), 1u);
  EXPECT_EQ(l.GetBroadcasterCount(), 2u);
  a.RemoveListener(&l);
  EXPECT_EQ(a.GetListenerCount(), 0u);
  EXPECT_EQ(l.GetBroadcasterCount(), 1u);
  a.RemoveListener(&l);  // not registered: harmless on both sides
  EXPECT_EQ(l.GetBroadcasterCount(), 1u);
  a.BroadcastMessage(1, 0);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Broadcast, SilencedSidesAreSkippedUntilRestarted) {
  CBroadcaster b;
  Probe l1("L1"), l2("L2");
  b.AddListener(&l1);
  b.AddListener(&l2);
  // The listener stays registered while silenced, so StartListening() alone brings it back,
  // without another AddListener().
  l2.StopListening();
  b.BroadcastMessage(1, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L1:1/0"}));
  l2.StartListening();
  b.StopBroadcasting();
  b.BroadcastMessage(2, 0);  // dropped, not queued
  EXPECT_EQ(g_log.size(), 1u);
  b.StartBroadcasting();
  b.BroadcastMessage(3, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L1:1/0", "L2:3/0", "L1:3/0"}));
}

TEST_F(Broadcast, EitherSideDestroyedFirstUnhooksItself) {
  Probe kept("K");
  {
    CBroadcaster b;
    b.AddListener(&kept);
    EXPECT_EQ(kept.GetBroadcasterCount(), 1u);
  }
  EXPECT_EQ(kept.GetBroadcasterCount(), 0u);

  CBroadcaster a, b;
  // On the heap so that it can die before both broadcasters. Its destructor has to take it off
  // both lists, or the broadcast below would call a deleted object.
  auto* gone = new Probe("G");
  a.AddListener(gone);
  b.AddListener(gone);
  a.AddListener(&kept);
  delete gone;
  EXPECT_EQ(a.GetListenerCount(), 1u);
  EXPECT_EQ(b.GetListenerCount(), 0u);
  a.BroadcastMessage(5, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"K:5/0"}));
}

TEST_F(Broadcast, CopiesKeepOnlyTheFlag) {
  CBroadcaster b;
  Probe l("L");
  b.AddListener(&l);
  b.StopBroadcasting();
  CBroadcaster copy(b);
  EXPECT_FALSE(copy.IsBroadcasting());
  // The original still has its listener; the copy has none, so listeners must be added to a copy
  // anew.
  EXPECT_EQ(copy.GetListenerCount(), 0u);
  l.StopListening();
  Probe lcopy(l);
  EXPECT_FALSE(lcopy.IsListening());
  EXPECT_EQ(lcopy.GetBroadcasterCount(), 0u);
}

// A window closing on the close message deletes itself inside the walk.
TEST_F(Broadcast, AListenerDeletingItselfMidBroadcastIsNotToldAgain) {
  CBroadcaster b;
  Probe l1("L1");
  auto* l2 = new Probe("L2");
  Probe l3("L3");
  b.AddListener(&l1);
  b.AddListener(l2);
  b.AddListener(&l3);
  // Deletes the middle one of three while its own message is being handled. L1 sits below it in
  // the list and must still be told, exactly once.
  l2->onMessage = [l2] { delete l2; };
  b.BroadcastMessage(5, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L3:5/0", "L2:5/0", "L1:5/0"}));
  EXPECT_EQ(b.GetListenerCount(), 2u);
  g_log.clear();
  b.BroadcastMessage(5, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L3:5/1", "L1:5/1"}));
}

TEST_F(Broadcast, AListenerAddedMidBroadcastHearsTheNextOne) {
  CBroadcaster b;
  Probe l1("L1"), late("LATE");
  // The new listener goes in behind L1, on the side the walk has already passed, so it is first
  // told by the next broadcast.
  l1.onMessage = [&] { b.AddListener(&late); };
  b.AddListener(&l1);
  b.BroadcastMessage(1, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L1:1/0"}));
  l1.onMessage = nullptr;
  b.BroadcastMessage(2, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L1:1/0", "LATE:2/0", "L1:2/0"}));
}

// Listeners removed from below the walk shrink the list: the walk never
// reads a position past its current end.
TEST_F(Broadcast, RemovalsBelowTheWalkStayInsideTheList) {
  CBroadcaster b;
  Probe l1("L1"), l2("L2"), l3("L3"), l4("L4");
  for (Probe* p : {&l1, &l2, &l3, &l4}) b.AddListener(p);
  // The walk starts at L4, position 3 of 0 to 3. After the three removals only L4 is left, at
  // position 0, so going on to position 2 would read past the end, and L4 must not be told twice.
  l4.onMessage = [&] {
    b.RemoveListener(&l1);
    b.RemoveListener(&l2);
    b.RemoveListener(&l3);
  };
  b.BroadcastMessage(9, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L4:9/0"}));
}

TEST_F(Broadcast, ABroadcasterDestroyedInItsOwnBroadcastEndsTheWalk) {
  auto* b = new CBroadcaster;
  Probe l1("L1"), l2("L2");
  b->AddListener(&l1);
  b->AddListener(&l2);
  // After this the broadcast has no object left to return to: the walk must end without touching
  // its members or telling L1. The test then looks only at the listeners.
  l2.onMessage = [&] { delete b; };
  b->BroadcastMessage(5, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L2:5/0"}));
  EXPECT_EQ(l1.GetBroadcasterCount(), 0u);
  EXPECT_EQ(l2.GetBroadcasterCount(), 0u);
}

TEST_F(Broadcast, NestedBroadcastsFinishBeforeTheOuterWalkGoesOn) {
  CBroadcaster outer, inner;
  Probe l1("L1"), l2("L2"), i1("I1");
  inner.AddListener(&i1);
  outer.AddListener(&l1);
  outer.AddListener(&l2);
  l2.onMessage = [&] { inner.BroadcastMessage(70, 1); };
  outer.BroadcastMessage(3, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"L2:3/0", "I1:70/1", "L1:3/0"}));
}

}  // namespace
