// Four blocks keep fields in the one user record, and each store writes
// the whole record: a store must keep what the others stored before it.
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

class SharedRecord : public SignedOnPrefsTest {};

TEST_F(SharedRecord, EachStoreKeepsTheOthersFields) {
  StartSignedOn();
  ChangeOwnRecord([](VELAPI_Item& r) { r.agenda.time_format = 2; });
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  KDR_DefaultEntryPrefsDlog::LoadDefaults(db_.get());
  KDR_SchedPrefsDlog::LoadWorkingHours(db_.get());

  KDR_GenPrefs general = *KDR_GenPrefsDlog::GetGenPrefs();
  general.Use24Hour = 1;
  KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), general);

  KDR_CalPrefs agenda = *KDR_CalPrefsDlog::GetCalPrefs();
  agenda.DayStart = 450;
  agenda.FirstDayOfWeek = 3;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_.get(), agenda);

  KDR_EntryDefaults defaults = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  defaults.InvitationReminderOn = 1;
  defaults.InvitationReminder = 8;
  defaults.InvitationRemLen = 3;
  defaults.InvitationRemLenIndex = 2;
  KDR_DefaultEntryPrefsDlog::ApplyDefaults(db_.get(), defaults);

  KDR_WorkingHours hours = *KDR_SchedPrefsDlog::GetWorkingHours();
  hours.Days[2].NormalStart = 510;
  KDR_SchedPrefsDlog::SetWorkingHours(db_.get(), hours);

  // What the server holds, and what the next sign-in loads.
  VELAPI_Item record = ServerRecord();
  EXPECT_EQ(record.agenda.time_format, 1);
  EXPECT_EQ(record.agenda.start, 450);
  EXPECT_EQ(record.agenda.week_start, 3);
  EXPECT_EQ(record.reminders[0].flags, 8);
  EXPECT_EQ(record.reminders[0].lead_minutes, 3u);  // a count, in days here
  EXPECT_EQ(record.work_hours.days[2].minutes[0], 510);

  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  EXPECT_EQ(KDR_GenPrefsDlog::GetGenPrefs()->Use24Hour, 1u);
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->DayStart, 450u);
}

}  // namespace
