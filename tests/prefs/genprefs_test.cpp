// The general preferences block: loading, the format texts, storing and
// applying.
#include <string>

#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_tz.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

class GenPrefsLoad : public ProfileOnlyTest {};

struct FormatCase {
  const char* lines;           // the GENPREFS section's keys
  const char* shortFormat;
  const char* longFormat;
};

TEST_F(GenPrefsLoad, FormatTextsFollowTheProfile) {
  const FormatCase cases[] = {
      // No section: the defaults.
      {"", "%m-%d-%y", "%A, %h %1d, %Y"},
      // Two characters: the first one only.
      {"DateSeperator=./\n", "%m.%d.%y", "%A, %h %1d, %Y"},
      // Empty: "-" in the format, the field stays empty.
      {"DateSeperator=\n", "%m-%d-%y", "%A, %h %1d, %Y"},
      // A percent sign is printed as one.
      {"DateSeperator=%\n", "%m%%%d%%%y", "%A, %h %1d, %Y"},
      {"Century=1\nShortDateOrder=2\n", "%Y-%m-%d", "%A, %h %1d, %Y"},
      {"LongDateOrder=1\nLongDateWeekDay=0\nLongDateDay=1\nLongDateMonth=1\nLongDateYear=0\n",
       "%m-%d-%y", "%d %F, %y"},
      // Values outside the choices behave as the first and the last.
      {"ShortDateOrder=7\nLongDateWeekDay=5\n", "%m-%d-%y", "%A, %h %1d, %Y"},
      {"Century=TRUE\nShortDateOrder=1\nLongDateWeekDay=1\nLongDateOrder=2\n", "%d-%m-%Y",
       "%a, %Y %h, %1d"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.lines);
    Open(std::string("[GENPREFS]\n") + c.lines);
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    const KDR_GenPrefs& p = *KDR_GenPrefsDlog::GetGenPrefs();
    EXPECT_STREQ(p.ShortDateFormat, c.shortFormat);
    EXPECT_STREQ(p.LongDateFormat, c.longFormat);
    // Before the sign-in the clock byte is 0: the 12-hour clock.
    EXPECT_STREQ(p.TimeFormat, "%I:%M %p");
  }
}

TEST_F(GenPrefsLoad, EmptyProfileGivesTheDefaults) {
  Open("");
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  const KDR_GenPrefs& p = *KDR_GenPrefsDlog::GetGenPrefs();
  EXPECT_EQ(p.NameFormat, 4u);
  EXPECT_EQ(p.LongDateWeekDay, 2u);
  EXPECT_EQ(p.LongDateYear, 1u);
  EXPECT_STREQ(p.DateSeperator, "-");
  EXPECT_STREQ(p.MailAppPath, "");
  EXPECT_FALSE(p.HasMailApp());
  EXPECT_EQ(p.ShowResourceLocation, 1u);
  for (uint32_t v : {p.OrgFormat, uint32_t(p.OrgUnits), p.ResFormat, p.ShortDateOrder, p.Century,
                     p.LongDateOrder, p.LongDateDay, p.LongDateMonth, p.Use24Hour, p.StartMail})
    EXPECT_EQ(v, 0u);
}

TEST_F(GenPrefsLoad, EmptySeparatorStaysEmptyAndMailPathIsKept) {
  Open("[GENPREFS]\nDateSeperator=\nMailAppPath=/opt/mail/bin/reader\nStartMail=TRUE\n");
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  const KDR_GenPrefs& p = *KDR_GenPrefsDlog::GetGenPrefs();
  EXPECT_STREQ(p.DateSeperator, "");
  EXPECT_TRUE(p.HasMailApp());
  EXPECT_EQ(p.StartMail, 1u);
}

class GenPrefsStore : public SignedOnPrefsTest {};

