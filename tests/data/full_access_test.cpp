// The full-access tests of the download against calserver: the owner sees
// an entry whole, another user only a public one, and a flag once set is
// never cleared.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/data/data_fixture.h"

namespace {

TEST_F(DataTest, FullAccessToEventsAndTasks) {
  Start();
  SignOn();
  VELAPI_xEvendId personal = CreateEntry({kMarenId}, kClock + 60, 30, "Dentist");
  VELAPI_xEvendId open = CreateEntry({kMarenId}, kClock + 120, 30, "Open day");
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  db_->EvInstGetById({open, 1}, &event, &instance, nullptr);
  event.security_level = 3;
  db_->EventWrite(event);
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Tax return");
  task.xTaskId = db_->TaskCreate(task);

  // Ilse may see Maren's entries and tasks only in part, as a reader and
  // as a designate.
  const VELAPI_ItemSecurity grants[] = {
      {{kMarenId, kIlseId, 1}, {0x01, 0, 0, 0}},
      {{kMarenId, kIlseId, 2}, {0x24 | 0x8000 | 0x40000, 0, 0, 0}},
      {{kMarenId, kIlseId, 3}, {0x01, 0, 0, 0}},
  };
  for (const VELAPI_ItemSecurity& grant : grants) db_->SecurityCreate(grant);
  const struct {
    const char* name;
    VELAPI_xEvendId event;
    VELAPI_xItemId user;
    uint32_t before, after;
  } events[] = {
      {"owner", personal, kMarenId, 0, 1},
      {"stranger", personal, kIlseId, 0, 0},
      {"stranger, flag kept", personal, kIlseId, 1, 1},
      {"public", open, kIlseId, 0, 1},
  };
  for (const auto& c : events) {
    uint32_t flag = c.before;
    EXPECT_EQ(db_->HasFullEventAccess(kMarenId, c.user, {c.event, 1}, nullptr, flag), 0u)
        << c.name;
    EXPECT_EQ(flag, c.after) << c.name;
  }
  const struct {
    const char* name;
    VELAPI_xItemId user;
    uint32_t before, after;
  } tasks[] = {
      {"owner", kMarenId, 0, 1},
      {"stranger", kIlseId, 0, 0},
      {"stranger, flag kept", kIlseId, 1, 1},
  };
  for (const auto& c : tasks) {
    uint32_t flag = c.before;
    EXPECT_EQ(db_->HasFullTaskAccess(kMarenId, c.user, task, flag), 0u) << c.name;
    EXPECT_EQ(flag, c.after) << c.name;
  }
}

}  // namespace
