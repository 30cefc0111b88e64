// The address book over a store of 20,000 entries: the count and fetch of
// the largest letter group through the filter beside the floor of the
// store's own selection and enumeration of the same expression, and the
// frame's three-key sort of every entry beside std::sort of the same keys
// as plain strings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_session.h"

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_frame.h"

namespace {

constexpr int kEntries = 20000;
constexpr VELAPI_xItemId kOwner = {256, 1};

class StoreDatabase : public BenchDatabase {
 public:
  using BenchDatabase::BenchDatabase;
  KDR_String GetDefaultStoreDirectory() override { return directory; }
  KDR_String directory;
};

// One store for every benchmark of the run: made off-line in a temporary
// folder, the address-book session on it, a book of 20,000 entries whose
// last names start with letters drawn unevenly.
struct Book {
  std::string dir;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<StoreDatabase> db;
  VELAPI_xAddressBookId id{};
  KDR_ABGroupDef largest;
  uint32_t largestCount = 0;
  std::vector<std::tuple<std::string, std::string, std::string>> keys;

  bool Open() {
    char dirTemplate[] = "/tmp/qvbabXXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) return false;
    dir = std::string(dirTemplate) + "/";
    std::ofstream(dir + "app.ini") << "[BKSCHED]\n";
    profile.reset(new CMotifProfile(KDR_String((dir + "app.ini").c_str())));
    db.reset(new StoreDatabase(profile.get()));
    db->directory = dir.c_str();
    db->SetOfflinePath(KDR_String(dir.c_str()));
    char block[68] = {};
    std::strcpy(block, "Lovelace");
    std::strcpy(block + 41, "Ada");
    try {
      db->CreateOfflineStore(block);
      db->ConnectToLST();
      db->SchedBaseOpenForItem(kOwner, KDR_String(""));
      db->ABUseCalendarSession();
      Fill();
    } catch (int) {
      return false;
    }
    return true;
  }

  void Fill() {
    VELAPI_AddressBook book = {};
    book.type = 2;
    book.owner = kOwner;
    std::strcpy(book.name, "Everyone");
    db->AddressBookCreate(0, id, book);
    static const char* const kSyllables[] = {"ar", "be", "ci", "do", "el", "fu", "ga", "ho",
                                             "in", "jo", "ka", "lu", "mo", "ne", "or", "pa"};
    // First letters weighted as surnames run: S, M, B, H and W most often.
    static const char kFirst[] = "SSSSSMMMMBBBBHHHWWWKKCCCRRTTGGPPLLDDFAENJOVIYZUQX";
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < kEntries; ++i) {
      std::string last(1, kFirst[next() % (sizeof kFirst - 1)]);
      last += kSyllables[next() % 16];
      last += kSyllables[next() % 16];
      std::string first(1, static_cast<char>('A' + next() % 26));
      first += kSyllables[next() % 16];
      std::string company = std::string(kSyllables[next() % 16]) + kSyllables[next() % 16];
      VELAPI_AddressBookEntry entry;
      ::ABEntryClear(&entry);
      entry.xAddressBookId = id;
      entry.xItemId = kOwner;
      std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last.c_str());
      std::snprintf(entry.first_name, sizeof entry.first_name, "%s", first.c_str());
      std::snprintf(entry.company.company, sizeof entry.company.company, "%s", company.c_str());
      VELAPI_xFHId made{};
      db->ABEntryCreate(0, entry, made);
      keys.emplace_back(last, first, company);
    }
    KDR_AddrBookGrouping grouping(2, 3);
    for (uint32_t g = 0; g < grouping.GetGroupCount(); ++g) {
      KDR_ABGroupDef def;
      grouping.GetGroup(g, def);
      def.GetFilter().SetAddressBookId(id);
      uint32_t count = def.GetFilter().CountEntries();
      if (count > largestCount) {
        largestCount = count;
        grouping.GetGroup(g, largest);
      }
    }
  }

  ~Book() {
    if (db != nullptr) {
      try {
        db->ABDisconnect();
        db->Disconnect();
      } catch (int) {
      }
    }
    db.reset();
    if (!dir.empty()) {
      int ignored = std::system(("rm -rf '" + dir + "'").c_str());
      (void)ignored;
    }
  }
};