// The stored texts, and the clock byte: a record whose byte was never set
// reads as the 12-hour clock and is written back with 2.
TEST_F(GenPrefsStore, WritesTheKeysAndTheClockByte) {
  StartSignedOn();
  ChangeOwnRecord([](VELAPI_Item& r) { r.agenda.time_format = 0; });
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  KDR_GenPrefs p = *KDR_GenPrefsDlog::GetGenPrefs();
  EXPECT_EQ(p.Use24Hour, 0u);
  p.Century = 1;
  p.StartMail = 0;
  p.DateSeperator[0] = '\0';
  VELAPI_Item before = ServerRecord();
  KDR_GenPrefsDlog::StoreGenPrefs(db_.get(), p);
  std::string text = ProfileText();
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "Century"), "1");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "StartMail"), "FALSE");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "NameFormat"), "4");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "DateSeperator"), "");
  VELAPI_Item after = ServerRecord();
  EXPECT_EQ(after.agenda.time_format, 2);
  EXPECT_TRUE(DiffOutside(before, after, 127, 128).empty());

  p.Century = 0;
  p.StartMail = 1;
  p.Use24Hour = 1;
  KDR_GenPrefsDlog::StoreGenPrefs(db_.get(), p);
  text = ProfileText();
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "Century"), "0");
  EXPECT_EQ(ProfileValue(text, "GENPREFS", "StartMail"), "TRUE");
  EXPECT_EQ(ServerRecord().agenda.time_format, 1);

  // Loaded again: the same block.
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  const KDR_GenPrefs& loaded = *KDR_GenPrefsDlog::GetGenPrefs();
  EXPECT_EQ(loaded.Use24Hour, 1u);
  EXPECT_EQ(loaded.StartMail, 1u);
  EXPECT_STREQ(loaded.DateSeperator, "");
  EXPECT_STREQ(loaded.TimeFormat, "%H:%M");
}

class GenPrefsApply : public SignedOnPrefsTest {
 protected:
  void Load() {
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    frame_.reset(new RecordingFrame);
    view_.reset(new RecordingView(frame_.get()));
  }
  // A display name that is cached from now on, and a record that names the
  // same item differently, to tell a cached name from a fresh one.
  void CacheNames() {
    VELAPI_Item record;
    db_->ItemGetById(kTobinId, record);
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, db_.get(), name);
    KDR_GenPrefsDlog::FormatOrgName(record, db_.get(), name);
    KDR_GenPrefsDlog::FormatShortName(record, db_.get(), name);
    renamed_ = record;
    std::memcpy(renamed_.x400_name, "Renamed", 8);
  }
  bool DisplayNameCached() {
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(renamed_, db_.get(), name);
    return name.GetBuffer() == std::string("Okafor, Tobin TO.");
  }
  bool ShortNameCached() {
    KDR_String name;
    KDR_GenPrefsDlog::FormatShortName(renamed_, db_.get(), name);
    return name.GetBuffer() == std::string("Tobin Okafor");
  }

  // The user's zone as the server answers it to a second session.
  std::string ServerZone() {
    BA_PTR session = SecondSession(kMarenId, "maren-sample");
    char zone[BK_TZ_ID_SIZE] = "";
    EXPECT_EQ(TimeZoneForItemGet(session, 0, &kMarenId, zone), 0u);
    DisconnectFromSerice(&session);
    return zone;
  }

  std::unique_ptr<RecordingFrame> frame_;
  std::unique_ptr<RecordingView> view_;
  VELAPI_Item renamed_;
};

TEST_F(GenPrefsApply, UnchangedBlockIsStillStoredAndEveryViewTold) {
  StartSignedOn();
  ChangeOwnRecord([](VELAPI_Item& r) { r.agenda.time_format = 0; });
  Load();
  RecordingView second(frame_.get());
  KDR_GenPrefs same = *KDR_GenPrefsDlog::GetGenPrefs();
  KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), same);
  EXPECT_EQ(ProfileValue(ProfileText(), "GENPREFS", "LongDateYear"), "1");
  EXPECT_EQ(ServerRecord().agenda.time_format, 2);  // the record was written
  for (RecordingView* v : {view_.get(), &second}) {
    ASSERT_EQ(v->genChanges.size(), 1u);
    const RecordingView::GenFlags& f = v->genChanges[0];
    EXPECT_FALSE(f.names || f.resources || f.shortDate || f.longDate || f.time);
  }
}

