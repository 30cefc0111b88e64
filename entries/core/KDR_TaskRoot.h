// KDR_TaskRoot, KDR_TaskFolder, KDR_TaskListBox: the task list of one
// agenda owner as a flat folder tree. The root chooses which of the
// owner's tasks are shown (show types 0 all, 1 incomplete, 2 completed,
// 3 active, 4 those of one day) and in which order (the primary sort key
// 0 description, 1 due date, 2 start date, 3 priority, 4 completion, then
// description, priority, start and completion); each row is a
// KDR_TaskFolder that builds its columns, answers its commands and follows
// the cache's changes. KDR_TaskListBox is the data view that ties the tree
// to the frame and the cache's task notices.
//
// Before reading tasks or rights the root makes its owner the cache's
// current agenda; the previous one is put back only when the switch did
// not take place.
//
// A task-window root keeps its show type and primary key in the profile's
// section "TASKPREFS" ("ShowType", "SortType"); a day list never writes it.
//
// Failures: loading raises service exceptions of "KDR_TaskRoot" (labels
// 100 all, 200 completed, 300 incomplete, 400 active, 425 day, 450 the
// walk, 500 the notice); a change walk failure is reported
// ("KDR_TaskListBox", 500). A row command outside the table reports
// internal error ("KDR_TaskFolder", 1111).
#ifndef QV_ENTRIES_CORE_KDR_TASKROOT_H
#define QV_ENTRIES_CORE_KDR_TASKROOT_H

#include <cstdint>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_String.h"
#include "lists/KDR_Folder.h"
#include "print/layouts/KDR_PrintSources.h"
#include "lists/KDR_FolderListBox.h"
#include "views/core/KDR_DataView.h"

class KDR_Task;

enum : uint32_t {
  kTaskShowAll = 0,
  kTaskShowIncomplete = 1,
  kTaskShowCompleted = 2,
  kTaskShowActive = 3,
  kTaskShowDay = 4,
};

enum : uint32_t {
  kTaskSortDescription = 0,
  kTaskSortDue = 1,
  kTaskSortStart = 2,
  kTaskSortPriority = 3,
  kTaskSortCompletion = 4,
};

// Row commands beyond the folder's own.
enum : uint32_t {
  kTaskToggleCompletion = 7,
  kTaskMarkCompleted = 8,
  kTaskMarkNotCompleted = 9,
  kTaskDuplicate = 10,
};

// Icon kinds of a task row.
enum : uint32_t {
  kTaskIconDone = 17,
  kTaskIconOpen = 18,
  kTaskIconOverdue = 19,
  kTaskIconReminder = 20,
  kTaskIconComment = 21,
  kTaskIconAttachment = 22,
};

class KDR_TaskRoot : public KDR_Folder {
 public:
  // day 0: a task-window list, with the show type and key of "TASKPREFS";
  // else a day list of that day number (show type 4, due date first).
  KDR_TaskRoot(KDR_Database* database, KDR_DataView* view, KDR_FolderListBox* listBox,
               const VELAPI_xItemId& owner, uint32_t accessMode, uint16_t day);
  ~KDR_TaskRoot() override;

  void LoadChildren() override;
  bool OnTaskChange(void* object, uint32_t flags, bool& remove) override;

  void SetShowType(uint32_t type, uint16_t day = 0);
  uint32_t GetShowType() const { return m_showType; }
  bool IsShowingAll() const { return m_showType == kTaskShowAll; }
  bool IsShowingIncomplete() const { return m_showType == kTaskShowIncomplete; }
  bool IsShowingCompleted() const { return m_showType == kTaskShowCompleted; }
  bool IsShowingActive() const { return m_showType == kTaskShowActive; }
  uint32_t GetSortKey(uint32_t index) const;
  void SetPrimarySortKey(uint32_t key);
  void GetTitle(KDR_String& out);
  bool CanCreateTasks();
  // A task of the owner with the text as its description, start and due
  // now and the defaults of new tasks; false when none may be made.
  bool CreateTaskFromText(const KDR_String& text);
  bool ShouldShow(KDR_Task* task);
  const VELAPI_xItemId& GetOwner() const { return m_owner; }
  bool IsDesignate() const { return m_accessMode == 2; }
  uint16_t GetDay() const { return m_day; }