Book& TheBook() {
  static Book book;
  static bool opened = book.Open();
  (void)opened;
  return book;
}

void BM_GroupCountAndFetch(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  KDR_SharedData* cache = book.db->GetSharedData();
  uint32_t fetched = 0;
  for (auto _ : state) {
    KDR_AddrBookFilter filter = book.largest.GetFilter();
    filter.SetAddressBookId(book.id);
    uint32_t count = filter.CountEntries();
    KDR_ABEntryMap* map = nullptr;
    filter.FetchHeldResults(&map);
    fetched = map->GetSize();
    benchmark::DoNotOptimize(count);
    state.PauseTiming();
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  state.counters["entries"] = fetched;
  state.SetItemsProcessed(state.iterations() * fetched);
}
BENCHMARK(BM_GroupCountAndFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the store's selection of the same expression and the
// enumeration of every entry it selected.
void BM_GroupFloor(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  const KDR_ABSearchChoiceSet& set = book.largest.GetFilter()[0];
  std::string text = set.expression.GetBuffer();
  BA_PTR session = book.db->GetABSession();
  uint32_t fetched = 0;
  for (auto _ : state) {
    uint32_t setId = 0, count = 0;
    uint8_t more = 0;
    VELAPI_xFHId last{};
    std::vector<char> expression(text.begin(), text.end());
    expression.push_back('\0');
    if (::NewABEntrySelect(session, 0, book.id, 0, expression.data(), nullptr, 0xFFFFFFF0u,
                           set.indexNumber, nullptr, &last, &setId, &count, &more) != 0) {
      state.SkipWithError("select failed");
      break;
    }
    fetched = 0;
    uint8_t end = 0;
    for (bool first = true; end == 0; first = false) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      if (::ABEntryEnum(session, first ? 1 : 2, 0, setId, count + 1, &list, &end) != 0) break;
      uint32_t n = 0;
      BK_ListGetElemNum(list, &n);
      fetched += n;
    }
    SetDeleteById(session, 0, setId);
    benchmark::DoNotOptimize(fetched);
  }
  state.counters["entries"] = fetched;
  state.SetItemsProcessed(state.iterations() * fetched);
}
BENCHMARK(BM_GroupFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every entry of the book, as the cache holds them.
void AllEntries(Book& book, KDR_ABEntryMap& out) {
  KDR_AddrBookFilter all;
  all.SetAddressBookId(book.id);
  uint32_t index = all.AddSet();
  all[index].expression = "*";
  KDR_ABEntryMap* map = nullptr;
  all.GetEntries(&map);
  out = *map;
}

void BM_SortThreeKeys(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  KDR_ABEntryMap entries;
  AllEntries(book, entries);
  KDR_AddrBookFrame frame(book.db.get(), kOwner, 1, book.id, KDR_VIEW_ADDRESSBOOK, false, false,
                          true, "20261215");
  KDR_ADBOOK_PREFS& prefs = frame.GetPrefs();
  prefs.Columns[0] = 2;
  prefs.Columns[1] = 3;
  prefs.Columns[2] = 8;
  prefs.NumColumns = 3;
  prefs.SortKeys[0] = 0;
  prefs.SortKeys[1] = 1;
  prefs.SortKeys[2] = 2;
  for (auto _ : state) {
    state.PauseTiming();
    KDR_ABEntryMap map(entries);
    state.ResumeTiming();
    frame.SortAddrBookEntries(map);
    benchmark::DoNotOptimize(map);
  }
  state.counters["entries"] = entries.GetSize();
  state.SetItemsProcessed(state.iterations() * entries.GetSize());
}
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: std::sort of the same three keys as plain strings.
void BM_SortFloor(benchmark::State& state) {
  Book& book = TheBook();
  if (book.keys.empty()) {
    state.SkipWithError("the store could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto keys = book.keys;
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys);
  }
  state.counters["entries"] = book.keys.size();
  state.SetItemsProcessed(state.iterations() * book.keys.size());
}
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
