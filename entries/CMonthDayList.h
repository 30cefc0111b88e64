// CMonthDayList: the entry list of one month cell: a note list
// (CNoteListBox, named "grid(column,row)" after the cell's place) set up
// with one icon column, a heading row, no border, the month-cell layout
// and tips, listing the day's meetings too (a meeting seen by time only
// shows without its title). Entries reach it restricted: a change never
// takes in an entry of a later day nor turns a row into a reminder row.
//
// A row selected becomes the window's selected object and deselects the
// other cells; deselected, the month view is the selected object again. A
// double click opens the row's entry; a click makes the cell the active
// one.
#ifndef QV_ENTRIES_CMONTHDAYLIST_H
#define QV_ENTRIES_CMONTHDAYLIST_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "ui/CBroadcaster.h"
#include "ui/CListener.h"
#include "views/motif/CMonthView.h"

class CNoteListBox;
class CPopupHost;

class CMonthDayList : public CMonthCellList, public CListener, public CBroadcaster {
 public:
  CMonthDayList(CMonthDay* cell, Widget parent);
  ~CMonthDayList() override;
  CMonthDayList(const CMonthDayList&) = delete;
  CMonthDayList& operator=(const CMonthDayList&) = delete;

  // The month view's cell-list factory.
  static CMonthCellList* Make(CMonthDay* cell, Widget parent);
  // The cell list of a popup host (a note list's grid), or null when the
  // host is no month cell's list.
  static CMonthDayList* OfHost(CPopupHost* host);

  Widget GetWidget() const override;
  void SetDay(const BK_DATE& date) override;
  void OnEventChanged(KDR_Event* event, uint32_t flags) override;
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void Deselect() override;
  void SetActive(bool active) override;
  void SetWindow(CPopupOwner* window) override;
  bool GetSelectedInstance(VELAPI_xInstanceId& id) const override;
  std::vector<std::string> GetLines() const override;

  void ListenToMessage(uint32_t message, uintptr_t param) override;
  CNoteListBox* GetNoteList() const { return m_list; }
  CMonthDay* GetCell() const { return m_cell; }
  // The cell made active in its view.
  void Activate();

 private:
  static void OnGridConfigure(Widget, XtPointer client, XEvent* event, Boolean*);

  CMonthDay* m_cell;
  CNoteListBox* m_list;
  CPopupOwner* m_window = nullptr;
};

#endif