  // The toolkit side: the task dialog (mode 0 new, 1 edit, 2 view), the
  // print dialog for one task, a Yes/No question.
  virtual bool OpenTask(uint32_t mode, VELAPI_xTaskId& id) = 0;
  virtual void PrintTask(const VELAPI_xTaskId& id) = 0;
  virtual bool AskQuestion(const KDR_String& text) = 0;

  // The rows' order under the root's keys.
  static int CompareRows(const void* a, const void* b, uint32_t size);
  // Sorts the rows again when a change left them out of order; rows still
  // in order stay as they are (and keep their selection).
  void KeepRowsSorted();

  // Makes the owner the cache's current agenda while it lives.
  class AgendaScope {
   public:
    explicit AgendaScope(KDR_TaskRoot* root);
    ~AgendaScope();
    AgendaScope(const AgendaScope&) = delete;
    AgendaScope& operator=(const AgendaScope&) = delete;

   private:
    KDR_TaskRoot* m_root;
    KDR_AgendaState m_saved{};
    uint32_t m_result = 1;
  };
  bool IsAgendaSwitched() const { return m_switched != 0; }

 protected:
  void CopySettingsFrom(const KDR_TaskRoot& other);

 private:
  // Reads the shown tasks into rows with the owner's agenda current; a
  // failed selection (a refusal too) raises at its label.
  void LoadTasks(KDR_SharedData* cache);

  VELAPI_xItemId m_owner;
  uint32_t m_accessMode;
  uint16_t m_day;
  uint32_t m_showType = kTaskShowActive;
  uint32_t m_keys[5] = {0, 0, 3, 2, 4};
  uint32_t m_switched = 0;
};

// A row is also what the task-list print job reads its task from.
class KDR_TaskFolder : public KDR_Folder, public KDR_PrintTaskRow {
 public:
  KDR_TaskFolder(KDR_Database* database, KDR_TaskRoot* root, KDR_Task* task);
  ~KDR_TaskFolder() override;

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override { return 6; }
  bool CanDrag() override { return true; }
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnTaskChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  KDR_Task* GetTask() const { return m_task; }
  KDR_Task* GetTask() override { return m_task; }
  KDR_TaskRoot* GetRoot() const { return m_root; }
  // The priority as the row shows it: '0' to '9', then 'A', 'B', ...
  static char PriorityChar(uint8_t priority);

 private:
  void Rights(bool& modify, bool& view);
  void SetCompletion(uint32_t action);

  KDR_TaskRoot* m_root;
  KDR_Task* m_task;
};

class KDR_TaskListBox : public KDR_DataView {
 public:
  explicit KDR_TaskListBox(KDR_DataFrame* frame);
  ~KDR_TaskListBox() override;

  void OnAfterReloadAll() override;
  void OnTasksChanged(KDR_DataView* sender) override;

  // Makes the root (NewRoot) and loads its rows.
  virtual void CreateRoot();
  // Asks first; then deletes every selected row that may be deleted.
  void DeleteSelectedTasks();
  virtual KDR_FolderListBox* GetFolderListBox() = 0;
  virtual bool Ask(const KDR_String& text) = 0;
  virtual KDR_TaskRoot* NewRoot(KDR_Database* database, const VELAPI_xItemId& owner,
                                uint32_t accessMode) = 0;

  KDR_TaskRoot* GetRoot() const { return m_root; }
  // The root goes (with its rows) while the folder list box still stands:
  // subclasses that hold the list box call it in their destructor.
  void DeleteRoot();
  void NewTask();
  void Reload();

 private:
  KDR_TaskRoot* m_root = nullptr;
};

#endif
