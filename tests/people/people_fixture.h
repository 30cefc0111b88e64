// The people and sign-in tests' ground: calserver with its sample data, a
// data-access object whose boxes are recorded, and the name control and
// sign-in logic with their window operations kept in plain members.
#ifndef QV_TESTS_PEOPLE_PEOPLE_FIXTURE_H
#define QV_TESTS_PEOPLE_PEOPLE_FIXTURE_H

#include <unistd.h>

#include <string>
#include <vector>

#include "app/KDR_SignInDialog.h"
#include "data/KDR_LocalConfig.h"
#include "people/KDR_NameCtrl.h"
#include "tests/data/data_fixture.h"

// The database with its message boxes recorded.
class PeopleDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  void ShowMessageBox(uint16_t id, int kind) override { boxes.push_back({id, kind}); }
  KDR_String GetDefaultStoreDirectory() override { return storeDirectory; }
  // The store files are looked for where they are.
  bool DataFileExists() override { return Has(GetDataFilePath(false)); }
  bool IndexFileExists() override { return Has(GetIndexFilePath(false)); }
  bool ParametersFileExists() override { return Has(GetParametersFilePath(false)); }
  bool TimeZonesFileExists() override { return Has(GetTimeZonesFilePath(false)); }
  static bool Has(const KDR_String& path) { return access(path.GetBuffer(), F_OK) == 0; }
  struct Box {
    uint16_t id;
    int kind;
  };
  std::vector<Box> boxes;
  KDR_String storeDirectory;
};

// The name control's field is a string; every operation is recorded.
class TestNameCtrl : public KDR_NameCtrl {
 public:
  explicit TestNameCtrl(KDR_Database* db) : KDR_NameCtrl(db) {}
  void FocusText() override { ++focus; }
  void ReadText(KDR_String& out) override { out = text.c_str(); }
  void WriteText(const KDR_String& in) override {
    text = in.GetBuffer();
    ++writes;
    Invalidate();
  }
  void NotifyResolved() override { ++resolvedNotices; }
  void ShowError(int code) override { errors.push_back(code); }
  bool SelectName(int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen) override {
    selectKinds.push_back(kind);
    selectCounts.push_back(items.GetSize());
    if (!chooseFirst) return false;
    VELAPI_Item record;
    items.IterStart(chosen, record);
    return true;
  }
  bool ChooseGroup(KDR_GroupMap& groups, VELAPI_xGroupId&) override {
    groupChoices.push_back(groups.GetSize());
    return false;
  }

  std::string text;
  int focus = 0;
  int writes = 0;
  int resolvedNotices = 0;
  bool chooseFirst = false;
  std::vector<int> errors;
  std::vector<int> selectKinds;
  std::vector<uint32_t> selectCounts;
  std::vector<uint32_t> groupChoices;
};

// The sign-in logic with its fields, list and boxes in members.
class TestSignIn : public KDR_SignInDialog {
 public:
  explicit TestSignIn(KDR_Database* db) : KDR_SignInDialog(db) {}
  void GetPassword(KDR_String& out) override { out = password.c_str(); }
  void GetServer(KDR_String& out) override { out = server.c_str(); }
  void GetServerList(std::vector<KDR_String>& out) override {
    out.clear();
    for (const std::string& s : list) out.push_back(s.c_str());
  }
  void SetPassword(const KDR_String& in) override { password = in.GetBuffer(); }
  void SetServer(const KDR_String& in) override { server = in.GetBuffer(); }
  void SetServerList(const std::vector<KDR_String>& in) override {
    for (const KDR_String& s : in) list.push_back(s.GetBuffer());
    if (!list.empty()) server = list.front();
  }
  void AddServer(const KDR_String& in) override {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == in.GetBuffer()) {
        list.erase(it);
        break;
      }
    }
    list.insert(list.begin(), in.GetBuffer());
  }
  void EndSignedIn() override { ++signedIn; }
  void EndFailed() override { ++failed; }
  void SetFocusField(int field) override { focus.push_back(field); }
  void ShowMessage(int kind) override {
    kinds.push_back(kind);
    if (kind == kSignInNotStoreOwner || kind == kSignInNotForStore)
      ownerTexts.push_back(GetStoreOwnerMessage().GetBuffer());
  }
  bool AskQuestion(uint16_t) override { return false; }
  bool SearchUser(VELAPI_xItemId& id) override {
    ++searches;
    if (!searchAnswer) return false;
    id = searchChoice;
    return true;
  }
  bool RunLocalConfig(lsConfig& config) override {
    configs.push_back(config);
    return localConfigAnswer;
  }
  void ReportConnectionFailure(uint32_t code) override { connectionReports.push_back(code); }
  void ReportDirectoryFailure(uint32_t code) override { directoryReports.push_back(code); }

  std::string password, server;
  std::vector<std::string> list;
  int signedIn = 0;
  int failed = 0;
  int searches = 0;
  bool searchAnswer = false;
  VELAPI_xItemId searchChoice{};
  bool localConfigAnswer = false;
  std::vector<int> focus, kinds;
  std::vector<std::string> ownerTexts;
  std::vector<lsConfig> configs;
  std::vector<uint32_t> connectionReports, directoryReports;
};

// calserver, a profile file of the test's own, the database over it.
class PeopleTest : public DataTest {
 protected:
  void StartPeople(std::vector<std::string> extra = {}, const std::string& lines = "") {
    Start(std::move(extra), lines);
    if (::testing::Test::HasFatalFailure()) return;
    // The data layer keeps the one database; replace the plain one.
    db_.reset();
    people_ = new PeopleDatabase(profile_.get());
    db_.reset(people_);
  }
  // Signs on as Maren on node 1 so that the name searches can run.
  void SignOnMaren() { SignOn(kMarenId, "maren-sample", "1"); }

  PeopleDatabase* people_ = nullptr;
};

#endif
