// The in-tray's headless tests: signed on to a real calserver (fixed clock,
// the sample week), an in-tray view on a frame of its own whose rows live
// in a vector list box, user nodes that record what they were asked, and
// helpers that invite the user from a second connection and read replies
// back over one.
#ifndef QV_TESTS_ENTRIES_CORE_INTRAY_FIXTURE_H
#define QV_TESTS_ENTRIES_CORE_INTRAY_FIXTURE_H

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entries/core/KDR_IntrayEvent.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "lib/api/api_event.h"
#include "lists/KDR_FolderListBox.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "tests/entries/core/entries_fixture.h"
#include "tests/lists/folder_support.h"

// The lists tests' vector of rows, read as in-tray rows.
class IntrayRows : public VecFolderList {
 public:
  static constexpr uint8_t kBoldStyle = 2;
  // A row as its kind, indented by depth, icons as [n], words of the
  // tree's bold style (2) in stars and columns parted by " | ".
  static std::string Line(KDR_Folder* node) {
    KDR_FormatedText text = *node;
    std::string out(2 * (node->GetDepth() - 1), ' ');
    out += std::to_string(node->GetFolderType()) + ":";
    KDR_FormatedWord w;
    uint8_t level = 0;
    bool bold = false;
    auto closeBold = [&] {
      if (!bold) return;
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "*";
      bold = false;
    };
    for (uint32_t c = text.GetFirstWord(&w); c == 0; c = text.GetNextWord(&w)) {
      const bool isBold = w.kind == kBoldStyle && std::string(w.text).find_first_not_of(' ') != std::string::npos;
      if (w.level != level) {
        closeBold();
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "|";
        level = w.level;
      }
      if (isBold && !bold) {
        out += "*";
        bold = true;
      } else if (!isBold && bold && w.kind != kBoldStyle) {
        closeBold();
        out += " ";
      }
      if (w.kind == KDR_FT_ICON) out += "[" + std::to_string(w.value) + "]";
      else out += w.text;
    }
    closeBold();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(Line(r.first));
    return out;
  }
  // The first row whose text holds the words, or null.
  KDR_Folder* Find(const std::string& words) const {
    for (auto& r : rows)
      if (Line(r.first).find(words) != std::string::npos) return r.first;
    return nullptr;
  }

};

// Counts the new-entries recounts the tree asks for while it lives.
class RecountCounter {
 public:
  RecountCounter() {
    KDR_IntrayListBox::NewEntriesRecount() = [this] { ++count; };
  }
  ~RecountCounter() { KDR_IntrayListBox::NewEntriesRecount() = nullptr; }
  RecountCounter(const RecountCounter&) = delete;
  RecountCounter& operator=(const RecountCounter&) = delete;
  int count = 0;
};

// What the tree asked of its user nodes and view.
struct IntrayLog {
  std::vector<std::string> calls;
  bool confirmDelete = true;
};

class TestIntrayUser : public KDR_IntrayUser {
 public:
  TestIntrayUser(KDR_Database* db, KDR_DataView* view, KDR_FolderListBox* list,
                 KDR_IntrayListBox* intray, const VELAPI_xItemId& user, IntrayLog* log)
      : KDR_IntrayUser(db, view, list, intray, user), log_(log) {}
  KDR_Folder* Clone() override {
    auto* copy = new TestIntrayUser(GetDatabase(), GetDataView(), GetListBox(), GetView(),
                                    GetUserId(), log_);
    copy->CopyFrom(*this);
    return copy;
  }
  void ShowInAgenda(KDR_Event* entry) override {
    log_->calls.push_back(std::string("show ") + entry->GetEvent().title);
  }
  void Print(const VELAPI_xInstanceId& instance) override {
    log_->calls.push_back("print " + std::to_string(instance.xEventId.number));
  }
  bool DeleteInstances(const VELAPI_xInstanceId& instance,
                       std::vector<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("ask delete " + std::to_string(instance.xEventId.number));
    set.push_back(instance);
    return log_->confirmDelete;
  }
  void NotifyInstances(uint32_t change, uint16_t, const std::vector<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("mail " + std::to_string(change) + " x" + std::to_string(set.size()));
  }

 private:
  IntrayLog* log_;
};

class TestIntrayView : public KDR_IntrayListBox {
 public:
  TestIntrayView(KDR_DataFrame* frame, IntrayLog* log) : KDR_IntrayListBox(frame), log_(log) {}
  ~TestIntrayView() override { DeleteTree(); }
  KDR_FolderListBox* GetListBox() override { return &rows; }
  KDR_IntrayUser* AddUser(KDR_Database* db, const VELAPI_xItemId& user) override {
    auto* node = new TestIntrayUser(db, this, &rows, this, user, log_);
    GetRoot()->AppendChild(node);
    return node;
  }
  KDR_IntrayFolder* CreateRoot(KDR_Database* db) override {
    return new KDR_IntrayFolder(db, this, &rows, this, false, nullptr);
  }
  void NotifyInstances(KDR_Database*, uint32_t change, uint16_t,
                       const std::vector<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("mail " + std::to_string(change) + " x" + std::to_string(set.size()));
  }
  bool ConfirmDelete(KDR_Database*, const KDR_IntrayInstanceMap& instances,
                     std::vector<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("confirm " + std::to_string(instances.size()));
    for (auto& i : instances) set.push_back(i.first);
    return log_->confirmDelete;
  }
  bool OperateOnNote(const VELAPI_xInstanceId& i, uint32_t duplicate) override {
    log_->calls.push_back("note " + std::to_string(i.xEventId.number) + " " + std::to_string(duplicate));
    return true;
  }
  bool OperateOnEntry(const VELAPI_xInstanceId& i, uint32_t duplicate) override {
    log_->calls.push_back("entry " + std::to_string(i.xEventId.number) + " " +
                          std::to_string(duplicate));
    return true;
  }
  void DeleteInstances(const std::vector<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("delete x" + std::to_string(set.size()));
  }
  int eventNotices = 0;
  void OnEventsChanged(KDR_DataView* sender) override {
    ++eventNotices;
    KDR_IntrayListBox::OnEventsChanged(sender);
  }

