// What the address-book benchmarks share: a local store made off-line in a
// temporary folder with the address book's session on it, books made in
// it, and entries written into a book through the data layer, with names
// drawn as surnames run (first letters uneven) when no maker is given.
#ifndef QV_BENCH_BENCH_ABOOK_H
#define QV_BENCH_BENCH_ABOOK_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_session.h"

#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"

constexpr VELAPI_xItemId kABOwner = {256, 1};

// The session's database with the store in the bench's own folder.
class ABStoreDatabase : public BenchDatabase {
 public:
  using BenchDatabase::BenchDatabase;
  KDR_String GetDefaultStoreDirectory() override { return directory; }
  KDR_String directory;
};

// One drawn entry's names (the same seed gives the same book).
struct ABDrawnNames {
  std::string last, first, company, phone;  // the business phone: 47-22-<phone>
};

class ABNameDraw {
 public:
  ABDrawnNames Next() {
    static const char* const kSyllables[] = {"ar", "be", "ci", "do", "el", "fu", "ga", "ho",
                                             "in", "jo", "ka", "lu", "mo", "ne", "or", "pa"};
    // First letters weighted as surnames run: S, M, B, H and W most often.
    static const char kFirst[] = "SSSSSMMMMBBBBHHHWWWKKCCCRRTTGGPPLLDDFAENJOVIYZUQX";
    ABDrawnNames n;
    n.last.assign(1, kFirst[Draw() % (sizeof kFirst - 1)]);
    n.last += kSyllables[Draw() % 16];
    n.last += kSyllables[Draw() % 16];
    n.first.assign(1, static_cast<char>('A' + Draw() % 26));
    n.first += kSyllables[Draw() % 16];
    n.company = std::string(kSyllables[Draw() % 16]) + kSyllables[Draw() % 16];
    char phone[32];
    std::snprintf(phone, sizeof phone, "%02u %02u %02u", Draw() % 100, Draw() % 100,
                  Draw() % 100);
    n.phone = phone;
    return n;
  }

 private:
  uint32_t Draw() { return (m_seed = m_seed * 1103515245u + 12345u, (m_seed >> 16) & 0x7FFF); }
  uint32_t m_seed = 12345;
};

// A store made off-line under /tmp, its room for entries unbounded, the
// new store's own time zone named as the host's, with the address book
// sharing the calendar session; removed at the end.
struct ABBenchStore {
  std::string dir;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<ABStoreDatabase> db;

  ABBenchStore() = default;
  ABBenchStore(const ABBenchStore&) = delete;
  ABBenchStore& operator=(const ABBenchStore&) = delete;

  // False when the folder or the store could not be made.
  bool Open(const char* pattern) {
    std::string made = pattern;
    if (mkdtemp(&made[0]) == nullptr) return false;
    dir = made + "/";
    std::ofstream(dir + "app.ini") << "[BKSCHED]\n";
    std::ofstream(dir + "OfflineParameters")
        << "[LIMITS]\nmaxpersabentries=100000000\nmaxpublicabentries=100000000\n"
        << "[TIMEZONE]\ndefault=EST5EDT\n";
    profile.reset(new CMotifProfile(KDR_String((dir + "app.ini").c_str())));
    db.reset(new ABStoreDatabase(profile.get()));
    db->directory = dir.c_str();
    db->SetOfflinePath(KDR_String(dir.c_str()));
    char block[68] = {};
    std::strcpy(block, "Lovelace");
    std::strcpy(block + 41, "Ada");
    try {
      db->CreateOfflineStore(block);
      // The zones a download would copy: the program's default table.
      std::ofstream(dir + "OfflineTimeZones")
          << std::ifstream(std::string(QV_SOURCE_DIR) + "/offline/core/DefaultTimeZones.txt")
                 .rdbuf();
      db->ConnectToLST();
      db->SchedBaseOpenForItem(kABOwner, KDR_String(""));
      db->ABUseCalendarSession();
    } catch (int) {
      db.reset();
      return false;
    }
    return true;
  }

  VELAPI_xAddressBookId MakeBook(const char* name) {
    VELAPI_AddressBook record = {};
    record.type = 2;
    record.owner = kABOwner;
    std::snprintf(record.name, sizeof record.name, "%s", name);
    VELAPI_xAddressBookId id{};
    db->AddressBookCreate(0, id, record);
    return id;
  }

  // `count` entries of the owner's into the book, each from `make` (its
  // number and a cleared record of the book), or from drawn names.
  using EntryMaker = std::function<void(int, VELAPI_AddressBookEntry&)>;
  void AddEntries(const VELAPI_xAddressBookId& book, int count, const EntryMaker& make = nullptr) {
    ABNameDraw draw;
    for (int i = 0; i < count; ++i) {
      VELAPI_AddressBookEntry entry;
      ::ABEntryClear(&entry);
      entry.xAddressBookId = book;
      entry.xItemId = kABOwner;
      if (make) {
        make(i, entry);
      } else {
        ABDrawnNames n = draw.Next();
        std::snprintf(entry.last_name, sizeof entry.last_name, "%s", n.last.c_str());
        std::snprintf(entry.first_name, sizeof entry.first_name, "%s", n.first.c_str());
        std::snprintf(entry.company.company, sizeof entry.company.company, "%s",
                      n.company.c_str());
        std::strcpy(entry.phones.business1.country, "47");
        std::strcpy(entry.phones.business1.area, "22");
        std::snprintf(entry.phones.business1.number, sizeof entry.phones.business1.number, "%s",
                      n.phone.c_str());
      }
      VELAPI_xFHId made{};
      db->ABEntryCreate(0, entry, made);
    }
  }

  ~ABBenchStore() {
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

#endif  // QV_BENCH_BENCH_ABOOK_H
