// CTaskWindow: the window of one owner's tasks: an entry row ("New:" and
// a one-line entry control whose Return or check mark makes a task from
// the typed description) above the task
// tree in its full form. It is a data frame of view kind 7 whose one view
// is the tree; the SHOW... commands choose the tasks shown (show types 0
// all, 1 incomplete, 2 completed, 3 active), the SORTBY... commands and
// the headings their order. A window opened with show type and sort key
// -1 shows the active tasks by description. Without the right to make
// tasks in the agenda there is no entry row.
//
// Failures inside its operations are reported (module "CTaskWindow") and
// the window stays as it was; a failure while it is built is reported and
// passed on, and no window is made.
#ifndef QV_ENTRIES_CTASKWINDOW_H
#define QV_ENTRIES_CTASKWINDOW_H

#include <X11/Intrinsic.h>

#include "entries/CTaskListBox.h"
#include "ui/CWindow.h"
#include "views/core/KDR_DataFrame.h"

class CEntryCtrl;

class CTaskWindow : public CWindow, public KDR_DataFrame {
 public:
  CTaskWindow(const char* name, const VELAPI_xItemId& owner, uint32_t accessMode, uint8_t iconic,
              bool show, const WindowRect& rect, int16_t showType, int16_t sortKey);
  ~CTaskWindow() override;

  // The task window holding the widget, or null.
  static CTaskWindow* FromWidget(Widget widget);

  const char* className() override { return "CTaskWindow"; }
  CWindow* GetTaskWindow() override { return this; }
  void Show() override;
  void HelpOverview() override;
  void NewTask() override;
  // The print dialog over the task list, named after the window.
  void Print() override;
  void GetViewState(int16_t* first, int16_t* second) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // Button 3 on the list: the task popup for the selected rows, or the
  // new-task popup over the empty part when tasks may be made here.
  void PopupMenu(XEvent* event) override;
  // Without a focused text field: the clipboard's vCalendar entries into
  // the owner's agenda; with one, the field pastes.
  void Paste() override;
  // The window took the focus: the owner's agenda becomes the current one.
  void Activate() override;
  VELAPI_xItemId GetOwnerId() override { return KDR_DataFrame::GetOwnerId(); }
  uint32_t GetAccessMode() override { return KDR_DataFrame::GetAccessMode(); }

  // KDR_DataFrame.
  void InitViews() override;
  void SetTitles() override;

  // Show types 0 all, 1 incomplete, 2 completed, 3 active.
  void SetShowType(uint32_t type);
  // A sort key (0 description, 1 due, 2 start, 3 priority, 4 completion).
  void SetSortKey(uint32_t key);
  // As given to the constructor: the type or key with its command toggled
  // on; -1 the default (active tasks, by description).
  void RestoreShowType(int16_t type);
  void RestoreSortKey(int16_t key);

  CTaskListBox* GetTree() const { return m_tree; }
  // The "New:" control (null when no task may be made here) and its text
  // field.
  CEntryCtrl* GetEntryCtrl() const { return m_entry; }
  Widget GetEntryField() const;
  Widget GetEntryRow() const { return m_form; }

 private:
  // Runs a step; a failure is reported at the location and swallowed.
  template <class F>
  void Guarded(int location, F f);
  // Stops listening and deletes the list and the entry control: the
  // destructor's first steps, and what a failed construction undoes.
  void Dismantle();
  // The window's help callback: HelpOverview.
  static void HelpOverviewCB(Widget, XtPointer, XtPointer);
  // Return or the check mark in "New:": a task with the typed description.
  void CreateQuickTask();

  CTaskListBox* m_tree = nullptr;
  Widget m_form = nullptr;
  Widget m_label = nullptr;
  CEntryCtrl* m_entry = nullptr;
};

#endif