TEST_F(GenPrefsApply, FlagsAndCachesFollowWhatChanged) {
  StartSignedOn();
  Load();
  CacheNames();
  KDR_GenPrefs p = *KDR_GenPrefsDlog::GetGenPrefs();
  p.ResFormat = 2;  // resources alone: no cache is emptied
  KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), p);
  ASSERT_EQ(view_->genChanges.size(), 1u);
  EXPECT_TRUE(view_->genChanges[0].resources);
  EXPECT_FALSE(view_->genChanges[0].names);
  EXPECT_TRUE(DisplayNameCached());

  p.OrgUnits = KDR_ORG_OU1;  // names: the display, plain and person caches
  KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), p);
  ASSERT_EQ(view_->genChanges.size(), 2u);
  const RecordingView::GenFlags& f = view_->genChanges[1];
  EXPECT_TRUE(f.names);
  EXPECT_FALSE(f.resources || f.shortDate || f.longDate || f.time);
  EXPECT_FALSE(DisplayNameCached());
  EXPECT_TRUE(ShortNameCached());  // not one of the three

  p.DateSeperator[0] = '/';
  p.LongDateYear = 0;
  p.Use24Hour = p.Use24Hour != 0 ? 0 : 1;
  KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), p);
  const RecordingView::GenFlags& g = view_->genChanges[2];
  EXPECT_TRUE(g.shortDate && g.longDate && g.time);
  EXPECT_FALSE(g.names || g.resources);
  EXPECT_STREQ(KDR_GenPrefsDlog::GetGenPrefs()->TimeFormat, p.Use24Hour ? "%H:%M" : "%I:%M %p");
  EXPECT_STREQ(KDR_GenPrefsDlog::GetGenPrefs()->ShortDateFormat, "%m/%d/%y");
}

// The item update fails on the server: the profile is written, but the
// block, the caches and the views stay as they were.
TEST_F(GenPrefsApply, FailedRecordWriteChangesNothingButTheProfile) {
  StartSignedOn({"--fault", "263=error"});
  Load();
  CacheNames();
  KDR_GenPrefs p = *KDR_GenPrefsDlog::GetGenPrefs();
  p.NameFormat = 0;
  p.LongDateMonth = 1;
  EXPECT_NE(ServiceCode([&] { KDR_GenPrefsDlog::ApplyGenPrefs(db_.get(), p); }), 0u);
  EXPECT_EQ(ProfileValue(ProfileText(), "GENPREFS", "NameFormat"), "0");
  EXPECT_EQ(KDR_GenPrefsDlog::GetGenPrefs()->NameFormat, 4u);
  EXPECT_STREQ(KDR_GenPrefsDlog::GetGenPrefs()->LongDateFormat, "%A, %h %1d, %Y");
  EXPECT_TRUE(DisplayNameCached());
  EXPECT_TRUE(view_->genChanges.empty());
}

// A dialog whose zone was left alone switches no zone and reloads nothing,
// even with the permanence flag set; the working copy is applied.
class TestGenPrefsDlog : public KDR_GenPrefsDlog {
 public:
  using KDR_GenPrefsDlog::KDR_GenPrefsDlog;
  KDR_GenPrefs& Working() { return m_prefs; }
  void SetPermanent() { m_permanent = 1; }
  void SetZone(const char* zone) { m_zoneName = zone; }
};