  IntrayRows rows;

 private:
  IntrayLog* log_;
};

// A data frame of the in-tray's kind: the user's own, view kind 2.
class IntrayFrame : public KDR_DataFrame {
 public:
  IntrayFrame(KDR_Database* db, const VELAPI_xItemId& owner, uint32_t mode = 1, uint32_t kind = 2,
              bool counted = false)
      : KDR_DataFrame(db, owner, mode, kind, false, false, counted, nullptr) {}
};

class IntrayTest : public EntriesTest {
 protected:
  void TearDown() override {
    intray_.reset();
    intrayFrame_.reset();
    EntriesTest::TearDown();
  }
  void StartAs(const VELAPI_xItemId& who = kMarenId, const char* password = "maren-sample") {
    Start();
    SignOn(who, password);
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_.get());
    user_ = who;
  }
  void OpenIntray() {
    intray_.reset();
    intrayFrame_.reset(new IntrayFrame(db_.get(), user_));
    intray_.reset(new TestIntrayView(intrayFrame_.get(), &log_));
    intray_->Build();
  }
  std::vector<std::string> Lines() { return intray_->rows.Lines(); }
  KDR_Folder* Row(const std::string& words) { return intray_->rows.Find(words); }
  KDR_IntrayEntries* Folder(uint32_t kind, KDR_IntrayUser* user = nullptr) {
    if (user == nullptr) user = intray_->GetOwnUser();
    for (KDR_Folder* f = user->GetFirstChild(); f != nullptr; f = f->GetNextSibling())
      if (f->GetFolderType() == kind) return static_cast<KDR_IntrayEntries*>(f);
    return nullptr;
  }
  // The rows under a folder as their titles (repeating rows and instance
  // rows alike).
  std::vector<std::string> Titles(KDR_Folder* folder) {
    std::vector<std::string> out;
    for (KDR_Folder* r = folder->GetFirstChild(); r != nullptr; r = r->GetNextSibling()) {
      auto* row = dynamic_cast<KDR_IntrayCoreEvent*>(r);
      if (row != nullptr) out.push_back(row->GetEntry()->GetEvent().title);
    }
    return out;
  }
  // An entry of `owner` made over a second connection with the attendees,
  // one instance per start (local minutes); its first instance.
  VELAPI_xInstanceId Invite(const VELAPI_xItemId& owner, const char* password, const char* title,
                            std::vector<uint32_t> localStarts,
                            std::initializer_list<VELAPI_xItemId> attendees, uint16_t cls = 0,
                            uint32_t duration = 60) {
    BA_PTR session = SecondSession(owner, password);
    std::vector<uint32_t> starts;
    for (uint32_t local : localStarts) starts.push_back(Utc(local));
    VELAPI_xEvendId id = qvtest::CreateEntryOver(session, attendees, starts, duration, title, cls);
    DisconnectFromSerice(&session);
    return VELAPI_xInstanceId{id, 1};
  }
  VELAPI_xInstanceId TobinInvites(const char* title, std::vector<uint32_t> localStarts,
                                  std::initializer_list<VELAPI_xItemId> attendees = {kTobinId,
                                                                                     kMarenId},
                                  uint16_t cls = 0) {
    return Invite(kTobinId, "tobin-sample", title, localStarts, attendees, cls);
  }
  // The attendance as the server holds it, read over Tobin's connection;
  // false when it cannot be read.
  bool ServerAttendance(const VELAPI_xInstanceId& instance, const VELAPI_xItemId& who,
                        VELAPI_EventAttendance& a) {
    BA_PTR session = SecondSession(kTobinId, "tobin-sample");
    VELAPI_xEvInstAttId id = {instance, who};
    std::memset(&a, 0, sizeof a);
    uint32_t rc = EvInstAttGetById(session, &id, nullptr, nullptr, &a);
    DisconnectFromSerice(&session);
    return rc == 0;
  }
  // The attendee's reply bytes as the server holds them: "confirmed/attending".
  std::string ServerReply(const VELAPI_xInstanceId& instance,
                          const VELAPI_xItemId& who = kMarenId) {
    VELAPI_EventAttendance a;
    if (!ServerAttendance(instance, who, a)) return "error";
    return std::to_string(a.reply[EVATT_REPLY_CONFIRMED]) + "/" +
           std::to_string(a.reply[EVATT_REPLY_ATTENDING]);
  }
  // The cached entry of the attendance, read into the cache; use it before
  // the next notice that purges.
  KDR_Event* CachedFor(const VELAPI_xInstanceId& instance, const VELAPI_xItemId& who = kMarenId) {
    VELAPI_xEvInstAttId id = {instance, who};
    BK_LIST list = nullptr;
    KDR_Event* found = nullptr;
    if (Cache()->LoadInstance(id, &list) == 0 && list != nullptr) BK_ListGet(list, &id, &found);
    if (list != nullptr) BK_ListDestroy(&list);
    // The views hear of the load now, as after a view's own load; the
    // entry stays cached until the next purge.
    Cache()->NotifyChanges(nullptr, true);
    return found;
  }

  VELAPI_xItemId user_ = kMarenId;
  IntrayLog log_;
  std::unique_ptr<IntrayFrame> intrayFrame_;
  std::unique_ptr<TestIntrayView> intray_;
};

#endif
