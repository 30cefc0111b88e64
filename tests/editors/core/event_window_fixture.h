// The event window's logic driven without a display: the lists keep their
// rows in memory, the controls are the toolkit-free ones, message boxes
// answer from a script and record their codes, and the dialogs of the
// scheduling aids and of people and groups answer from the test's fields.
#ifndef QV_TESTS_EDITORS_CORE_EVENT_WINDOW_FIXTURE_H
#define QV_TESTS_EDITORS_CORE_EVENT_WINDOW_FIXTURE_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_DurationControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "editors/core/KDR_Event_TabAttachment.h"
#include "editors/core/KDR_Event_TabAttendee.h"
#include "editors/core/KDR_Event_TabOption.h"
#include "editors/core/KDR_Event_Editor_Mgr.h"
#include "editors/core/KDR_Event_Window.h"
#include "foundation/KDR_DateAndTime.h"
#include "people/KDR_NameCtrl.h"
#include "tests/editors/core/event_editor_fixture.h"

// A list box whose rows live in memory.
template <class Base>
class MemoryList : public Base {
 public:
  MemoryList() : Base(true) {}
  // The rows are emptied here and not left to the base destructor: by then the vector is gone and
  // virtual calls no longer reach these overrides. The call needs this-> because Base is a
  // template parameter.
  ~MemoryList() override { this->DeleteAll(); }
  // One row of the box. The data pointer is only stored, so nothing in this class frees what it
  // points to. The four icon slots are used by MemoryDatesList alone.
  struct Row {
    KDR_String text;
    void* data;
    bool selected;
    uint16_t icons[4];
  };
  // The count is narrowed to 16 bits, so a list must stay below 65536 rows.
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  // Whole rows change places, so selection, data and icons travel with the text.
  void SwapRows(uint16_t a, uint16_t b) override { std::swap(rows[a], rows[b]); }
  void DoGetRowString(uint16_t row, KDR_String& text) override { text = rows[row].text; }
  void DoGetRowData(uint16_t row, void*& data) override { data = rows[row].data; }
  void DoSetRowString(uint16_t row, const KDR_String& text) override { rows[row].text = text; }
  void DoSetRowData(uint16_t row, void* data) override { rows[row].data = data; }
  bool DoIsRowSelected(uint16_t row) override { return rows[row].selected; }
  void DoSetRowSelected(bool select, uint16_t row) override { rows[row].selected = select; }
  // The new row goes in before the given index; an index equal to the row count appends. It starts
  // unselected with its icon slots at zero.
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    rows.insert(rows.begin() + row, Row{text, data, false, {0, 0, 0, 0}});
  }
  // The result is the number of rows left, not an index: removing row 0 of three returns 2. The
  // row's data pointer is dropped without being freed.
  uint16_t RemoveRow(uint16_t row) override {
    rows.erase(rows.begin() + row);
    return static_cast<uint16_t>(rows.size());
  }
  std::vector<Row> rows;
};

class MemoryDatesList : public MemoryList<KDR_DatesList> {
 public:
  // Column must be 0 to 3, the size of Row::icons; neither row nor column is checked.
  void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) override {
    icon = rows[row].icons[column];
  }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    rows[row].icons[column] = icon;
  }
  // Returns copies in row order, so the result stays valid when rows change afterwards.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(r.text.GetBuffer());
    return out;
  }
};

