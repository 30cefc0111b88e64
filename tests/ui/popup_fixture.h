// Ground for the popup and command-state tests: calserver with its sample
// data, Maren signed on with her sample week and tasks in the agenda
// cache, windows of each kind over the real CWindow, selection owners over
// grids of the cached entries (their grid's userData their popup host),
// popup services that record what they are asked, and a recorder of the
// command-state broadcasts.
#ifndef QV_TESTS_UI_POPUP_FIXTURE_H
#define QV_TESTS_UI_POPUP_FIXTURE_H

#include "tests/ui/window_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/CMotifProfile.h"
#include "tests/lib/api/calserver_launcher.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CListener.h"
#include "ui/CPopupHost.h"
#include "ui/CPopupServices.h"

namespace popup {

constexpr VELAPI_xItemId kMaren = {300, 1};
// Monday 14 December 2026 (minutes since 1991), and calserver's fixed clock.
constexpr uint32_t kWeek = 18908640;
constexpr uint32_t kClock = kWeek + 600;
constexpr uint16_t kMonday = kWeek / 1440 + 1;
constexpr uint16_t kSunday = kMonday + 6;

// The translations of the views' button-3 bindings, as the fallback
// tables give them.
extern const char kIntrayTranslations[];
extern const char kNoteViewTranslations[];
extern const char kTaskTranslations[];
extern const char kAgendaTranslations[];

}  // namespace popup

// A main window of one kind; PopupMenu builds the context menu as the
// window classes do: selection state, view kind, kind, the owner's answers,
// then the labels of the selected entry or task.
class PopupWindow : public CWindow {
 public:
  struct Kind {
    bool event = false;
    bool intray = false;
    bool addrBook = false;
    bool task = false;
    bool agenda = false;
    bool allowsEntryPopup = true;
  };
  PopupWindow(const char* name, const Kind& kind);

  CWindow* GetEventWindow() override { return kind_.event ? this : nullptr; }
  CWindow* GetIntrayWindow() override { return kind_.intray ? this : nullptr; }
  CWindow* GetAddrBookWindow() override {
    return kind_.addrBook ? this : nullptr;
  }
  CWindow* GetTaskWindow() override { return kind_.task ? this : nullptr; }
  CWindow* GetAgendaWindow() override { return kind_.agenda ? this : nullptr; }
  bool AllowsEventPopup() override { return kind_.allowsEntryPopup; }
  void PopupMenu(XEvent* event) override;
  void SetPopupSource(PopupSource source) override { sources.push_back(source); }

  uint32_t popupKind = 0;  // context kind of PopupMenu
  uint32_t viewKind = 3;
  std::vector<uint32_t> sources;
  int popups = 0;

 private:
  Kind kind_;
};

// A selection owner over a grid of cached entries or tasks, one content
// row each under a heading row. Selecting rows (with notification) makes
// it the current object of its window.
class GridOwner : public CAgendaObjectBase, public CPopupHost {
 public:
  GridOwner(CWindow* window, Widget parent, std::vector<KDR_Event*> entries,
            std::vector<KDR_Task*> tasks, const char* translations);
  ~GridOwner() override;

  void CopySelection() override { ++copies; }
  void DeleteSelection() override { ++deletes; }
  void ClearSelection() override;
  KDR_Event* GetSelectedEvent() override;
  KDR_Task* GetSelectedTask() override;
  KDR_TArray<KDR_Task*>* GetSelectedTasks() override;
  KDR_TArray<VELAPI_xFHId>* GetSelectedCards() override;
  bool IsTaskSelection() override { return !tasks_.empty() && SelectedCount() > 0; }
  bool IsCardSelection() override { return !cards.empty() && SelectedCount() > 0; }
  bool IsMultipleSelection() override { return SelectedCount() > 1; }
  bool IsMixedSelection() override { return mixed; }
  bool IsHolidaySelection() override;
  bool BlocksEntryPopup() override { return blocks; }
  bool CanAddBookmark() override { return addBookmark; }
  bool CanRemoveBookmark() override { return removeBookmark; }
  bool CanFind() override { return find; }

