// The people dialogs' logic against calserver, each beside the same
// requests made bare through the client library in the same run:
// - a People search over a directory of 10,000 people with LIMITS
//   maxsearchresult 1,000 (select, enumeration, rows sorted by name);
// - the access-rights book's Load and Save of 200 grantees;
// - the directory search window (the real dialog and list on an X
//   display) returning all 10,000 people of a calserver whose LIMITS
//   maxsearchresult is 10,000: from the search to the list drawn, against
//   the same select and enumeration made bare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "controls/CTextField.h"
#include "lib/api/api_item.h"
#include "lib/api/api_security.h"
#include "lib/api/velapi_lists.h"
#include "lib/api/velapi_security.h"
#include "people/KDR_AccR_Book.h"
#include "people/KDR_ItemText.h"
#include "people/KDR_SearchDialog.h"
#include "tests/people/memory_listbox.h"
#include "lists/TListBox.h"

// Xlib and Xt last: their macros would rename what the headers above
// declare.
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "bench/bench_xt.h"
#include "people/CSearchMany.h"
#include "people/CSearchPages.h"

namespace {

constexpr int kPeople = 10000;
constexpr int kGrantees = 200;
constexpr uint32_t kMaximum = 1000;

// The sample with 10,000 people on node 1, 200 of them granted viewing
// rights by Maren, and the search limit.
std::string WriteDirectory(const std::string& dir, uint32_t maximum) {
  std::string path = dir + "/people.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int i = 0; i < kPeople; ++i) {
    char surname[32];
    std::snprintf(surname, sizeof surname, "Person%05d", (i * 7919) % kPeople);
    out << "item\tid=" << 1000 + i << ":1\tclass=2\tsurname=" << surname
        << "\tgiven=Bench\tinitials=B\n";
  }
  for (int i = 0; i < kGrantees; ++i)
    out << "right\tgrantor=300:1\tgrantee=" << 1000 + i << ":1\ttype=1\tbits=3\n";
  out << "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxsearchresult"
         "\tvalue="
      << maximum << "\n";
  return path;
}

struct Directory {
  BenchSession session;
  bool Open(uint32_t maximum) {
    std::string dir = "/tmp/qvbenchpeopleXXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) return false;
    session.dataDir = dir;
    return session.SignOn({"--sample", WriteDirectory(dir, maximum)});
  }
};

Directory& Shared() {
  static Directory d;
  static bool open = d.Open(kMaximum);
  (void)open;
  return d;
}

// The same directory on a calserver of its own that answers all 10,000.
Directory& SharedAll() {
  static Directory d;
  static bool open = d.Open(kPeople);
  (void)open;
  return d;
}

class Search : public KDR_SearchDialog {
 public:
  explicit Search(KDR_Database* db) : KDR_SearchDialog(db, true), found(true) {}
  KDR_TListBox<VELAPI_xItemId>* GetResultList() override { return &found; }
  KDR_TListBox<VELAPI_xItemId>* GetInfoList() override { return &found; }
  void SetCountLabel(const KDR_String&) override {}
  void SetSelectedLabel(const KDR_String&) override {}
  void UpdateButtons() override {}
  void ShowResourceInfo(const KDR_String&, const VELAPI_Item&) override {}
  void ShowUserInfo(const KDR_String&, const VELAPI_Item&) override {}
  MemoryList<VELAPI_xItemId> found;
};

class People : public KDR_SearchPeoplePage {
 public:
  explicit People(KDR_SearchDialog* d) : KDR_SearchPeoplePage(d) {}
  KDR_String GetSurname() override { return KDR_String("Person"); }
  KDR_String GetGivenName() override { return KDR_String(); }
  KDR_String GetInitials() override { return KDR_String(); }
  KDR_String GetOrgUnit1() override { return KDR_String(); }
  KDR_String GetOrgUnit2() override { return KDR_String(); }
  KDR_String GetOrgUnit3() override { return KDR_String(); }
  KDR_String GetOrgUnit4() override { return KDR_String(); }
  KDR_String GetOrganization() override { return KDR_String(); }
  KDR_String GetPrivateDomain() override { return KDR_String(); }
  KDR_String GetAdminDomain() override { return KDR_String(); }
  void ShowSearchMessage(int) override {}
};

