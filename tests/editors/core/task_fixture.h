// The task dialog's logic as a user drives it, without the toolkit: a test
// dialog whose message boxes answer as scripted, test pages whose
// "widgets" are plain values read and written as the Motif controls do
// (dates at their midnight, the reminder panels' shown counts and types),
// and an attachment object that picks and saves files as told. Maren is
// signed on to calserver, or to a local store off-line.
#ifndef QV_TESTS_EDITORS_CORE_TASK_FIXTURE_H
#define QV_TESTS_EDITORS_CORE_TASK_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/core/KDR_ReminderCtrl.h"
#include "editors/core/KDR_TaskDialog.h"
#include "editors/core/KDR_TaskPReminders.h"
#include "editors/core/KDR_TaskPageDetails.h"
#include "editors/core/KDR_TaskPageGeneral.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_task.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/attachment_fixture.h"
#include "tests/data/sample_data.h"
#include "tests/data/store_fixture.h"
#include "tests/editors/core/task_readback.h"

namespace taskfix {

class TestAttachment : public PassThroughAttachment {
 public:
  bool AskSaveFile(const KDR_String&, KDR_String& path, KDR_String& name) override {
    ++saveQuestions;
    if (savePath.empty()) return false;
    path = savePath.c_str();
    name = savePath.c_str();
    return true;
  }
  bool AskOpenFile(uint32_t, KDR_String& path, KDR_String& name, uint32_t& size,
                   uint32_t& error) override {
    if (openPath.empty()) return false;
    path = openPath.c_str();
    name = openName.c_str();
    std::ifstream in(openPath, std::ios::binary | std::ios::ate);
    size = static_cast<uint32_t>(in.tellg());
    error = 0;
    return true;
  }
  uint32_t ReadFileType(KDR_Attachment& a, const KDR_String&) override {
    a.GetAttachType().kind = 3;
    return 0;
  }
  uint32_t GetTempDirectory(KDR_String& directory) override {
    directory = "/tmp";
    return 0;
  }
  bool ConfirmLargeSize(uint32_t size) override {
    largeAsked.push_back(size);
    return declineLarge;
  }
  void ShowError(uint32_t code, uint32_t, uint32_t) override { errors.push_back(code); }