// Overrides either record what the window asked for or hand back a value the test has set in the
// public fields, so a test prepares fields, drives the window and then checks the records.
class TestEventWindow : public KDR_Event_Window {
 public:
  // The tab calls append 1, 2 or 3 to one list, which keeps their order as well as their number.
  void ShowAttendeeTab() override { shownTabs.push_back(1); }
  void ShowAttachmentTab() override { shownTabs.push_back(2); }
  void ShowOptionTab() override { shownTabs.push_back(3); }
  void ShowDatesList(bool show) override { listShown = show; }
  void Raise() override { ++raised; }
  // The code is recorded before an answer is chosen. Scripted answers are used up from the front
  // whatever the code; once they run out, 24 and 25 get 1 and other codes 0. With answers holding
  // a single 0, code 24 shown twice returns 0, then 1.
  int ShowMessage(int code) override {
    messages.push_back(code);
    if (answers.empty()) return (code == 24 || code == 25) ? 1 : 0;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  // The user's typing: applied to the form values when they are read.
  void ReadFields() override {
    ++reads;
    // The function is taken out of the field before it runs, so one edit is applied once, and a
    // function that triggers another read does not call itself again. It may also set typed anew
    // for the next read.
    if (typed) {
      auto t = typed;
      typed = nullptr;
      t();
    }
  }
  void FillFields() override { ++fills; }
  void NotifyEntryChange(uint16_t eventClass, int change) override {
    notices.push_back({eventClass, change});
  }
  void RunMailMessage(const VELAPI_xInstanceId&, const KDR_String&, uint32_t) override {
    ++mails;
  }
  void RunConflictDetails(uint32_t, BK_LIST) override {}
  // Keeps only the number of rows from the last call; the result is whatever the test put in
  // conflictsFound.
  int RunCheckConflicts(BK_LIST rows, BK_LIST, BK_LIST, BK_LIST) override {
    uint32_t n = 0;
    BK_ListGetElemNum(rows, &n);
    checkedRows = n;
    return conflictsFound;
  }
  int RunAvailableRooms(BK_LIST, BK_LIST&) override { return 0; }
  int RunRepeatingDates(uint32_t, BK_LIST& dates, uint16_t) override {
    // With no days set the dialog counts as cancelled, and dates is left untouched.
    if (repeatDays.empty()) return 0;
    // Shaped as the dialog's generator makes it: ids from 1, dates as data.
    BK_ListCreate(&dates, 2, sizeof(BK_DATE), 0, nullptr, nullptr);
    uint16_t id = 0;
    for (uint16_t day : repeatDays) {
      BK_DATE d;
      // Days count from 1, because one is subtracted before turning them into minutes: day 1 gives
      // minute 0, day 3 gives 2880. A day of 0 would wrap around in unsigned arithmetic.
      KDR_DateAndTime::MinutesToDate((day - 1u) * 1440u, d);
      ++id;
      BK_ListAddLast(dates, &id, &d);
    }
    return 1;
  }
  int RunSelectGroup(VELAPI_xGroupId&) override { return 0; }
  int RunSuggestTime(BK_LIST, uint32_t&, uint32_t, uint32_t&, uint32_t&) override { return 0; }
  KDR_DateControl* GetDateControl() override { return &dateControl; }
  KDR_TimeControl* GetStartTimeControl() override { return &startControl; }
  KDR_DurationControl* GetDurationControl() override { return &durationControl; }
  KDR_TimeControl* GetEndTimeControl() override { return &endControl; }
  KDR_DatesList* GetDatesList() override { return &dates; }
  bool IsDatesListShown() override { return listShown; }
  void SetDatesListMultiSelect(bool multiple) override { multiSelect = multiple ? 1 : 0; }
  KDR_Event_TabBase* GetCurrentTab() override { return currentTab; }
  uint16_t GetCurrentTabIndex() override { return 0; }
  void AfterOpen(int) override { ++opened; }

  // Selects the rows (and only them) as the user would, and tells the window.
  void Pick(std::initializer_list<uint16_t> rows) {
    // Clearing first makes the given rows the entire selection, and an empty list selects nothing.
    // The window is told once, after the last row is set, so it never sees a half-made selection.
    dates.SelectAll(false);
    for (uint16_t r : rows) dates.SetRowSelected(true, r);
    OnSelectionChanged();
  }

  using KDR_Event_Window::m_initialDuration;
  MemoryDatesList dates;
  KDR_DateControl dateControl;
  KDR_TimeControl startControl, endControl;
  KDR_DurationControl durationControl;
  // Set by the test and not owned; while it is null the window has no current tab.
  KDR_Event_TabBase* currentTab = nullptr;
  std::function<void()> typed;
  std::deque<int> answers;
  std::vector<int> messages;
  std::vector<int> shownTabs;
  std::vector<std::pair<uint16_t, int>> notices;
  std::vector<uint16_t> repeatDays;
  bool listShown = true;
  int raised = 0, reads = 0, fills = 0, mails = 0, opened = 0, conflictsFound = 0;
  uint32_t checkedRows = 0;
};

// The registry with no windows of its own to build.
class TestEditorMgr : public KDR_Event_Editor_Mgr {
 public:
  // Opens nothing and registers nothing, so a test fills the registry through Register itself.
  int OpenEditor(KDR_Database*, VELAPI_xInstanceId, const VELAPI_xItemId&, const VELAPI_xItemId&,
                 const VELAPI_xItemId&, int, KDR_String*, uint16_t, uint32_t, uint32_t,
                 void*) override {
    return 0;
  }
};

class TestNameField : public KDR_NameCtrl {
 public:
  explicit TestNameField(KDR_Database* db) : KDR_NameCtrl(db) {}
  void FocusText() override { ++focus; }
  void ReadText(KDR_String& out) override { out = text.c_str(); }
  // Calls Invalidate after the new text is in place. A test that assigns the text field directly
  // skips that call.
  void WriteText(const KDR_String& in) override {
    text = in.GetBuffer();
    Invalidate();
  }
  void NotifyResolved() override {}
  void ShowError(int code) override { errors.push_back(code); }
  // Takes the first entry of the map as the user's choice; the record that comes with it is
  // discarded, and the result is that of IterStart.
  bool SelectName(int, KDR_ItemMap& items, VELAPI_xItemId& chosen) override {
    VELAPI_Item record;
    return items.IterStart(chosen, record);
  }
  bool ChooseGroup(KDR_GroupMap&, VELAPI_xGroupId&) override { return false; }
  std::string text;
  int focus = 0;
  std::vector<int> errors;
};

class TestAttendeeTab : public KDR_Event_TabAttendee {
 public:
  explicit TestAttendeeTab(KDR_Database* db) : name(db) {}
  void ReadUI() override {}
  void FillUI() override { ++fills; }
  void FocusNameField() override { ++focus; }
  bool HasAttendeeList() override { return true; }
  KDR_NameCtrl* GetNameControl() override { return &name; }
  bool HasNameControl() override { return true; }
  KDR_AttendeeList* GetAttendeeList() override { return &list; }
  void SetListSensitive(bool s) override { listSensitive = s; }
  void SetRemoveSensitive(bool s) override { removeSensitive = s; }
  // A group number of 0 stands for a cancelled dialog. The output is written in that case too, so
  // callers must go by the result.
  int RunSelectGroup(VELAPI_xGroupId& g) override {
    g = group;
    return group.number != 0;
  }
  // Each id goes in with a zeroed record in which only ItemKey is set, so names and other details
  // are blank. An empty found list returns 0, as a cancelled search.
  int RunSearchPeople(KDR_ItemMap& chosen) override {
    for (const VELAPI_xItemId& id : found) {
      VELAPI_Item r = {};
      r.ItemKey = id;
      chosen.AddTail(id, r);
    }
    return found.empty() ? 0 : 1;
  }
  // Adds up over calls: two refused people and then one give 3.
  void ShowUnableToInvite(KDR_ItemMap& refused) override { refusedShown += refused.GetSize(); }
  // Keeps a history of calls rather than the current icons: a row set twice appears twice, the
  // later entry being the current one.
  void SetRowReplyIcons(uint16_t row, uint16_t reply, uint16_t) override {
    replyIcons.push_back({row, reply});
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& r : list.rows) out.push_back(r.text.GetBuffer());
    return out;
  }

  TestNameField name;
  MemoryList<KDR_AttendeeList> list;
  VELAPI_xGroupId group = {0, 0};
  std::vector<VELAPI_xItemId> found;
  std::vector<std::pair<uint16_t, uint16_t>> replyIcons;
  bool listSensitive = true, removeSensitive = true;
  int fills = 0, focus = 0;
  uint32_t refusedShown = 0;
};

class TestOptionTab : public KDR_Event_TabOption {
 public:
  void ReadUI() override {
    if (typed) {
      // Cleared before the call, as in TestEventWindow::ReadFields, so an edit is applied at one
      // read only.
      auto t = typed;
      typed = nullptr;
      t();
    }
  }
  void FillUI() override { ++fills; }
  void FocusLeadTime() override { ++focus; }
  std::function<void()> typed;
  int fills = 0, focus = 0;
};

class TestAttachmentTab : public KDR_Event_TabAttachment {
 public:
  void ReadUI() override {}
  void FillUI() override { ++fills; }
  int fills = 0;
};

#endif
