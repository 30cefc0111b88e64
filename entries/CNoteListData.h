// CNoteListEventData, CNoteListTaskData: the Motif note-list rows. Each is
// also the agenda window's selected object while its row is selected: the
// window's selection commands (Copy, Cut, Delete, Duplicate, Edit, Print,
// Reschedule) act on the row's entry or task through it, and their
// sensitivity follows the flags the constructor sets from the rights.
// The dialogs behind the commands are reached through CEntryListHooks;
// a command whose hook is empty is insensitive.
#ifndef QV_ENTRIES_CNOTELISTDATA_H
#define QV_ENTRIES_CNOTELISTDATA_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_NoteListData.h"
#include "views/core/CAgendaObject.h"

class CBroadcaster;
class CNoteListBox;

class CNoteListEventData : public CAgendaObject, public KDR_NoteListEventData {
 public:
  CNoteListEventData(CNoteListBox* list, uint32_t reminder, KDR_Event* event, Widget grid,
                     CBroadcaster* broadcaster, KDD_EVENTPERMS perms);
  // A row that goes while it is its window's selected object hands the
  // selection back to the window's main view first.
  ~CNoteListEventData() override;

  void Print() override;
  bool RunOperateOnNote(const VELAPI_xInstanceId& instance, uint32_t mode) override;
  bool RunOperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t mode) override;
  bool OpenEntry(KDD_EVENTPERMS access) override;

  // CAgendaObject.
  KDR_Event* GetSelectedEvent() override { return GetEvent(); }
  // The row's entry to the clipboard as calendar text.
  void CopySelection() override;
  void DeleteSelection() override;
  void DuplicateSelection() override {
    if (CanDuplicate()) Duplicate();
  }
  void OpenSelection() override;
  void PrintSelection() override { Print(); }
  // Another object became current: the row, when it is its list's first
  // selected row, is deselected (and message 38 goes to the grid's
  // listeners).
  void ClearSelection() override;
  void RescheduleSelection() override {
    if (CanReschedule()) Move();
  }
  bool IsHolidaySelection() override { return IsHoliday(); }

 private:
  CNoteListBox* m_noteList;
  Widget m_grid;
  CBroadcaster* m_broadcaster;
};

class CNoteListTaskData : public CAgendaObject, public KDR_NoteListTaskData {
 public:
  CNoteListTaskData(CNoteListBox* list, KDR_Task* task, uint32_t isDue, Widget grid,
                    CBroadcaster* broadcaster, KDD_TASKPERMS perms);
  ~CNoteListTaskData() override;

  void Print() override;
  bool EditTask(const VELAPI_xTaskId& id, bool viewOnly) override;

  KDR_Task* GetSelectedTask() override { return GetTask(); }
  bool IsTaskSelection() override { return true; }
  // The row's task to the clipboard as calendar text.
  void CopySelection() override;
  void OpenSelection() override;
  void PrintSelection() override { Print(); }
  // As the entry row's, without the message.
  void ClearSelection() override;

 private:
  CNoteListBox* m_noteList;
  Widget m_grid;
  CBroadcaster* m_broadcaster;
};

#endif