  std::string openPath, openName, savePath;
  int saveQuestions = 0;
  bool declineLarge = true;
  std::vector<uint32_t> largeAsked;
  std::vector<uint32_t> errors;
};

class TestDialog : public KDR_TaskDialog {
 public:
  explicit TestDialog(KDR_Database* db) : KDR_TaskDialog(db) {}
  int ShowMessage(int code) override {
    messages.push_back(code);
    if (code > 1) return 0;
    if (answers.empty()) return 1;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void GetTitle(KDR_String& t) override { t = title.c_str(); }
  void SetTitle(const KDR_String& t) override { title = t.GetBuffer(); }
  void SetCreationLabel(const KDR_String& t) override { creation = t.GetBuffer(); }
  KDR_Attachment* GetAttachment() override { return &attachment; }
  void FocusTitle() override { focus.push_back("title"); }

  std::string title, creation;
  std::vector<int> messages;
  std::deque<int> answers;  // 1 Yes, 0 No for the questions
  std::vector<std::string> focus;
  TestAttachment attachment;
};

// The General page's widgets: toggles, dates (any minute of the day; read
// back as its midnight), times, the slider, the priority entry and the
// access-level entry ("Personal", "Confidential", "Normal", "Public").
struct GeneralWidgets {
  bool due = false, start = false, completion = false;
  uint32_t dueDate = 0, dueTime = 0, startDate = 0, startTime = 0, completionDate = 0;
  int slider = 0;
  int priorityEntry = 0;
  int levelEntry = 2;
};

class TestGeneral : public KDR_TaskPageGeneral {
 public:
  int ReadFields() override {
    static const int32_t levels[4] = {2, 3, 0, 1};
    m_hasDue = w.due;
    m_dueDate = w.dueDate - w.dueDate % 1440;
    m_dueTime = w.dueTime;
    m_hasStart = w.start;
    m_startDate = w.startDate - w.startDate % 1440;
    m_startTime = w.startTime;
    m_percent = static_cast<uint16_t>(w.slider);
    m_hasCompletion = w.completion;
    m_completionDate = w.completionDate - w.completionDate % 1440;
    m_priority = static_cast<uint16_t>(w.priorityEntry + 1);
    m_accessLevel = w.levelEntry >= 0 && w.levelEntry < 4 ? levels[w.levelEntry] : -1;
    return 1;
  }
  void FillFields() override {
    static const int entries[4] = {2, 3, 0, 1};
    w.due = m_hasDue != 0;
    w.start = m_hasStart != 0;
    w.completion = m_hasCompletion != 0;
    w.dueDate = m_dueDate;
    w.dueTime = m_dueTime % 1440;
    w.startDate = m_startDate;
    w.startTime = m_startTime % 1440;
    w.completionDate = m_completionDate;
    w.slider = m_percent;
    w.priorityEntry = m_priority > 0 ? m_priority - 1 : 0;
    w.levelEntry = m_accessLevel >= 0 && m_accessLevel < 4 ? entries[m_accessLevel] : 0;
    ++fills;
  }
  void FocusDue() override { focus.push_back("due"); }
  void FocusStart() override { focus.push_back("start"); }
  void FocusCompletion() override { focus.push_back("completion"); }
  GeneralWidgets w;
  int fills = 0;
  std::vector<std::string> focus;
};

class TestDetails : public KDR_TaskPageDetails {
 public:
  int ReadFields() override {
    m_comments = text.c_str();
    return 1;
  }
  void FillFields() override { text = m_comments.GetBuffer(); }
  void FocusComments() override { ++commentFocus; }
  std::string text;
  int commentFocus = 0;
};

// The reminder panels give back what they show: a pop-up as type 1, off
// as type 0, counts above 999 as 1, units the type's list can show.
class TestReminders : public KDR_TaskPReminders {
 public:
  int ReadFields() override {
    m_start = start;
    m_due = due;
    return 1;
  }
  void FillFields() override {
    const VELAPI_Task* task = m_dialog->GetTask();
    if (task->must_start_time == 0) m_start.on = 0;
    if (task->due_time == 0) m_due.on = 0;
    startEnabled = task->must_start_time != 0;
    dueEnabled = task->due_time != 0;
    start = Shown(m_start);
    due = Shown(m_due);
  }
  void FocusDueCount() override { focus.push_back("due"); }
  void FocusStartCount() override { focus.push_back("start"); }
  Panel start, due;
  bool startEnabled = false, dueEnabled = false;
  std::vector<std::string> focus;
};

// A dialog with its three pages, opened as the Motif dialog opens it; the
// user's steps are the page protocol's calls.
struct Dialog {
  explicit Dialog(KDR_Database* db) : dialog(db) {}
  void Open(int32_t mode, VELAPI_Task* task, uint32_t start = 0, uint32_t due = 0) {
    dialog.Init(mode, task, start, due);
    dialog.FillHeader();
    general.Init(&dialog);
    details.Init(&dialog);
    if (mode != KDR_TASK_VIEW) reminders.Init(&dialog);
    current = &general;
    dialog.PageShown(current);
  }
  // A tab click: false when the page shown refused to be left.
  bool Show(KDR_TaskPageBase* page) {
    if (dialog.PageLeaving(current) == 0) return false;
    current = page;
    dialog.PageShown(page);
    return true;
  }
  // OK: false when the page shown refused.
  bool Ok() {
    if (dialog.PageLeaving(current) == 0) return false;
    dialog.Save();
    dialog.NotifyChanges();
    return true;
  }
  TestDialog dialog;
  TestGeneral general;
  TestDetails details;
  TestReminders reminders;
  KDR_TaskPageBase* current = nullptr;
};

// The entry defaults for the test, restored afterwards.
class DefaultsScope {
 public:
  DefaultsScope() : saved_(*KDR_DefaultEntryPrefsDlog::GetDefaults()) {}
  ~DefaultsScope() { Block() = saved_; }
  static KDR_EntryDefaults& Block() {
    return *const_cast<KDR_EntryDefaults*>(KDR_DefaultEntryPrefsDlog::GetDefaults());
  }

 private:
  KDR_EntryDefaults saved_;
};

inline const char kLeadLimitFive[] =
    "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\tvalue=5";

// The sample task "Prepare the planning notes".
constexpr VELAPI_xTaskId kSampleTask = {1, 1};

class TaskTest : public StoreTest {
 protected:
  // calserver with the reminder limit of five days, Maren signed on and
  // her own agenda current.
  void StartMaren() {
    ASSERT_NO_FATAL_FAILURE(StartSignedOn({"--sample", WriteSampleWith(dir_ + "sample-limits.data", kLeadLimitFive)}));
    ASSERT_EQ(Cache()->SetCurrentAgenda(kMarenId, 1, 4), 0u);
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  }

  // The task, its comment and its attachment as another client reads them.
  using ReadBack = TaskReadBack;
  ReadBack Read(const VELAPI_xTaskId& id, const VELAPI_xItemId& who = kMarenId,
                const char* password = "maren-sample") {
    ReadBack r;
    OnServerAs(who, password, [&](BA_PTR s) { r = ReadTaskBack(s, id); });
    return r;
  }

  // A task of Maren's made through the data layer; `edit` fills it.
  VELAPI_xTaskId MakeTask(const std::function<void(VELAPI_Task&)>& edit) {
    return MakeStoredTask(*db_, kMarenId, edit);
  }

  DefaultsScope defaults_;
};

}  // namespace taskfix

#endif