void BM_PeopleSearchDialog(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  for (auto _ : state) {
    Search dialog(db);
    dialog.InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
    People page(&dialog);
    dialog.ActivatePage(&page);
    page.Search();
    if (dialog.found.GetRowCount() != kMaximum) state.SkipWithError("wrong row count");
  }
}

// The same select and enumeration through the client library, the names
// sorted without regard to case. Argument: the maximum, 10,000 on the
// directory that answers all.
void BM_PeopleSearchBare(benchmark::State& state) {
  const uint32_t kMaximum = static_cast<uint32_t>(state.range(0));
  KDR_Database* db = (kMaximum == kPeople ? SharedAll() : Shared()).session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  const char* pattern = "S=Person*/G=*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*";
  for (auto _ : state) {
    uint32_t set = 0, count = 0, end = 0;
    uint8_t cut = 0;
    VELAPI_xItemId start = {0, 0}, next = {0, 0};
    ItemSelectByX400Ext(db->GetSession(), 0, pattern, 20, kMaximum, 0, &start, &set, &count,
                        &cut, &next);
    BK_LIST list = nullptr;
    ItemEnum(db->GetSession(), 1, 0, set, kMaximum, &list, &end);
    std::vector<std::string> names;
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (uint32_t w = BK_ListGetFirst(list, &id, &record); w == 0;
         w = BK_ListGetNext(list, &id, &record)) {
      names.push_back(std::string(KDR_ItemText::GivenName(record).GetBuffer()) + " " +
                      KDR_ItemText::Surname(record).GetBuffer());
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return KDR_String::CompareNoCase(a.c_str(), b.c_str()) < 0;
    });
    BK_ListDestroy(&list);
    SetDeleteById(db->GetSession(), 0, set);
    if (names.size() != kMaximum) state.SkipWithError("wrong row count");
  }
}

