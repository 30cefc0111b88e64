// The working-hours block.
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "prefs/KDR_SchedPrefsDlog.h"

namespace {
KDR_WorkingHours g_hours;
bool g_loaded = false;

// The two types are copied into each other with memcpy, which checks nothing itself; a size that
// drifted apart would overrun one side or leave part of it stale.
static_assert(sizeof(VELAPI_ItemWorkHours) == sizeof(KDR_WorkingHours),
              "the block is the record's working-hours group");
static_assert(offsetof(VELAPI_Item, work_hours) == 24, "working hours at byte 24");
}  // namespace

KDR_WorkingHours* KDR_SchedPrefsDlog::GetWorkingHours() { return &g_hours; }

void KDR_SchedPrefsDlog::ResetLoaded() { g_loaded = false; }

void KDR_SchedPrefsDlog::LoadWorkingHours(KDR_Database* database) {
  std::memcpy(&g_hours, &database->GetItemRecord().work_hours, sizeof g_hours);
  g_loaded = true;
}

void KDR_SchedPrefsDlog::WriteWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours) {
  // The update takes a whole record, so the current one is copied and just its hours are replaced;
  // the other fields go back as they were.
  VELAPI_Item record = database->GetItemRecord();
  std::memcpy(&record.work_hours, &hours, sizeof hours);
  database->ItemUpdateById(record);
}

void KDR_SchedPrefsDlog::SetWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours) {
  KDR_SharedDataScope scope(database, 1, 0);
  KDR_WorkingHours copy = hours;
  WriteWorkingHours(database, copy);
  // Assigned after the write has returned, so the block takes on the values that were sent.
  g_hours = copy;
}
