// The scheduling logic's headless tests: signed on as Maren to a real
// calserver (fixed clock, the sample week) with her preferences loaded;
// entries written by their owners over their own sessions, the default
// "times only" viewing right granted by the node's system item, and list
// boxes without widgets that keep rows, selections and icons.
#ifndef QV_TESTS_SCHEDULING_CORE_SCHEDULING_FIXTURE_H
#define QV_TESTS_SCHEDULING_CORE_SCHEDULING_FIXTURE_H

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_event.h"
#include "lib/api/api_security.h"
#include "lists/KDR_TListBox.h"
#include "tests/lists/vector_listbox_support.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

// Local minutes of the sample week's days (Monday 14 December 2026 is 0).
inline uint32_t Day(int offset) { return kSampleWeek + 1440u * static_cast<uint32_t>(offset); }
inline uint32_t Utc(uint32_t local) { return KDR_DateAndTime::LocalToUtc(local); }

constexpr VELAPI_xItemId kSystemId = {1, 1};
constexpr VELAPI_xItemId kProjectorId = {311, 1};

// A list box without a widget (the lists' vector rows): a typed key per
// row, two icon columns, single or multiple selection, optional sorting by
// text without regard to case (after equal rows).
template <class T>
class RowList : public VecRows<KDR_TIconArrayListBox<T>> {
 public:
  explicit RowList(bool multiple = false, bool sorted = false)
      : VecRows<KDR_TIconArrayListBox<T>>(multiple), sorted_(sorted) {}

  void DoSetRowSelected(bool select, uint16_t row) override {
    if (!this->IsMultiple() && select)
      for (VecRow& r : this->rows) r.selected = false;
    VecRows<KDR_TIconArrayListBox<T>>::DoSetRowSelected(select, row);
  }
  void SelectRow(uint16_t row) override { DoSetRowSelected(true, row); }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    icons_[row][column] = icon;
  }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    icons_.insert(icons_.begin() + row, {0, 0});
    VecRows<KDR_TIconArrayListBox<T>>::InsertRow(row, text, data);
  }
  uint16_t RemoveRow(uint16_t row) override {
    icons_.erase(icons_.begin() + row);
    return VecRows<KDR_TIconArrayListBox<T>>::RemoveRow(row);
  }
  uint16_t AddRow(const KDR_String& text, void* data) override {
    uint16_t row = this->GetRowCount();
    if (sorted_) {
      row = 0;
      while (row < this->rows.size() &&
             KDR_String::CompareNoCase(this->rows[row].text.c_str(), text.GetBuffer()) <= 0)
        ++row;
    }
    InsertRow(row, text, data);
    return row;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const VecRow& r : this->rows) out.push_back(r.text);
    return out;
  }
  // "*" before a selected row's text, then the icons "a/b " when any.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < this->rows.size(); ++i) {
      std::string line = this->rows[i].selected ? "*" : "";
      if (icons_[i][0] != 0 || icons_[i][1] != 0)
        line += std::to_string(icons_[i][0]) + "/" + std::to_string(icons_[i][1]) + " ";
      out.push_back(line + this->rows[i].text);
    }
    return out;
  }
  T Key(uint16_t row) {
    T key{};
    this->GetItem(row, key);
    return key;
  }

 private:
  bool sorted_;
  std::vector<std::array<uint16_t, 2>> icons_;
};

class SchedulingTest : public SignedOnPrefsTest {
 protected:
  void StartWithPrefs(std::vector<std::string> extra = {}) {
    StartSignedOn(std::move(extra));
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  }
  // The sample with the lines after it as the server's data.
  void StartWithData(const std::string& lines, std::vector<std::string> extra = {}) {
    std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::stringstream all;
    all << sample.rdbuf() << lines;
    char dir[] = "/tmp/qvschedXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dataDir_ = dir;
    std::ofstream(dataDir_ + "/sample.data") << all.str();
    extra.push_back("--sample");
    extra.push_back(dataDir_ + "/sample.data");
    StartWithPrefs(std::move(extra));
  }
  void TearDown() override {
    SignedOnPrefsTest::TearDown();
    if (!dataDir_.empty()) std::system(("rm -rf '" + dataDir_ + "'").c_str());
  }
  // The server's LIMITS as the data layer reads them.
  void Limits(const std::string& lines) {
    const std::string path = server_->dir() + "/limits.ini";
    std::ofstream(path) << "[LIMITS]\n" << lines;
    CMotifProfile profile(KDR_String(path.c_str()));
    db_->ReadLimits(&profile);
  }