  Widget grid() const { return grid_; }
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  // The middle of content row `row` in the grid's window.
  void RowPoint(int row, int* x, int* y) const;
  // Selects rows with notification, as a user's clicks would.
  void Select(const std::vector<int>& rows);

  bool mixed = false;
  bool blocks = false;
  bool addBookmark = false;
  bool removeBookmark = false;
  bool find = false;
  std::vector<VELAPI_xFHId> cards;  // a card selection when not empty
  int copies = 0;
  int deletes = 0;
  int clears = 0;

 private:
  static void OnSelect(Widget, XtPointer self, XtPointer);

  CWindow* window_;
  Widget grid_;
  std::vector<KDR_Event*> entries_;
  std::vector<KDR_Task*> tasks_;
};

// Popup services that record their calls. The entry popup is a small
// shell with the entry's title, inside a modal loop of the window layer.
class TestPopupServices : public CPopupServices {
 public:
  CPopupHost* GetAgendaViewHost(XtPointer view) override;
  bool IsNoteListInMonthDay(CPopupHost* host) override;
  void SetNoteListActive(CPopupHost* host) override { activated.push_back(host); }
  CEventWindowPopup* ShowEntryPopup(Widget parent, KDR_Event* entry,
                                    XEvent* event) override;
  void CloseEntryPopup(CEventWindowPopup* popup) override;
  bool HasMailApp() override { return mailApp; }
  bool ShowsIcons() override { return icons; }
  bool RemindersOn() override { return reminders; }

  // The agenda views: userData value -> its host part.
  std::map<XtPointer, CPopupHost*> agendaViews;
  std::vector<CPopupHost*> monthDayLists;
  std::vector<CPopupHost*> activated;
  // Entry popups now open: shell and title.
  std::vector<std::pair<Widget, std::string>> open;
  int shown = 0;
  int closed = 0;
  bool mailApp = false;
  bool icons = false;
  bool reminders = false;

 private:
  // The popup's end, closed or destroyed with its window.
  static void OnDestroyed(Widget shell, XtPointer self, XtPointer);
};

// The last state broadcast per (window, command).
struct SeenState {
  bool sensitiveSet = false;
  bool sensitive = false;
  bool shownSet = false;
  bool shown = false;
  uint32_t shownTargets = 0;
  bool labelSet = false;
  std::string label;
  uint32_t labelTargets = 0;
};

class StateRecorder : public CListener {
 public:
  StateRecorder();
  ~StateRecorder() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  const SeenState& Of(CWindow* window, uint32_t command) {
    return seen[{window, command}];
  }
  std::map<std::pair<CWindow*, uint32_t>, SeenState> seen;
};

class PopupTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new window of that kind, shown; deleted by TearDown.
  PopupWindow* OpenKind(const char* name, const PopupWindow::Kind& kind);
  // A selection owner over the entries (or tasks) in the window's client
  // area; deleted by TearDown.
  GridOwner* AddOwner(CWindow* window, std::vector<KDR_Event*> entries,
                      std::vector<KDR_Task*> tasks = {},
                      const char* translations = nullptr);
  // Maren's cached attendance of the sample event with this number and
  // instance.
  KDR_Event* Entry(uint32_t eventNumber, uint32_t instance = 1);
  std::vector<KDR_Task*> Tasks();
  KDR_SharedData* Cache() { return db_->GetSharedData(); }
  // The label of the window's menu-bar item for the command.
  static std::string MenuLabel(CWindow* window, uint32_t command);

  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<PlainDatabase> db_;
  TestPopupServices services_;
  std::vector<PopupWindow*> kinds_;
  std::vector<GridOwner*> owners_;
};

#endif