// The directory search window as the user has it: the dialog built and
// shown (not timed), then from the search of surname "Person" until its
// 10,000 rows are in the found list and the display has caught up.
struct Screen : BenchShell {
  bool Open() {
    if (!OpenShell("bench_people")) return false;
    XtVaSetValues(shell, XmNwidth, 200, XmNheight, 100, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(shell);
    return true;
  }
};

struct WindowRun {
  Screen* screen;
  benchmark::State* state;
  CSearchBase* dialog = nullptr;
  double seconds = 0;
  int rows = 0;
};
WindowRun* g_run = nullptr;

void SearchOnceShown(XtPointer, XtIntervalId*) {
  WindowRun& run = *g_run;
  CSearchBase* dialog = run.dialog;
  run.screen->Settle();
  XmTextFieldSetString(dialog->People()->Surname()->GetTextWidget(), const_cast<char*>("Person"));
  auto t0 = std::chrono::steady_clock::now();
  dialog->People()->Search();
  run.screen->Settle();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.rows = static_cast<int>(dialog->Found()->GetRowCount());
  dialog->SetResult(3);  // as Cancel
}

void BM_PeopleSearchWindow(benchmark::State& state) {
  static Screen screen;
  static bool open = screen.Open();
  KDR_Database* db = SharedAll().session.db.get();
  if (!open || db == nullptr) {
    state.SkipWithError(open ? "calserver did not start" : "no X display");
    return;
  }
  if (KDR_Database::GetDatabase() != db) {
    state.SkipWithError("the window would search another session");
    return;
  }
  WindowRun run{&screen, &state};
  g_run = &run;
  CSearchBase::s_onCreated = [](CSearchBase* d) {
    g_run->dialog = d;
    XtAppAddTimeOut(g_run->screen->app, 1, SearchOnceShown, nullptr);
  };
  for (auto _ : state) {
    KDR_ItemMap chosen;
    RunSearchMany(screen.shell, chosen, 0, 7, 1);
    state.SetIterationTime(run.seconds);
    if (run.rows != kPeople) state.SkipWithError("wrong row count");
  }
  CSearchBase::s_onCreated = nullptr;
  g_run = nullptr;
}

class Book : public KDR_AccR_Book {
 public:
  explicit Book(KDR_Database* db) : KDR_AccR_Book(db), people(true) {}
  KDR_AccR_PageBase* GetCurrentPage() override { return nullptr; }
  KDR_NameCtrl* GetNameCtrl() override { return nullptr; }
  bool RunSearch(KDR_ItemMap&) override { return false; }
  KDR_TListBox<VELAPI_xItemId>* GetPeopleList() override { return &people; }
  void ReportNameFailure(uint32_t) override {}
  MemoryList<VELAPI_xItemId> people;
};

void BM_RightsLoadSaveBook(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  for (auto _ : state) {
    Book book(db);
    // The default row, the 200 and Tobin of the sample.
    if (!book.Init() || book.people.GetRowCount() < kGrantees + 1)
      state.SkipWithError("load failed");
    book.Save();
  }
}

// The same requests bare: select, enumerate, then per grantee and the
// default entry an update of the kind held and a delete by key of the
// others.
void BM_RightsLoadSaveBare(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  BA_PTR s = db->GetSession();
  static const uint32_t kTypes[4] = {2, 1, 3, 6};
  for (auto _ : state) {
    uint32_t set = 0, count = 0, done = 0;
    SecuritySelect(s, 0, 0, 0, &kMaren, &set, &count);
    BK_LIST list = nullptr;
    for (uint32_t mode = 1; done == 0; mode = 2)
      if (SecurityEnum(s, mode, 0, set, 20, &list, &done) != 0) break;
    std::vector<VELAPI_ItemSecurity> held;
    VELAPI_SecurityKey key;
    VELAPI_ItemSecurity record;
    for (uint32_t w = BK_ListGetFirst(list, &key, &record); w == 0;
         w = BK_ListGetNext(list, &key, &record))
      held.push_back(record);
    BK_ListDestroy(&list);
    SetDeleteById(s, 0, set);
    std::vector<VELAPI_xItemId> grantees(1, VELAPI_xItemId{0, 0});
    for (const VELAPI_ItemSecurity& h : held) {
      bool listed = h.key.grantee.number >= 1 && h.key.grantee.number <= 255;
      for (const VELAPI_xItemId& g : grantees)
        listed = listed || xItemIdIsEqual(&g, &h.key.grantee);
      if (!listed) grantees.push_back(h.key.grantee);
    }
    for (const VELAPI_xItemId& grantee : grantees) {
      for (uint32_t type : kTypes) {
        const VELAPI_ItemSecurity* own = nullptr;
        for (const VELAPI_ItemSecurity& h : held)
          if (h.key.access_type == type && xItemIdIsEqual(&h.key.grantee, &grantee)) own = &h;
        if (own != nullptr) {
          if (SecurityUpdate(s, 0, own) == 0x1324Bu) SecurityCreate(s, 0, own);
        } else {
          SecurityDeleteByKey(s, 0, &kMaren, &grantee, type);
        }
      }
    }
  }
}

}  // namespace

BENCHMARK(BM_PeopleSearchDialog)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeopleSearchBare)->Arg(kMaximum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RightsLoadSaveBook)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RightsLoadSaveBare)->Unit(benchmark::kMillisecond)->Iterations(5);
// The search window and its floor, one row of the report: the argument is
// the number of people found.
BENCHMARK(BM_PeopleSearchBare)
    ->Name("PeopleWindow/search/floor")
    ->Arg(kPeople)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PeopleSearchWindow)
    ->Name("PeopleWindow/search/ours")
    ->Arg(kPeople)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
