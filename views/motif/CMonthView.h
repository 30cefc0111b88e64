// CMonthView: the month view: six weeks of seven day cells ("CMonthDay")
// under a row of weekday names. Each cell shows the day's number (dimmed
// outside the current month) and a grid (XmLGrid "entries") with one line
// per entry of the day in the entry's colour scheme (the grids take the
// application's month-view translations); a cell's grid scrolls
// when the day holds more than fits. A click on a line selects the entry
// (one selection in the whole view); the selection flags of the agenda
// object follow it.
//
// Widget tree under the parent:
//   "CMonthView"      XmForm
//     "weekdays"      XmForm, seven XmLabels "weekday"
//     "days"          XmForm, 42 CMonthDay cells
//       "CMonthDay"   XmForm: "dayNumber" XmLabel, "entries" XmLGrid
//
// The contents live in KDR_MonthModel; this class draws them.
#ifndef QV_VIEWS_MOTIF_CMONTHVIEW_H
#define QV_VIEWS_MOTIF_CMONTHVIEW_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "ui/CPopupHost.h"
#include "views/core/CAgendaObject.h"
#include "views/core/KDR_DataView.h"
#include "views/agenda/KDR_MonthModel.h"

class CColorTable;
class CMonthView;
class KDR_AgendaFrame;
class KDR_SharedData;

// One day cell.
class CMonthDay {
 public:
  CMonthDay(CMonthView* view, Widget parent, int index);
  // Takes the cell's callbacks off its grid; the widgets stay (the frame
  // destroys them).
  ~CMonthDay();
  CMonthDay(const CMonthDay&) = delete;
  CMonthDay& operator=(const CMonthDay&) = delete;
  Widget GetWidget() const { return m_form; }
  Widget GetGrid() const { return m_grid; }
  Widget GetDayLabel() const { return m_label; }
  int GetIndex() const { return m_index; }
  // Shows the cell's day and entries.
  void Fill(const KDR_MonthCell& cell, const KDR_MonthModel& model, CColorTable* colors,
            Pixel inMonth, Pixel outOfMonth);
  // The row shown selected, or -1.
  void ShowSelected(int row);
  // The cell's lines, as the grid holds them.
  std::vector<std::string> GetLines() const;
  // Where a row's line is, in the grid's coordinates (false when the row
  // is not shown).
  bool RowPosition(int row, int& x, int& y) const;

 private:
  // The line column takes the grid's whole width.
  void FitColumn();
  static void GridResized(Widget, XtPointer client, XEvent* event, Boolean*);
  static void OnSelect(Widget, XtPointer client, XtPointer call);

  CMonthView* m_view;
  int m_index;
  Widget m_form;
  Widget m_label;
  Widget m_grid;
  uint16_t m_dayId;
  int m_rows;
};

class CMonthView : public CAgendaObject, public KDR_DataView, public CPopupHost {
 public:
  CMonthView(Widget parent, KDR_AgendaFrame* frame, KDR_SharedData* cache, CColorTable* colors);
  ~CMonthView() override;

  Widget GetWidget() const { return m_form; }
  KDR_MonthModel& GetModel() { return m_model; }
  CMonthDay* GetDay(int index) { return m_days[static_cast<size_t>(index)]; }
  // The weekday names the heading shows, left to right.
  std::vector<std::string> GetWeekdayNames() const;

  // Reloads the six weeks and redraws every cell.
  void Rebuild() override;
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void OnAfterReloadAll() override { Rebuild(); }
  void OnGenPrefsChanged(bool, bool, bool, bool, bool time) override {
    if (time) Rebuild();
  }

  // Selection owner.
  void Select(int cell, int row);
  void ClearSelection() override;
  void DeleteSelection() override {}
  void DuplicateSelection() override {}
  void PrintSelection() override;

  // A cell's grid reported a selected row.
  void OnCellSelected(int cell, int row);

 private:
  void FillWeekdays();
  void UpdateFlags();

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
  bool m_filling;
};

#endif
