// Data::FindEvent answers from an index of the event list: whatever the
// handlers do to the list (append, remove, replace it, change an id in
// place, copy the whole data set), it gives the same event a walk from the
// front would.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "server/srv_data.h"
// unistd.h, through gtest, names R_OK as the handlers' results do.
#undef R_OK
#include "server/srv_data_events.h"

namespace {

using calserver::Data;
using calserver::Event;
using calserver::EventId;

const Event* Walk(const Data& d, EventId id) {
  for (const Event& e : d.events)
    if (e.id == id) return &e;
  return nullptr;
}

Event Make(uint32_t number, uint16_t node, const char* title = "") {
  Event e;
  e.id.number = number;
  e.id.node = node;
  e.title = title;
  return e;
}

// Every id 0..max on nodes 1 and 2 (and a few never used) answers as the walk.
void ExpectSameAsWalk(const Data& d, uint32_t max, const char* step) {
  for (uint16_t node : {1, 2, 3})
    for (uint32_t n = 0; n <= max; ++n) {
      EventId id;
      id.number = n;
      id.node = node;
      ASSERT_EQ(d.FindEvent(id), Walk(d, id)) << step << ": " << n << ":" << node;
    }
}

TEST(EventIndex, EachWayTheListChangesGivesTheWalksAnswer) {
  Data d;
  struct Step {
    const char* name;
    void (*apply)(Data&);
  } steps[] = {
      {"empty", [](Data&) {}},
      {"appended one by one",
       [](Data& x) {
         for (uint32_t n = 1; n <= 40; ++n) x.events.push_back(Make(n, 1));
       }},
      {"appended past the capacity",
       [](Data& x) {
         x.events.shrink_to_fit();
         x.events.push_back(Make(41, 2));
       }},
      {"an equal id later in the list: the first answers",
       [](Data& x) {
         x.events.push_back(Make(5, 1, "second"));
         EXPECT_EQ(x.FindEvent(Make(5, 1).id)->title, "");
       }},
      {"removed through the handlers' helper", [](Data& x) { calserver::RemoveEvent(x, {5, 1}); }},
      {"removed, then as many appended before any look-up",
       [](Data& x) {
         calserver::RemoveEvent(x, {7, 1});
         calserver::RemoveEvent(x, {8, 1});
         x.events.push_back(Make(7, 2));
         x.events.push_back(Make(8, 2));
       }},
      {"removed by hand, looked up in between",
       [](Data& x) {
         x.events.erase(x.events.begin() + 3);
         EXPECT_EQ(x.FindEvent(x.events[3].id), &x.events[3]);
         x.events.push_back(Make(60, 1));
       }},
      {"the list replaced by a shorter copy",
       [](Data& x) {
         std::vector<Event> kept(x.events.begin() + 10, x.events.end());
         x.events = kept;
         x.EventsChanged();
       }},
      {"an id changed in place",
       [](Data& x) {
         x.events[0].id.number = 99;
         x.EventsChanged();
       }},
      {"an event emptied at the end, its id written after",
       [](Data& x) {
         x.events.emplace_back();
         x.events.back().id.number = 70;
         x.events.back().id.node = 2;
       }},
      {"the list reversed in place", [](Data& x) {
         std::reverse(x.events.begin(), x.events.end());
         x.EventsChanged();
       }},
  };
  for (const Step& s : steps) {
    s.apply(d);
    ExpectSameAsWalk(d, 100, s.name);
  }
}

TEST(EventIndex, ACopyOfTheDataAnswersFromItsOwnList) {
  Data a;
  for (uint32_t n = 1; n <= 20; ++n) a.events.push_back(Make(n, 1));
  ASSERT_NE(a.FindEvent(Make(3, 1).id), nullptr);
  Data b = a;
  EXPECT_EQ(b.FindEvent(Make(3, 1).id), &b.events[2]);
  Data c;
  c.events.push_back(Make(1, 1));
  ASSERT_NE(c.FindEvent(Make(1, 1).id), nullptr);
  c = a;
  EXPECT_EQ(c.FindEvent(Make(20, 1).id), &c.events[19]);
  ExpectSameAsWalk(c, 25, "assigned");
}

// Random appends and removals through the handlers' helper, as a long run
// of requests makes them.
TEST(EventIndex, ARandomRunOfAppendsAndRemovalsAgreesWithTheWalk) {
  Data d;
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    uint32_t number = random() % 60 + 1;
    uint16_t node = static_cast<uint16_t>(random() % 2 + 1);
    if (random() % 3 == 0)
      calserver::RemoveEvent(d, Make(number, node).id);
    else
      d.events.push_back(Make(number, node));
    if (round % 7 == 0) ExpectSameAsWalk(d, 61, "random run");
  }
}

}  // namespace
