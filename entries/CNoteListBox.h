// CNoteListBox: a note list on the screen: the day list logic over a grid
// component (one XmLGrid named after the list's day) with its icon columns
// and a text column, sorted as the logic keeps its rows. It makes the
// Motif rows, passes the grid's broadcasts on to its owner (the note view)
// and shows a row's tip when the pointer rests on it for half a second.
//
// The middle button drags a day row of an entry ("NOTELB" with the entry's
// class); dropped on another list it moves (Shift) or copies the entry to
// that list's day at its own time of day. A copy needs the Duplicate right
// (full view, and the frame's user owns the entry or the list); a move
// needs the user's own entry (a holiday: the node-wide right). A list
// also takes vCalendar and text drops into its owner's agenda.
//
// Messages to the owner's broadcaster: 21 with the selected row's
// CAgendaObject, 22 with 0 (deselected), 13 with the date (heading), 10
// with the list (a double click on the blank part).
#ifndef QV_ENTRIES_CNOTELISTBOX_H
#define QV_ENTRIES_CNOTELISTBOX_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_NoteListBox.h"
#include "lists/TIconListBox.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"

class CBroadcaster;
class CListener;
class KDR_Database;
class CMonthDay;
class CPopupOwner;

class CNoteListBox : public KDR_NoteListBox, public CDrop, public CDrag {
 public:
  static constexpr int kTipDelay = 500;   // ms the pointer rests
  static constexpr int kTipBelow = 10;    // pixels below the pointer

  CNoteListBox(const char* name, Widget parent, CBroadcaster* owner);
  ~CNoteListBox() override;

  // The grid's layout: icon columns, heading row, border, month cell; the
  // tip handler when tips are on.
  void Setup(uint16_t iconColumns, bool heading, bool border, bool inMonthDay, bool tipsEnabled);
  // The note view's set-up: two icon columns, a border, tips, and Init with
  // the frame's owner (the "Upcoming: " prefix when asked).
  void SetupForNoteView(KDR_AgendaFrame* frame, const VELAPI_xItemId& owner, bool upcoming);

  void SetActive(bool active);
  void FitColumns();
  void HandleMessage(uint32_t message);
  void AddListener(CListener* listener);
  Widget GetGridWidget() const { return m_grid.GetGrid(); }
  TIconListBox<KDR_NoteListData*>& GetGrid() { return m_grid; }
  bool IsInMonthDay() const { return m_inMonthDay; }
  // The month cell the list stands in (null under the day and week views).
  void SetMonthDay(CMonthDay* cell) { m_monthDay = cell; }
  CMonthDay* GetMonthDay() const { return m_monthDay; }
  // The tip shell now shown, or null.
  Widget GetTip() const { return m_tip; }
  // The tip's text for a row (empty: no tip).
  void GetTipText(uint16_t row, KDR_String& out) const;

  // The keyboard focus is on the grid, one of its scroll bars or its text
  // widget.
  bool IsFocused() const override;
  // The mail notice of deleted instances of one entry (the first
  // instance's event read from the server), over the grid.
  virtual void NotifyEntryDeleted(KDR_Database* database,
                                  KDR_TSimpleSet<VELAPI_xInstanceId>& instances);
  // A drop of a drag from this list begins: message 22 to the owner.
  virtual void DropStarted();

  int GetFirstSelectedRow() const override;
  // Deselects the row of `data` when it is the first selected row, without
  // telling the owner; whether it did.
  bool DeselectFirst(const KDR_NoteListData* data);
  void OnDateRangeChanged(bool inRange) override;
  // Drops are taken only while active (the frame shown) and the list's
  // date lies in the supported range.
  void SetDropActive(bool active);

  // Dragging.
  KDR_DragObject* GetDragObject() override;
  const char* GetDragTypeName() override { return "NOTELB"; }
  uint32_t DragKindForEventClass(uint16_t eventClass) override { return eventClass; }
  bool CanMove() override;
  void OnDragStarted(Widget dragContext) override;
  // Dropping.
  int GetImportTargets(Widget w, Atom* atoms) override;
  void AddDroppedObject(const KDR_DragObject& object) override;
  bool AcceptHelpDrop(Widget w, Atom target) override;
  void OnPrefsChanged(const KDR_CalPrefsChanges& changes) override;
  uint16_t GetStateIconColumn() const override { return 1; }

 protected:
  KDR_NoteListEventData* CreateEventRow(KDR_Event* event, uint32_t reminder,
                                        KDD_EVENTPERMS perms) override;
  KDR_NoteListTaskData* CreateTaskRow(KDR_Task* task, uint32_t isDue,
                                      KDD_TASKPERMS perms) override;
  void OnRowInserted(uint16_t row) override;
  void OnRowRemoved(uint16_t row) override;
  void OnRowChanged(uint16_t row) override;
  void OnRowsCleared() override;
  // The multi-delete question over the grid (the row deselected when it
  // confirms) and the deletion, through CEntryListHooks.
  bool AskDeleteInstances(const VELAPI_xInstanceId& instance,
                          KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly) override;
  void DeleteInstances(KDR_TSimpleSet<VELAPI_xInstanceId>& set) override;
  // The mail notice of a moved or deleted entry, over the active shell.
  void MailInstancesChange(uint32_t change, uint16_t eventClass,
                           KDR_TSimpleSet<VELAPI_xInstanceId>& instances) override;

 private:
  void ShowRow(uint16_t row);
  void HideTip();
  void StartTip(int row);
  void ShowTip();
  static void OnTipEvent(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
  // A list under a day column takes its column's width after it was made
  // (and again with each new layout): its text column follows.
  static void OnGridConfigure(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
  static void OnTipTimer(XtPointer client, XtIntervalId* id);
  static void DropStartCB(Widget w, XtPointer client, XtPointer call);

  TIconListBox<KDR_NoteListData*> m_grid;
  // The first selected day row of an entry, or null.
  KDR_NoteListEventData* SelectedDayRow() const;

  CBroadcaster* m_owner;
  bool m_inMonthDay = false;
  CMonthDay* m_monthDay = nullptr;
  uint16_t m_iconColumns = 2;
  uint16_t m_textColumn = 2;
  bool m_tipsEnabled = false;
  bool m_fitsOnConfigure = false;
  int m_cachedShowIcons = -1;
  Dimension m_cachedWidth = 0;
  Widget m_tip = nullptr;
  int m_tipRow = -1;
  int m_tipX = 0, m_tipY = 0;
  XtIntervalId m_tipTimer = 0;
  bool m_inRange = true;
  bool m_dropActive = true;
};

#endif
