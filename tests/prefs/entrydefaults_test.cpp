// The entry defaults: loading from the profile and the item record's
// default reminders, storing, the fillers, the access-level mapping and the
// reminder units.
#include <string>

#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// With unitIn -1 the function picks the largest unit that fits into the minutes and drops the
// remainder: 2879 minutes hold one unit 2 of 1440 minutes, so the result is unit 2, count 1.
TEST(ReminderUnits, FromMinutes) {
  const struct {
    uint32_t type;
    int32_t unitIn;
    uint32_t minutes;
    int32_t unit;
    uint32_t count;
  } cases[] = {
      {1, -1, 0, 0, 0},        {1, -1, 59, 0, 59},      {1, -1, 60, 1, 1},
      {1, -1, 1439, 1, 23},    {1, -1, 1440, 2, 1},     {1, -1, 2879, 2, 1},
      {1, -1, 10080, 3, 1},    {1, -1, 40320, 4, 1},    {1, -1, 524159, 4, 12},
      {1, -1, 524160, 5, 1},   {1, -1, 90, 1, 1},
      // A daily-note reminder counts at least in days.
      {8, -1, 90, 2, 0},       {8, -1, 30, 2, 0},       {8, 1, 2880, 2, 2},
      // A unit given is kept; one outside -1 to 5 counts as -1.
      {1, 3, 30240, 3, 3},     {1, 9, 120, 1, 2},       {1, -7, 1440, 2, 1},
  };
  for (const auto& c : cases) {
    // The function writes its chosen unit back into this argument, so it gets a copy; the row's
    // unitIn stays as it was for the failure message.
    int32_t unit = c.unitIn;
    EXPECT_EQ(ReminderUnitFromMinutes(c.type, unit, c.minutes), c.count)
        << c.type << " " << c.unitIn << " " << c.minutes;
    EXPECT_EQ(unit, c.unit) << c.type << " " << c.unitIn << " " << c.minutes;
  }
}

TEST(ReminderUnits, ToMinutesAndAccessLevels) {
  EXPECT_EQ(MinutesFromReminderUnit(5, 1), 524160u);
  // Unit -1 has no length of its own, so a count of 7 still gives 0 minutes. The first units past
  // the range, 6 and -2, do the same below.
  EXPECT_EQ(MinutesFromReminderUnit(-1, 7), 0u);
  EXPECT_EQ(MinutesFromReminderUnit(2, 2), 2880u);
  EXPECT_EQ(MinutesFromReminderUnit(6, 2), 0u);
  EXPECT_EQ(MinutesFromReminderUnit(-2, 2), 0u);

  // Stored level x kind (0 daily note, 1 day event, 2 meeting, 3 task).
  const uint32_t expected[4][4] = {{0, 0, 0, 0}, {3, 3, 3, 1}, {2, 2, 2, 2}, {1, 1, 1, 3}};
  // Levels 1 and 3 trade places for tasks: level 1 gives 3 for kinds 0 to 2 but 1 for kind 3, and
  // level 3 the reverse. Level 2 gives 2 for every kind.
  for (int32_t level = 0; level < 4; ++level)
    for (uint32_t kind = 0; kind < 4; ++kind)
      EXPECT_EQ(KDR_DefaultEntryPrefsDlog::MapAccessLevel(level, kind), expected[level][kind]);
  // A level or kind just outside the table gives 0, the same result as level 0.
  EXPECT_EQ(KDR_DefaultEntryPrefsDlog::MapAccessLevel(4, 2), 0u);
  EXPECT_EQ(KDR_DefaultEntryPrefsDlog::MapAccessLevel(-1, 3), 0u);
  EXPECT_EQ(KDR_DefaultEntryPrefsDlog::MapAccessLevel(1, 4), 0u);
}

class EntryDefaults : public SignedOnPrefsTest {
 protected:
  // Slot 0 is read back as the invitation reminder and slot 2 as the daily note's. Despite the
  // field's name, slot 0's length is counted in the type's unit: type 8 with 2 means two days,
  // type 1 with 15 means 15 minutes.
  void SetReminders(uint8_t meetingType, uint32_t meetingLength) {
    ChangeOwnRecord([&](VELAPI_Item& r) {
      r.reminders[0].flags = meetingType;
      r.reminders[0].lead_minutes = meetingLength;
      r.reminders[1].flags = 0;
      r.reminders[1].lead_minutes = 0;
      r.reminders[2].flags = 1;
      r.reminders[2].lead_minutes = 15;
    });
  }
};

TEST_F(EntryDefaults, LoadFromRecordAndProfile) {
  StartSignedOn();
  // The record has to change before the load, because LoadDefaults takes the reminders from it.
  SetReminders(8, 2);
  KDR_DefaultEntryPrefsDlog::LoadDefaults(db_.get());
  const KDR_EntryDefaults& d = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  EXPECT_EQ(d.InvitationReminderOn, 1u);
  EXPECT_EQ(d.InvitationReminder, 8u);
  EXPECT_EQ(d.InvitationRemLenIndex, 2);
  // Length and index only mean something together: 2 of unit 2 is 2 * 1440 = 2880 minutes.
  EXPECT_EQ(MinutesFromReminderUnit(d.InvitationRemLenIndex, d.InvitationRemLen), 2880u);
  EXPECT_EQ(d.DailyNoteRemLenIndex, 0);
  EXPECT_EQ(MinutesFromReminderUnit(d.DailyNoteRemLenIndex, d.DailyNoteRemLen), 15u);
  EXPECT_EQ(d.InvitationImportanceLevel, 2u);
  EXPECT_EQ(d.TaskPriorityLevel, 1u);
  EXPECT_EQ(d.TaskStartReminderOn, 0u);

  KDR_NewEntryDefaults meeting;
  KDR_DefaultEntryPrefsDlog::GetEntryDefaults(meeting);
  EXPECT_EQ(meeting.reminderType, 8);
  // The filler hands over the count in days for type 8, not the 2880 minutes.
  EXPECT_EQ(meeting.reminderCount, 2u);
  EXPECT_EQ(meeting.importance, 2);
}

