// The group dialogs' logic against calserver, each beside the bare
// enumeration of the same members through the client library in batches
// of 20, in the same run:
// - the group editor opening a group of 1,000 members (rows by display
//   name);
// - where-is over a group of 100 members with ten entries each on one day.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_session.h"
#include "groups/core/KDR_ManageGroupsEditorDlog.h"
#include "groups/core/KDR_WhereIsPersonDialog.h"
#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"
#include "tests/people/memory_listbox.h"

namespace {

// WriteGroups builds the member lists from these two sizes and the benchmarks check their row or
// member counts against them, so changing a size here changes data and expected result together.
constexpr int kBigGroup = 1000;
constexpr int kSmallGroup = 100;
constexpr VELAPI_xGroupId kBig = {50, 1};
constexpr VELAPI_xGroupId kSmall = {51, 1};
constexpr uint32_t kDay = kSampleWeek + 1440;  // Tuesday

// Copies the sample calendar and appends the groups, their members and the entries as
// tab-separated records. The output stream closes on return, so the file is complete before the
// caller hands its path to the server.
std::string WriteGroups(const std::string& dir) {
  std::string path = dir + "/groups.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  std::string big, small;
  for (int i = 0; i < kBigGroup; ++i) {
    char surname[32];
    // 7919 shares no factor with 1000, so the products modulo 1000 give every surname once, in
    // scattered order: i = 1 gives Member0919, i = 2 gives Member0838. Sorting by name therefore
    // has real work to do. A new kBigGroup must stay coprime to 7919 to keep the names distinct.
    std::snprintf(surname, sizeof surname, "Member%04d", (i * 7919) % kBigGroup);
    out << "item\tid=" << 1000 + i << ":1\tclass=2\tsurname=" << surname
        << "\tgiven=Bench\tinitials=B\n";
    big += (i != 0 ? "," : "") + std::to_string(1000 + i) + ":1";
    // The small group is the first hundred of the big one, ids 1000 to 1099, so its members need
    // no item records of their own.
    if (i < kSmallGroup) small += (i != 0 ? "," : "") + std::to_string(1000 + i) + ":1";
  }
  out << "group\tnumber=50\tnode=1\tname=Everyone\towner=300:1\tmembers=" << big << "\n";
  out << "groupinfo\tnumber=50\tnode=1\tkind=1\tword=0\tadmin_number=300\tadmin_node=1\n";
  out << "group\tnumber=51\tnode=1\tname=Hundred\towner=300:1\tmembers=" << small << "\n";
  out << "groupinfo\tnumber=51\tnode=1\tkind=1\tword=0\tadmin_number=300\tadmin_node=1\n";
  // Ten one-hour entries a day for each of the hundred, Maren attending
  // too, so that she sees them in full.
  for (int p = 0; p < kSmallGroup; ++p) {
    for (int h = 0; h < 10; ++h) {
      // Ten numbers are reserved per member, so h must stay below 10 for them to be unique: p = 3,
      // h = 7 gives 200037.
      const uint32_t number = 200000 + p * 10 + h;
      // Times are in minutes: h = 0 starts at 08:00 and h = 9 at 17:00, so the ten entries follow
      // one another without gap or overlap.
      const uint32_t start = kDay + (8 + h) * 60;
      out << "event\tid=" << number << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=E"
          << number << "\n";
      out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
          << "\tduration=60\tlocation=Room\n";
      for (int who : {1000 + p, 300})
        out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=" << who
            << ":1\tstart=" << start << "\tduration=60\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
    }
  }
  return path;
}

struct Groups {
  BenchSession session;
  bool Open() {
    std::string dir = "/tmp/qvbenchgroupsXXXXXX";
    // mkdtemp replaces the X's in place, which is why it gets the string's own buffer; dir holds
    // the real directory name afterwards.
    if (mkdtemp(&dir[0]) == nullptr) return false;
    session.dataDir = dir;
    return session.SignOn({"--sample", WriteGroups(dir)});
  }
};

Groups& Shared() {
  static Groups g;
  // A function-local static runs Open once, on the first call, and a failure is not retried. The
  // result is dropped here; the benchmarks test the session's db pointer instead.
  static bool open = g.Open();
  (void)open;
  return g;
}

// The editor without a window: searching, choosing and printing are stubbed out, and the member
// rows go into an in-memory list whose count the benchmark can check.
class Editor : public KDR_ManageGroupsEditorDlog {
 public:
  explicit Editor(KDR_Database* db) : KDR_ManageGroupsEditorDlog(db), members(true) {}
  bool SearchMembers(KDR_ItemMap&) override { return false; }
  bool ChooseGroup(VELAPI_xGroupId&) override { return false; }
  KDR_TListBox<VELAPI_xItemId>* GetMembersListBox() override { return &members; }
  KDR_NameCtrl* GetNameCtrl() override { return nullptr; }
  bool GetData() override { return true; }
  void UpdateControls() override {}
  void PrintGroup(BK_LIST) override {}
  MemoryList<VELAPI_xItemId> members;
};

class WhereIs : public KDR_WhereIsPersonDialog {
 public:
  explicit WhereIs(KDR_Database* db) : KDR_WhereIsPersonDialog(db), list(false) {}
  void ReadControls() override {}
  // Stands in for looking up a typed name: the dialog is always pointed at the hundred-member
  // group.
  void ResolveName() override {
    m_isGroup = 1;
    m_group = kSmall;
  }
  void WriteControls() override {}
  bool SearchPeople(KDR_ItemMap&) override { return false; }
  void ForgetName() override {}
  KDR_TIconStringArraysLB<VELAPI_xItemId>* GetListBox() override { return &list; }
  // A list box held in two parallel vectors. Insertion and removal must touch both at the same
  // index, since the row count comes from data alone while the texts are read by the same row
  // number.
  class Rows : public KDR_TIconStringArraysLB<VELAPI_xItemId> {
   public:
    explicit Rows(bool multiple) : KDR_TIconStringArraysLB<VELAPI_xItemId>(multiple) {}
    // Must happen here: by the time the base destructor runs, the vectors are gone and virtual
    // calls no longer reach these overrides.
    ~Rows() override { DeleteAll(); }
    uint16_t GetRowCount() override { return static_cast<uint16_t>(data.size()); }
    void DoGetRowString(uint16_t r, KDR_String& t) override { t = texts[r].c_str(); }
    void DoGetRowData(uint16_t r, void*& d) override { d = data[r]; }
    void DoSetRowString(uint16_t r, const KDR_String& t) override { texts[r] = t.GetBuffer(); }
    void DoSetRowData(uint16_t r, void* d) override { data[r] = d; }
    bool DoIsRowSelected(uint16_t) override { return false; }
    void DoSetRowSelected(bool, uint16_t) override {}
    void InsertRow(uint16_t r, const KDR_String& t, void* d) override {
      texts.insert(texts.begin() + r, t.GetBuffer());
      data.insert(data.begin() + r, d);
    }
    void InsertRowTexts(uint16_t r, void* d, const KDR_String* t, uint16_t n) override {
      // Keeps just the first column's text, or an empty one when no columns are passed.
      InsertRow(r, n != 0 ? t[0] : KDR_String(), d);
    }
    uint16_t AddRowTexts(void* d, const KDR_String* t, uint16_t n) override {
      // The count before insertion is the index of the appended row.
      const uint16_t r = GetRowCount();
      InsertRowTexts(r, d, t, n);
      return r;
    }
    uint16_t RemoveRow(uint16_t r) override {
      texts.erase(texts.begin() + r);
      data.erase(data.begin() + r);
      return GetRowCount();
    }
    std::vector<std::string> texts;
    std::vector<void*> data;
  } list;
};

// The members bare: select, then batches of 20 until the end.
uint32_t EnumerateBare(BA_PTR s, const VELAPI_xGroupId& group) {
  uint32_t set = 0, count = 0, end = 0, total = 0;
  ItemSelectByGroupId(s, 0, &group, 0, 0, &set, &count);
  // Step is 1 for the first call and 2 for every later one; it is assigned, not counted up.
  for (uint32_t step = 1; end == 0; step = 2) {
    BK_LIST list = nullptr;
    // An error ends the loop with a short total, which the callers report as a wrong count. The
    // set is still deleted below.
    if (ItemEnum(s, step, 0, set, 20, &list, &end) != 0) break;
    uint32_t n = 0;
    BK_ListGetElemNum(list, &n);
    total += n;
    BK_ListDestroy(&list);
  }
  SetDeleteById(s, 0, set);
  return total;
}

void BM_GroupEditorOpen1000(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  VELAPI_Group group;
  // Read before the loop, so the timing covers the editor's construction, Init and destruction but
  // not this fetch.
  db->GroupGetById(kBig, group);
  for (auto _ : state) {
    Editor editor(db);
    editor.Init(true, false, &group, nullptr, false);
    if (editor.members.GetRowCount() != kBigGroup) state.SkipWithError("wrong row count");
  }
}

void BM_GroupMembersBare1000(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  for (auto _ : state)
    if (EnumerateBare(db->GetSession(), kBig) != kBigGroup) state.SkipWithError("wrong count");
}

void BM_WhereIs100(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  for (auto _ : state) {
    WhereIs dialog(db);
    BK_DATE date;
    // 10:30 UTC falls inside the h = 2 entry, which runs from 10:00 to 11:00. Date and time of day
    // are both converted from the same instant, so they agree even where the local zone moves it
    // to another day.
    KDR_DateAndTime::UtcToLocalDate(kDay + 10 * 60 + 30, date);
    dialog.SetDate(date);
    dialog.SetTimeOfDay(static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(kDay + 10 * 60 + 30) % 1440));
    dialog.OnNameResolved();
    // Two rows are expected per member, 200 for the hundred.
    if (dialog.list.GetRowCount() != 2 * kSmallGroup) state.SkipWithError("wrong row count");
  }
}

void BM_WhereIsMembersBare100(benchmark::State& state) {
  KDR_Database* db = Shared().session.db.get();
  if (db == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  for (auto _ : state)
    if (EnumerateBare(db->GetSession(), kSmall) != kSmallGroup) state.SkipWithError("wrong count");
}

// Registration order is the default run order, so each dialog is followed directly by its bare
// enumeration.
BENCHMARK(BM_GroupEditorOpen1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupMembersBare1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhereIs100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhereIsMembersBare100)->Unit(benchmark::kMillisecond);

}  // namespace
