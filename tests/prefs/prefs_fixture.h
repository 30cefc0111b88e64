// The preference tests' fixtures: a data-access object over a real profile
// file, signed on to a real calserver when a test needs the user's item
// record, recording views and frames in the global lists, and a second
// client session that reads what the server holds.
#ifndef QV_TESTS_PREFS_PREFS_FIXTURE_H
#define QV_TESTS_PREFS_PREFS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/KDR_PrefsFormats.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_signon.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "tests/data/data_fixture.h"
#include "views/core/KDR_DataFrame.h"
#include "views/core/KDR_DataView.h"

// A view that records every preference notice it hears.
class RecordingView : public KDR_DataView {
 public:
  explicit RecordingView(KDR_DataFrame* frame) : KDR_DataView(frame) {}
  struct GenFlags {
    bool names, resources, shortDate, longDate, time;
  };
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override {
    calChanges.push_back(changes);
  }
  void OnGenPrefsChanged(bool names, bool resources, bool shortDate, bool longDate,
                         bool time) override {
    genChanges.push_back({names, resources, shortDate, longDate, time});
  }
  void OnIntrayPrefsChanged() override { ++intrayNotices; }
  void Rebuild() override { ++rebuilds; }

  std::vector<KDR_CalPrefsChanges> calChanges;
  std::vector<GenFlags> genChanges;
  int intrayNotices = 0;
  int rebuilds = 0;
};

class RecordingFrame : public KDR_DataFrame {
 public:
  RecordingFrame() : KDR_DataFrame(kMarenId, 1, KDR_VIEW_DAY) {}
  void OnRemoteNodeDown() override { ++nodeDownNotices; }
  int nodeDownNotices = 0;
};

// Every process-wide block and cache starts empty; the data layer's
// formats seam is removed at the end.
class PrefsBlocksReset {
 public:
  PrefsBlocksReset() { Clear(); }
  ~PrefsBlocksReset() {
    KDR_SetPrefsFormats(nullptr);
    Clear();
  }
  static void Clear() {
    *KDR_GenPrefsDlog::GetGenPrefs() = KDR_GenPrefs();
    *KDR_CalPrefsDlog::GetCalPrefs() = KDR_CalPrefs();
    *KDR_IntrayPrefsDlog::GetIntrayPrefs() = KDR_IntrayPrefs();
    *const_cast<KDR_EntryDefaults*>(KDR_DefaultEntryPrefsDlog::GetDefaults()) = KDR_EntryDefaults();
    *KDR_SchedPrefsDlog::GetWorkingHours() = KDR_WorkingHours();
    KDR_GenPrefsDlog::FlushNameCaches();
  }
};

// A data-access object over a profile file of the given lines, not signed
// on (the user's item record is all zero, as before the sign-in).
class ProfileOnlyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/qvprefsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    db_.reset();
    profile_.reset();
    std::string cmd = "rm -rf '" + dir_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  void Open(const std::string& lines) {
    db_.reset();
    profile_.reset();
    path_ = dir_ + "/user.ini";
    std::ofstream(path_) << lines;
    profile_.reset(new CMotifProfile(KDR_String(path_.c_str())));
    db_.reset(new TestDatabase(profile_.get()));
  }
  std::string ProfileText() const { return ReadWholeFile(path_); }

  PrefsBlocksReset reset_;
  ReportRecorder recorder_;
  std::string dir_;
  std::string path_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<TestDatabase> db_;
};

// Signed on as Maren to a real calserver.
class SignedOnPrefsTest : public DataTest {
 protected:
  void SetUp() override {}
  void StartSignedOn(std::vector<std::string> extra = {}, const std::string& lines = "") {
    Start(std::move(extra), lines);
    SignOn();
  }
  std::string ProfileText() const { return ReadWholeFile(profile_->GetFileName()); }

  // A second session of the server signed on as `item`, as another client
  // of that user would open it; the caller disconnects it.
  BA_PTR SecondSession(const VELAPI_xItemId& item, const char* password) {
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectToService(&session, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
    uint16_t base = 1;
    EXPECT_EQ(BaseOpen(session, 1, &base), 0u);
    EXPECT_EQ(SchedBaseOpenForItem(session, &item, password, 1), 0u);
    return session;
  }

  // The user's record as the server holds it, read over a second session.
  VELAPI_Item ServerRecord(const VELAPI_xItemId& id = kMarenId) {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    BA_PTR session = SecondSession(kMarenId, "maren-sample");
    EXPECT_EQ(ItemGetById(session, &id, &record), 0u);
    DisconnectFromSerice(&session);
    return record;
  }

  // An event's title as the server holds it, read over a second session
  // of `item` (one who may see the title).
  std::string ServerTitle(uint32_t eventNumber, const VELAPI_xItemId& item,
                          const char* password) {
    BA_PTR session = SecondSession(item, password);
    VELAPI_Event event;
    std::memset(&event, 0, sizeof event);
    VELAPI_xEvendId id = {eventNumber, 1};
    EXPECT_EQ(EventGetById(session, &id, &event, nullptr, nullptr), 0u);
    DisconnectFromSerice(&session);
    return std::string(event.title, strnlen(event.title, sizeof event.title));
  }

  // Writes the user's record with `change` applied, as another client would.
  template <class Change>
  void ChangeOwnRecord(Change change) {
    VELAPI_Item record = db_->GetItemRecord();
    change(record);
    db_->ItemUpdateById(record);
  }

  PrefsBlocksReset reset_;
};

// The value of a key as the profile file holds it ("key = value", blanks
// around the "=" optional), or "(missing)".
inline std::string ProfileValue(const std::string& text, const std::string& section,
                                const std::string& key) {
  auto trim = [](std::string v) {
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
    size_t i = 0;
    while (i < v.size() && v[i] == ' ') ++i;
    return v.substr(i);
  };
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (!t.empty() && t[0] == '[') {
      current = t.substr(1, t.find(']') - 1);
      continue;
    }
    size_t eq = t.find('=');
    if (current == section && eq != std::string::npos && trim(t.substr(0, eq)) == key)
      return trim(t.substr(eq + 1));
  }
  return "(missing)";
}

// The bytes of two records that differ, outside [from, to).
inline std::vector<size_t> DiffOutside(const VELAPI_Item& a, const VELAPI_Item& b, size_t from,
                                       size_t to) {
  std::vector<size_t> at;
  const uint8_t* x = reinterpret_cast<const uint8_t*>(&a);
  const uint8_t* y = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof(VELAPI_Item); ++i)
    if ((i < from || i >= to) && x[i] != y[i]) at.push_back(i);
  return at;
}

#endif