TEST_F(EntryDefaults, StoreRoundTripAndFillers) {
  StartSignedOn();
  SetReminders(1, 15);
  KDR_DefaultEntryPrefsDlog::LoadDefaults(db_.get());
  // A copy, so that the edits below leave the shared block alone until ApplyDefaults.
  KDR_EntryDefaults d = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  d.InvitationReminderOn = 0;         // off: type 0 in the record, the count kept
  d.DayEventReminderOn = 0;
  d.DayEventReminder = 1;             // off but typed: stored as 0
  d.DayEventRemLen = 4;
  d.TaskDueReminderOn = 1;
  d.TaskDueReminder = 8;
  d.TaskDueRemLen = 3;
  d.TaskDueRemLenIndex = -1;
  d.TaskSecurityLevel = KDR_ACCESS_CONFIDENTIAL;
  d.InvitationSecurityLevel = KDR_ACCESS_PUBLIC;
  d.TaskPriorityLevel = 35;
  // Taken before the store, to compare the whole record byte by byte afterwards.
  VELAPI_Item before = ServerRecord();
  KDR_DefaultEntryPrefsDlog::ApplyDefaults(db_.get(), d);
  VELAPI_Item after = ServerRecord();
  EXPECT_EQ(after.reminders[0].flags, 0);
  EXPECT_EQ(after.reminders[0].lead_minutes, 15u);
  // The three reminders take 8 bytes each from offset 436, so only bytes 436 to 459 may differ.
  EXPECT_TRUE(DiffOutside(before, after, 436, 436 + 3 * 8).empty());
  const std::string text = ProfileText();
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "DayEventReminder"), "0");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "TaskDueRemLenIndex"), "-1");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "TaskDueRemLen"), "3");

  // Loading again makes the checks below see what was stored, not what ApplyDefaults left in
  // memory.
  KDR_DefaultEntryPrefsDlog::LoadDefaults(db_.get());
  const KDR_EntryDefaults& loaded = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  EXPECT_EQ(loaded.DayEventReminderOn, 0u);
  EXPECT_EQ(loaded.InvitationReminderOn, 0u);
  EXPECT_EQ(loaded.TaskDueRemLenIndex, -1);
  EXPECT_EQ(loaded.TaskPriorityLevel, 35u);

  KDR_NewEntryDefaults out;
  KDR_DefaultEntryPrefsDlog::GetEntryDefaults(out);
  EXPECT_EQ(out.reminderType, 0);       // off
  EXPECT_EQ(out.reminderCount, 15u);    // but the count stays
  EXPECT_EQ(out.accessLevel, 3u);       // Public, as events code it
  KDR_DefaultEntryPrefsDlog::GetTaskDefaults(out);
  EXPECT_EQ(out.secondType, 8);
  EXPECT_EQ(out.secondCount, 3u);
  EXPECT_EQ(out.accessLevel, 3u);       // Confidential, as tasks code it
  EXPECT_EQ(out.importance, 35);
  KDR_DefaultEntryPrefsDlog::GetDailyNoteDefaults(out);
  EXPECT_EQ(out.reminderType, 1);
  EXPECT_EQ(out.reminderCount, 15u);
  // The same block goes through all three fillers, so 0 here shows that the task importance of 35
  // was overwritten.
  EXPECT_EQ(out.importance, 0);
}

// Opens the protected working copy to the test and keeps a reminder error from being shown.
class SaveDialog : public KDR_DefaultEntryPrefsDlog {
 public:
  using KDR_DefaultEntryPrefsDlog::KDR_DefaultEntryPrefsDlog;
  void ShowReminderError(uint32_t) override {}
  KDR_EntryDefaults& Working() { return m_defaults; }
};

// Save writes the profile first and the record second, and replaces the shared block only when
// both succeed. With the record update failing, the profile already holds 9 while the block still
// says 1.
TEST_F(EntryDefaults, FailedWriteKeepsTheOldDefaults) {
  StartSignedOn({"--fault", "263=error"});
  KDR_DefaultEntryPrefsDlog::LoadDefaults(db_.get());
  SaveDialog dialog(db_.get());
  // Changes only this dialog's copy; the shared block is a separate object.
  dialog.Working().TaskPriorityLevel = 9;
  EXPECT_NE(ServiceCode([&] { dialog.Save(); }), 0u);
  EXPECT_EQ(KDR_DefaultEntryPrefsDlog::GetDefaults()->TaskPriorityLevel, 1u);
  EXPECT_EQ(ProfileValue(ProfileText(), "GENPREFS", "TaskPriorityLevel"), "9");
}

}  // namespace
