// Address-book transfers: the record reader counting and reading a file of
// 200 MB beside the floor of reading the same file in 64 KB blocks and
// finding its line ends with memchr; browsing 1,000 records backwards;
// entries written as comma text and read back into a book per second
// beside the store's own enumeration and creation loops over the same
// entries.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_abook.h"

#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "exchange/KDR_ExportAddressBook.h"
#include "exchange/KDR_ImportAddressBook.h"
#include "exchange/KDR_InputRecordFStream.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Stream.h"
#include "lib/api/api_abentry.h"
#include "foundation/KDR_ProgressDlog.h"

namespace {

// 209,715,200 bytes. Writing stops with the first record that reaches this size, so the file is
// longer by less than one record, and rates worked out from this constant are very slightly low.
constexpr size_t kBigFile = 200u * 1024 * 1024;
constexpr int kEntries = 2000;

// A file of about 200 MB of address records, some with quoted commas and
// line breaks; made once per run.
struct BigFile {
  std::string path;
  uint32_t records = 0;
  // The path is set only once mkstemp has made the file, so an empty path means there is nothing
  // to remove. The descriptor is closed at once because the stream opens the file again by name.
  BigFile() {
    char name[] = "/tmp/qvbabtXXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    close(fd);
    path = name;
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    size_t size = 0;
    for (uint32_t i = 0; size < kBigFile; ++i) {
      chunk.clear();
      chunk += "Name" + std::to_string(i) + ",Given,\"Smith, Jones\",+1 555 0100," +
               std::string(20 + i % 60, 'x');
      // Records 0, 7, 14 and so on carry a line break inside quotes. The first seven records
      // therefore hold eight newline characters, and a reader that ignored quotes would fail the
      // count checks below.
      if (i % 7 == 0) chunk += ",\"line one\nline two\"";
      chunk += "\n";
      out << chunk;
      size += chunk.size();
      ++records;
    }
  }
  ~BigFile() {
    if (!path.empty()) unlink(path.c_str());
  }
};

// The first caller writes the file and process exit removes it. The benchmarks call this before
// their timed loops, so the writing is not measured.
BigFile& Big() {
  static BigFile file;
  return file;
}

void BM_FloorReadAndMemchr(benchmark::State& state) {
  BigFile& file = Big();
  std::vector<char> block(65536);
  for (auto _ : state) {
    int fd = open(file.path.c_str(), O_RDONLY);
    size_t lines = 0, bytes = 0;
    ssize_t n;
    // A read may fill only part of the block, so the search ends at `n` bytes; going on to the
    // block's end would count newlines left from an earlier read. If a newline is the last byte,
    // the next search has length zero and finds nothing.
    while ((n = read(fd, block.data(), block.size())) > 0) {
      bytes += static_cast<size_t>(n);
      for (const char* p = block.data(); (p = static_cast<const char*>(
                                               memchr(p, '\n', block.data() + n - p))) != nullptr;
           ++p)
        ++lines;
    }
    close(fd);
    benchmark::DoNotOptimize(lines);
    // The setter replaces the total, so each pass adds its bytes to the value already there.
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(bytes));
  }
}
BENCHMARK(BM_FloorReadAndMemchr)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CountRecords(benchmark::State& state) {
  BigFile& file = Big();
  for (auto _ : state) {
    KDR_InputRecordFStream in(file.path.c_str(), ',');
    // The expected number counts records, not lines, so this also checks that quoted line breaks
    // are not taken for record ends.
    uint32_t n = in.CountRecords();
    if (n != file.records) state.SkipWithError("wrong count");
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(kBigFile));
  }
}
BENCHMARK(BM_CountRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAllRecords(benchmark::State& state) {
  BigFile& file = Big();
  uint32_t buffer = 0;
  for (auto _ : state) {
    KDR_InputRecordFStream in(file.path.c_str(), ',');
    KDR_String record;
    uint32_t n = 0;
    // ReadFirst decides whether the loop is entered at all, so a file without records gives zero.
    for (bool ok = in.ReadFirst(record); ok; ok = in.ReadNext(record)) ++n;
    if (n != file.records) state.SkipWithError("wrong record count");
    buffer = in.GetBufferSize();
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(kBigFile));
  }
  state.counters["block_bytes"] = buffer;
}
BENCHMARK(BM_ReadAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the last record of the file, 1,000 records back one by one.
void BM_Browse1000Backwards(benchmark::State& state) {
  BigFile& file = Big();
  KDR_InputRecordFStream in(file.path.c_str(), ',');
  uint32_t total = in.CountRecords();
  KDR_String record;
  for (auto _ : state) {
    // Records are numbered from 1, so `total` is the last one. Going back to it in each pass keeps
    // every pass on the same 1,000 records; the jump is timed but not counted as an item.
    in.ReadRecord(total, record);
    for (int i = 0; i < 1000; ++i)
      if (!in.ReadPrevious(record)) state.SkipWithError("read back failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Browse1000Backwards)->Unit(benchmark::kMicrosecond);

// A progress dialog that runs its steps at once.
class Steps : public KDR_ProgressDlog {
 public:
  // Runs the steps until DoStep returns something other than 0, then deletes itself. It must
  // therefore be made with new, and the caller must not use it after Run.
  bool Run() override {
    while (DoStep() == 0) {
    }
    delete this;
    return true;
  }
};

// Keeps the base's constructors and replaces only its progress dialog, so the same wrapper serves
// the export and, through QuietImport, the import.
template <class Base>
class Quiet : public Base {
 public:
  using Base::Base;

 protected:
  KDR_ProgressDlog* CreateProgress() override { return new Steps; }
};

class QuietImport : public Quiet<KDR_ImportAB> {
 public:
  using Quiet<KDR_ImportAB>::Quiet;

 protected:
  void ShowSummary(uint32_t, uint32_t) override {}
};

// A store made off-line with a book of 2,000 entries.
struct Store {
  ABBenchStore base;
  // Borrowed from `base`, which owns it. Null means that the store or its entries could not be
  // made, and each benchmark tests this before using the store.
  ABStoreDatabase* db = nullptr;
  std::string dir;
  VELAPI_xAddressBookId book{};
  // The order must match that of Texts: the first id takes the first text, and so on.
  std::vector<uint32_t> fields{25001, 25002, 25052, 25046, 25038};
  KDR_TransferABSettings settings;

  Store() {
    if (base.Open("/tmp/qvbabsXXXXXX")) {
      db = base.db.get();
      dir = base.dir;
      try {
        book = MakeBook("Everyone");
        for (int i = 0; i < kEntries; ++i) MakeEntry(book, i);
      } catch (int) {
        db = nullptr;
      }
    }
    settings.book = book;
    settings.owner = kABOwner;
    // The settings point into this object's own vector, so `fields` must not be resized
    // afterwards. Copies of the settings share the same array.
    settings.fields = fields.data();
    settings.fieldCount = static_cast<uint16_t>(fields.size());
  }
  VELAPI_xAddressBookId MakeBook(const char* name) { return base.MakeBook(name); }
  static std::vector<std::string> Texts(int i) {
    return {"Name" + std::to_string(i), "Given", "Smith, Jones", "Oslo", "n@example.org"};
  }
  void MakeEntry(const VELAPI_xAddressBookId& target, int i) {
    std::vector<std::string> values = Texts(i);
    const char* texts[KDR_ABFIELD_COUNT] = {};
    // FindField counts positions from 1 and the array from 0, hence the subtraction. Fields not
    // listed stay null. The pointers lead into `values`, which outlives the constructor call
    // below.
    for (size_t f = 0; f < fields.size(); ++f)
      texts[KDR_ABEntry::FindField(fields[f]) - 1] = values[f].c_str();
    // Constructing the entry is what writes it to the book; the object itself is then dropped.
    KDR_ABEntry entry(target, 0, db, texts);
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

// The store's own loop: the book selected in batches and every entry
// enumerated with its fields read.
void BM_FloorStoreEnum(benchmark::State& state) {
  Store& s = TheStore();
  if (s.db == nullptr) return state.SkipWithError("no store");
  for (auto _ : state) {
    VELAPI_xFHId in{}, out{};
    uint8_t more = 1;
    size_t n = 0;
    for (bool first = true; more != 0; first = false) {
      KDR_ABAutoSet set(s.db);
      uint32_t count = 0;
      // Each selection after the first goes on from the handle at which the last one ended. At 100
      // entries a batch, 2,000 entries need at least 20 selections, each read in lists of up to
      // 20.
      if (!first) in = out;
      s.db->ABEntrySelect(0, s.book, 0, nullptr, KDR_String("*"), 100, 0, first ? nullptr : &in,
                          &out, set, count, more);
      // An empty selection skips the enumeration.
      uint8_t end = count == 0 ? 1 : 0;
      for (bool f = true; end == 0; f = false) {
        BK_LIST list = nullptr;
        KDR_AutoList holder(list);
        s.db->ABEntryEnum(set.Get(), f, 20, &list, end);
        VELAPI_xFHId id;
        VELAPI_AddressBookEntry record;
        for (uint32_t c = BK_ListGetFirst(list, &id, &record); c == 0;
             c = BK_ListGetNext(list, &id, &record)) {
          KDR_ABEntry entry(s.book, s.db, record);
          char* texts[KDR_ABFIELD_COUNT] = {};
          // The texts are allocated for each entry and must be given back with FreeFieldTexts.
          entry.GetAllFieldTexts(texts);
          KDR_ABEntry::FreeFieldTexts(texts);
          ++n;
        }
      }
    }
    if (n != kEntries) state.SkipWithError("wrong entry count");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FloorStoreEnum)->Unit(benchmark::kMillisecond);

void BM_ExportCommaText(benchmark::State& state) {
  Store& s = TheStore();
  if (s.db == nullptr) return state.SkipWithError("no store");
  for (auto _ : state) {
    // A new stream for each pass, so that output does not pile up from one to the next.
    KDR_OutStrStream out(0);
    Quiet<KDR_ExportAB> writer(s.db, out, &s.settings, ',');
    if (writer.ExportAddressBook(0) != 0 || writer.GetEntriesWritten() != kEntries)
      state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ExportCommaText)->Unit(benchmark::kMillisecond);

// The store's own creation loop: an entry per record's texts.
void BM_FloorStoreCreate(benchmark::State& state) {
  Store& s = TheStore();
  if (s.db == nullptr) return state.SkipWithError("no store");
  for (auto _ : state) {
    // Making and deleting the book stay outside the timing, so only entry creation is measured.
    // The deletion also keeps the store from growing with each pass.
    state.PauseTiming();
    VELAPI_xAddressBookId target = s.MakeBook("Floor");
    state.ResumeTiming();
    for (int i = 0; i < kEntries; ++i) s.MakeEntry(target, i);
    state.PauseTiming();
    s.db->AddressBookDeleteById(0, target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FloorStoreCreate)->Unit(benchmark::kMillisecond);

void BM_ImportCommaText(benchmark::State& state) {
  Store& s = TheStore();
  if (s.db == nullptr) return state.SkipWithError("no store");
  std::string file = s.dir + "book.csv";
  {
    // The inner block closes the stream, so the whole file is written out before an importer opens
    // it. Only the third value is quoted, since it contains a comma.
    std::ofstream out(file);
    for (int i = 0; i < kEntries; ++i) {
      std::vector<std::string> v = Store::Texts(i);
      out << v[0] << "," << v[1] << ",\"" << v[2] << "\"," << v[3] << "," << v[4] << "\n";
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    VELAPI_xAddressBookId target = s.MakeBook("Imported");
    KDR_TransferABSettings settings = s.settings;
    // Only the target book differs from the shared settings, which keeps the book used by the
    // other benchmarks at 2,000 entries.
    settings.book = target;
    state.ResumeTiming();
    QuietImport importer(s.db, file.c_str(), ',', &settings);
    importer.SetEntryLimit(kEntries);
    if (!importer.Import() || importer.GetEntriesAdded() != kEntries)
      state.SkipWithError("import failed");
    state.PauseTiming();
    s.db->AddressBookDeleteById(0, target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ImportCommaText)->Unit(benchmark::kMillisecond);

}  // namespace
