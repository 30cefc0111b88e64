// The registry of event windows: one window per own entry whatever agenda
// it was opened from; for somebody else's entry one window from the own
// agenda and one for all other agendas; a new entry's window matches no
// other; the views hear when an entry starts and stops being edited.
#include <vector>

#include "editors/core/KDR_Event_Editor_Mgr.h"
#include "tests/editors/core/event_window_fixture.h"

namespace {

constexpr VELAPI_xEvendId kEntry = {6, 1};
constexpr VELAPI_xEvendId kOther = {7, 1};
constexpr VELAPI_xEvendId kNew = {0, 0};

KDR_Event_Window* Tag(int n) { return reinterpret_cast<KDR_Event_Window*>(static_cast<intptr_t>(n)); }

TEST(EventRegistryTest, KeysMatchByEventUserAndAgendaAsTheRulesSay) {
  TestEditorMgr manager;
  EXPECT_EQ(KDR_Event_Editor_Mgr::GetInstance(), &manager);
  const VELAPI_xItemId me = kMarenId, tobin = kTobinId, ilse = kIlseId, ruben = kRubenId;
  // Own entry from the own agenda.
  ASSERT_TRUE(manager.Register(kEntry, me, me, me, Tag(1)));
  // Somebody else's entry from the own agenda, then from his agenda.
  ASSERT_TRUE(manager.Register(kOther, tobin, me, me, Tag(2)));
  ASSERT_TRUE(manager.Register(kOther, tobin, me, tobin, Tag(3)));
  const struct {
    VELAPI_xEvendId event;
    VELAPI_xItemId owner, user, agenda;
    bool found;
    int window;
  } cases[] = {
      {kEntry, me, me, me, true, 1},
      {kEntry, me, me, tobin, true, 1},     // own entry from a group view
      {kOther, tobin, me, me, true, 2},     // from the own agenda
      {kOther, tobin, me, tobin, true, 3},  // from his agenda
      {kOther, tobin, me, ilse, true, 3},   // a third agenda raises the second
      {kOther, tobin, ilse, ilse, false, 0},  // another user
      {{8, 1}, me, me, me, false, 0},       // another event
      {kEntry, me, ruben, me, false, 0},
  };
  for (const auto& c : cases) {
    KDR_Event_Window* found = nullptr;
    EXPECT_EQ(manager.Find(c.event, c.owner, c.user, c.agenda, found), c.found)
        << c.event.number << " " << c.agenda.number;
    if (c.found) {
      EXPECT_EQ(found, Tag(c.window));
    }
  }
  EXPECT_FALSE(manager.Register(kEntry, me, me, tobin, Tag(4)));

  // Two new entries: two windows, each unregistered on its own.
  ASSERT_TRUE(manager.Register(kNew, me, me, me, Tag(5)));
  ASSERT_TRUE(manager.Register(kNew, me, me, me, Tag(6)));
  KDR_Event_Window* found = nullptr;
  EXPECT_FALSE(manager.Find(kNew, me, me, me, found));
  EXPECT_EQ(manager.GetCount(), 5u);
  EXPECT_TRUE(manager.Unregister(kNew, me, me, me));
  EXPECT_EQ(manager.GetCount(), 4u);

  // Closing unregisters; the next open would build a new window.
  EXPECT_TRUE(manager.Unregister(kEntry, me, me, me));
  EXPECT_FALSE(manager.Find(kEntry, me, me, me, found));
  EXPECT_FALSE(manager.Unregister(kEntry, me, me, me));
}

TEST(EventRegistryTest, TheAccessBecomesTheEditorMode) {
  const struct {
    int access, mode;
  } cases[] = {{2, 3}, {3, 2}, {4, 1}, {5, 0}, {1, -1}, {6, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(KDR_Event_Editor_Mgr::ModeForAccess(c.access), c.mode) << c.access;
}

}  // namespace