  // Runs `change` over a session of `who`.
  void As(const VELAPI_xItemId& who, const char* password,
          const std::function<void(BA_PTR)>& change) {
    BA_PTR session = SecondSession(who, password);
    change(session);
    DisconnectFromSerice(&session);
  }

  struct Time {
    uint32_t local;
    uint32_t duration;
    bool tentative;
  };
  // An entry of `owner`, made over the owner's session, one instance per
  // time (numbered from 1 in that order).
  VELAPI_xEvendId EntryOf(const VELAPI_xItemId& owner, const char* password, const char* title,
                          std::vector<Time> times, std::initializer_list<VELAPI_xItemId> people,
                          uint16_t cls = 0, const char* comment = nullptr) {
    VELAPI_xEvendId id{};
    As(owner, password, [&](BA_PTR s) {
      VELAPI_Event e;
      EXPECT_EQ(EventSetNull(s, &e), 0u);
      e.event_class = cls;
      e.priority = 2;
      std::snprintf(e.title, sizeof e.title, "%s", title);
      BK_LIST list = nullptr;
      TimeAndMiscListCreate(&list);
      for (const Time& t : times) {
        VELAPI_TimeAndMisc m = {Utc(t.local), t.duration, uint16_t(t.tentative ? 1 : 0), 0};
        BK_ListAddLast(list, &m, nullptr);
      }
      BK_LIST items = Items(people);
      EXPECT_EQ(EventCreate(s, 0, 0, &e, items, list, comment, nullptr, &id, nullptr), 0u);
      BK_ListDestroy(&list);
      BK_ListDestroy(&items);
    });
    return id;
  }
  VELAPI_xEvendId MarenEntry(const char* title, std::vector<Time> times,
                             std::initializer_list<VELAPI_xItemId> people = {kMarenId},
                             uint16_t cls = 0, const char* comment = nullptr) {
    return EntryOf(kMarenId, "maren-sample", title, std::move(times), people, cls, comment);
  }

  // The owner's default viewing right for everyone: busy time only.
  void GrantTimesOnly(const VELAPI_xItemId& owner) {
    As(kSystemId, "admin-sample", [&](BA_PTR admin) {
      VELAPI_ItemSecurity r;
      std::memset(&r, 0, sizeof r);
      r.key = {owner, {0, 0}, 1};
      r.rights[0] = 0x55;
      ASSERT_EQ(SecurityCreate(admin, 0, &r), 0u);
    });
    Cache()->ClearSecurityCache();
  }

  // The instances of an event as the server holds them now.
  uint32_t ServerInstances(const VELAPI_xEvendId& id) {
    uint32_t n = 0;
    As(kTobinId, "tobin-sample", [&](BA_PTR s) {
      VELAPI_Event e;
      BK_LIST instances = nullptr;
      if (EventGetById(s, &id, &e, &instances, nullptr) == 0) n = Count(instances);
      if (instances != nullptr) BK_ListDestroy(&instances);
    });
    return n;
  }

  // The display name the lists show.
  std::string Name(const VELAPI_xItemId& id) {
    KDR_String name;
    KDR_GenPrefsDlog::GetItemDisplayName(id, db_.get(), name);
    return name.GetBuffer();
  }
  std::string DateTime(uint32_t local) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatDateTime(local, text);
    return text.GetBuffer();
  }
  std::string Range(uint32_t local, uint32_t duration) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatTimeRange(local, local + duration, text);
    return text.GetBuffer();
  }

  std::string dataDir_;
};

#endif