TEST_F(GenPrefsApply, OkAppliesTheWorkingCopyWithoutAZoneSwitch) {
  StartSignedOn();
  Load();
  TestGenPrefsDlog dialog(db_.get());
  dialog.Working().NameFormat = 1;
  dialog.SetPermanent();
  dialog.OnOK();
  EXPECT_EQ(KDR_GenPrefsDlog::GetGenPrefs()->NameFormat, 1u);
  EXPECT_EQ(view_->genChanges.size(), 1u);
  EXPECT_EQ(view_->rebuilds, 0);  // no zone notice, no reload
}

// A changed zone: the session switches (for good with the permanence
// flag), every frame rebuilds its views and the cache reload empties the
// name caches.
TEST_F(GenPrefsApply, ChangedZoneIsSwitchedAndEveryFrameTold) {
  StartSignedOn();
  Load();
  KDR_GenPrefsDlog::InstallDataFormats();
  CacheNames();
  KDR_TimeZones* zones = db_->GetTimeZones();
  const std::string userZone = zones->GetTimeZone().GetBuffer();
  TestGenPrefsDlog dialog(db_.get());
  dialog.SetZone("GMT0BST");
  dialog.OnOK();
  EXPECT_STREQ(zones->GetSessionTimeZone().GetBuffer(), "GMT0BST");
  EXPECT_EQ(zones->GetTimeZone().GetBuffer(), userZone);
  EXPECT_EQ(view_->rebuilds, 1);
  EXPECT_FALSE(ShortNameCached());
  KDR_String suffix;
  KDR_GenPrefsDlog::GetTimeZoneSuffix(db_.get(), suffix);
  EXPECT_STREQ(suffix.GetBuffer(), " - GMT0BST");

  TestGenPrefsDlog permanent(db_.get());
  permanent.SetZone(userZone.c_str());
  permanent.SetPermanent();
  permanent.OnOK();
  EXPECT_EQ(zones->GetSessionTimeZone().GetBuffer(), userZone);
  EXPECT_EQ(zones->GetTimeZone().GetBuffer(), userZone);
  EXPECT_EQ(view_->rebuilds, 2);
  EXPECT_EQ(view_->genChanges.size(), 2u);
}

}  // namespace

namespace {

// After a change for this session only, making that same zone permanent
// stores it as the user's zone; the session zone stays, so no frame is
// told again.
TEST_F(GenPrefsApply, PermanentChangeToTheSessionZoneIsStored) {
  StartSignedOn();
  Load();
  KDR_TimeZones* zones = db_->GetTimeZones();
  const std::string userZone = zones->GetTimeZone().GetBuffer();
  ASSERT_NE(userZone, "GMT0BST");
  TestGenPrefsDlog session(db_.get());
  session.SetZone("GMT0BST");
  session.OnOK();
  ASSERT_EQ(view_->rebuilds, 1);
  EXPECT_EQ(zones->GetTimeZone().GetBuffer(), userZone);

  EXPECT_EQ(ServerZone(), userZone);  // a session change stays on the client

  TestGenPrefsDlog permanent(db_.get());
  permanent.SetZone("GMT0BST");
  permanent.SetPermanent();
  permanent.OnOK();
  EXPECT_STREQ(zones->GetTimeZone().GetBuffer(), "GMT0BST");
  EXPECT_STREQ(zones->GetSessionTimeZone().GetBuffer(), "GMT0BST");
  EXPECT_EQ(view_->rebuilds, 1);

  // The server holds the zone's index (the zone file's "index" key) in the
  // record and answers the zone by name to another session, and the next
  // sign-on starts in it.
  EXPECT_EQ(ServerRecord().time_zone, 2);
  EXPECT_EQ(ServerZone(), "GMT0BST");
  db_->Disconnect();
  db_.reset(new TestDatabase(profile_.get()));
  SignOn();
  EXPECT_STREQ(db_->GetTimeZones()->GetTimeZone().GetBuffer(), "GMT0BST");
  EXPECT_STREQ(db_->GetTimeZones()->GetSessionTimeZone().GetBuffer(), "GMT0BST");
}

}  // namespace
