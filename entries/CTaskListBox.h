// CTaskListBox: the task tree on the screen: a flat XmLTree "TaskTree"
// over the task root and rows, in its full form (five columns under a
// heading row: Description, Priority, Start Work, Due By, % Completed) in
// the task window, or compact (one untitled column, the completion in the
// row text) beside a day. A double click opens a row's task, a click on a
// row's state icon toggles its completion, a click on a heading sorts by
// its column, a double click on the empty part makes a new task. As the
// window's selected object it deletes (after asking), duplicates, opens,
// prints and completes the selected tasks.
//
// The list is a drop site for its owner's agenda: vCalendar and plain text
// dropped on it are imported there (inactive where the frame works for
// another user than the owner). The compact list beside a day is the
// agenda window's selected object while a task row is selected, as the
// task window's tree is: the window's selection commands and its popup
// act on the selected tasks.
//
// CTaskRoot fills the root's dialogs: the task dialog (through
// CEntryListHooks), printing, the question.
#ifndef QV_ENTRIES_CTASKLISTBOX_H
#define QV_ENTRIES_CTASKLISTBOX_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_TaskRoot.h"
#include "lists/CFolderListBox.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"

class CAgendaPane;
class CPopupOwner;
class KDR_AgendaFrame;

class CTaskRoot : public KDR_TaskRoot {
 public:
  CTaskRoot(KDR_Database* database, KDR_DataView* view, KDR_FolderListBox* listBox,
            const VELAPI_xItemId& owner, uint32_t accessMode, Widget grid, uint16_t day);
  KDR_Folder* Clone() override;
  bool OpenTask(uint32_t mode, VELAPI_xTaskId& id) override;
  void PrintTask(const VELAPI_xTaskId& id) override;
  bool AskQuestion(const KDR_String& text) override;

 private:
  Widget m_grid;
};

// The grid's userData is the list's drag part, which is also its popup
// host: the right button's popup finds the window through it, the middle
// button drags the selected tasks out of the program.
class CTaskListBox : public KDR_TaskListBox,
                     public CFolderListBox,
                     public CDrag,
                     public CDrop {
 public:
  // The sort key of each column of the full form, and back.
  static uint32_t KeyOfColumn(uint16_t column);
  static uint16_t ColumnOfKey(uint32_t key);
  // The SORTBY command of a key.
  static uint32_t CommandOfKey(uint32_t key);

  CTaskListBox(KDR_DataFrame* frame, Widget messageParent, Widget parent, bool compact,
               uint16_t day);
  ~CTaskListBox() override;

  void CreateRoot() override;
  KDR_FolderListBox* GetFolderListBox() override { return this; }
  bool Ask(const KDR_String& text) override;
  KDR_TaskRoot* NewRoot(KDR_Database* database, const VELAPI_xItemId& owner,
                        uint32_t accessMode) override;
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void OnAfterReloadAll() override;
  // Primary key and heading together (the SORTBY commands).
  void SetSortKey(uint32_t key);
  // A compact list follows its frame's current day.
  void Rebuild() override;
  // The task-area factory of the day frame: the compact list of the
  // frame's day.
  static KDR_DataView* MakeDayList(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane);
  // The window of a compact list: its selection makes the list the
  // window's selected object, and its popup and drag find the window.
  void ConnectToWindow(CPopupOwner* window);

  // KDR_FolderListBox and the gestures.
  void LayOutColumns(uint32_t width) override;
  void OnActivate(KDR_Folder* folder) override;
  void OnEmptyDoubleClick() override;
  void OnHeadingClick(uint16_t column) override;
  void OnIconClick(KDR_Folder* folder) override;

  // CAgendaObject.
  void DeleteSelection() override { DeleteSelectedTasks(); }
  KDR_Task* GetSelectedTask() override;
  // Every selected task, in row order (the PRIMARY selection's text).
  KDR_TArray<KDR_Task*>* GetSelectedTasks() override;
  bool IsTaskSelection() override { return true; }
  bool IsTaskList() override { return true; }
  bool CanToggleCompletion() override;
  bool CanMarkCompleted() override;
  bool CanMarkNotCompleted() override;
  // Deselects every row without telling the window, which is making
  // another object current.
  void ClearSelection() override;
  void SetCompleted(bool completed) override;
  bool CanCopy() override { return GetSelectedFolder() != nullptr; }
  // The selected tasks to the clipboard as calendar text.
  void CopySelection() override;

  // CDrag: tasks go only outside the program; a move needs every selected
  // row's delete.
  KDR_DragObject* GetDragObject() override;
  DragObjectList* GetDragObjectList() override;
  const char* GetDragTypeName() override { return "T"; }
  bool CanMove() override;

  // CDrop: vCalendar and plain text; help during a drop asks whether to
  // go on.
  int GetImportTargets(Widget w, Atom* atoms) override;
  bool AcceptHelpDrop(Widget w, Atom target) override;

  // Help on the list: the task view's topic.
  void ShowHelp();

 private:
  class WindowLink;
  static void HelpCB(Widget, XtPointer, XtPointer);
  WindowLink* m_link = nullptr;
  bool m_clearing = false;
  Widget m_messageParent;
  bool m_compact;
  uint16_t m_day;
};

#endif
