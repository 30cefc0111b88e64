// CMonthView: the month view: six weeks of seven day cells ("CMonthDay")
// under a row of weekday names. Each cell shows the day's number (dimmed
// outside the current month) and, under it, the day's entry list made by
// the cell-list factory (the note lists, installed by the entry lists'
// library; without it the cells stay empty). The view reads the six
// weeks' entries of the frame's owner from the agenda cache and hands
// each to every cell's list, which keeps those of its day; the cache's
// change notices go to the lists the same way. A row selected in one cell
// becomes the window's selected object, and the other cells' rows are
// deselected.
//
// Widget tree under the parent:
//   "CMonthView"      XmForm
//     "weekdays"      XmForm, seven XmLabels "weekday"
//     "days"          XmForm, 42 CMonthDay cells
//       "CMonthDay"   XmForm: "dayNumber" XmLabel, the cell's list
//
// The six weeks' dates live in KDR_MonthModel; this class draws them.
#ifndef QV_VIEWS_MOTIF_CMONTHVIEW_H
#define QV_VIEWS_MOTIF_CMONTHVIEW_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/CPopupHost.h"
#include "views/core/CAgendaObject.h"
#include "views/core/KDR_DataView.h"
#include "lib/api/velapi_ids.h"
#include "views/agenda/KDR_MonthModel.h"

class CColorTable;
class CMonthDay;
class CMonthView;
class CPopupOwner;
class KDR_AgendaFrame;
struct KDR_CalPrefsChanges;
class KDR_Event;
class KDR_SharedData;

// The entry list of one day cell, made by the cell-list factory.
class CMonthCellList {
 public:
  virtual ~CMonthCellList() = default;
  virtual Widget GetWidget() const = 0;
  // The list emptied and given its day.
  virtual void SetDay(const BK_DATE& date) = 0;
  // An entry of the cache, fresh (the cache's added flag) or changed (the
  // cache's flags); the list keeps it when it belongs to its day.
  virtual void OnEventChanged(KDR_Event* event, uint32_t flags) = 0;
  virtual void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) = 0;
  // The list's rows deselected, without telling the window.
  virtual void Deselect() = 0;
  // The active cell's list takes the keyboard.
  virtual void SetActive(bool active) = 0;
  // The window the list's rows become the selected object of.
  virtual void SetWindow(CPopupOwner* window) = 0;
  // The instance of the selected row (false when none is selected).
  virtual bool GetSelectedInstance(VELAPI_xInstanceId& id) const = 0;
  // The texts of the rows, top to bottom.
  virtual std::vector<std::string> GetLines() const = 0;
};

// One day cell.
class CMonthDay {
 public:
  CMonthDay(CMonthView* view, Widget parent, int index);
  // Deletes the cell's list; the widgets stay (the frame destroys them).
  ~CMonthDay();
  CMonthDay(const CMonthDay&) = delete;
  CMonthDay& operator=(const CMonthDay&) = delete;
  Widget GetWidget() const { return m_form; }
  Widget GetDayLabel() const { return m_label; }
  CMonthView* GetView() const { return m_view; }
  int GetIndex() const { return m_index; }
  // The cell's list, or null without a cell-list factory.
  CMonthCellList* GetList() const { return m_list; }
  // Shows the cell's day number and dates its list (emptied).
  void SetDay(const KDR_MonthCell& cell, Pixel inMonth, Pixel outOfMonth);
  // The cell's lines, as its list shows them.
  std::vector<std::string> GetLines() const;

 private:
  CMonthView* m_view;
  int m_index;
  Widget m_form;
  Widget m_label;
  CMonthCellList* m_list;
  uint16_t m_dayId;
  bool m_today = false;
  Pixel m_plainBackground = 0;
};

class CMonthView : public CAgendaObject, public KDR_DataView, public CPopupHost {
 public:
  CMonthView(Widget parent, KDR_AgendaFrame* frame, KDR_SharedData* cache, CColorTable* colors);
  ~CMonthView() override;

  // The factory of the cells' lists: given the cell and the cell's form
  // (the list's parent), it answers the list (null: the cell stays empty).
  using CellListFactory = std::function<CMonthCellList*(CMonthDay* cell, Widget parent)>;
  static void SetCellListFactory(CellListFactory factory);
  static const CellListFactory& GetCellListFactory();

  Widget GetWidget() const { return m_form; }
  KDR_AgendaFrame* GetAgendaFrame() const { return m_agendaFrame; }
  KDR_MonthModel& GetModel() { return m_model; }
  CMonthDay* GetDay(int index) { return m_days[static_cast<size_t>(index)]; }
  // The weekday names the heading shows, left to right.
  std::vector<std::string> GetWeekdayNames() const;

  // Re-dates the six weeks and refills every cell's list.
  void Rebuild() override;
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void OnAfterReloadAll() override { Rebuild(); }
  void OnGenPrefsChanged(bool, bool, bool, bool, bool time) override {
    if (time) Rebuild();
  }

  void ClearSelection() override;
  void DeleteSelection() override {}
  void DuplicateSelection() override {}
  void PrintSelection() override;
  // The instance of the row selected in a cell (false when none is).
  bool GetSelectedInstance(VELAPI_xInstanceId& id) const;

  // A cell's list selected a row: the other cells' rows are deselected.
  void OnCellSelected(int cell);
  // The cell whose list takes the keyboard (a click in it, its popup).
  void SetActiveCell(int cell);
  int GetActiveCell() const { return m_activeCell; }
  void SetWindow(CPopupOwner* window) override;

 private:
  void FillWeekdays();
  // The six weeks' entries handed to every cell's list.
  void LoadEntries();

  KDR_AgendaFrame* m_agendaFrame;
  KDR_SharedData* m_cache;
  CColorTable* m_colors;
  KDR_MonthModel m_model;
  Widget m_form;
  Widget m_weekdays;
  Widget m_daysForm;
  std::vector<Widget> m_weekdayLabels;
  std::vector<CMonthDay*> m_days;
  Pixel m_inMonth;
  Pixel m_outOfMonth;
  BK_DATE m_loadedStart;
  int m_activeCell = -1;
};

#endif
