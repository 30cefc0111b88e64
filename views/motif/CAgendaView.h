// CAgendaView: the time grid of the day, week and group views. An hours
// column and rows of the time slot, the whole day scrollable and opened on
// the day's start; one column per shown day; overlapping entries side by
// side, each filled, framed and written in its colour scheme. The pointer
// selects, Tab and Shift-Tab traverse, PageUp/PageDown scroll a page,
// Home/End go to the first and last row; Return or a typed character opens
// the in-place title editor on an entry the user may edit, Return there
// saves through the data layer and Escape keeps the old title.
//
// The contents live in KDR_AgendaGrid; this class draws them and binds the
// eight actions (RegisterActions, once per application context) through
// the two translation tables below.
//
// The view is the popup host of its canvas (the agenda view kind of the
// popup actions): its window, set with SetWindow, makes the view its
// current object when the pointer or Tab selects in it. The selection
// operations and the entry commands of the bindings run the agenda hooks
// (CAgendaHooks.h); without a hook they do nothing.
#ifndef QV_VIEWS_MOTIF_CAGENDAVIEW_H
#define QV_VIEWS_MOTIF_CAGENDAVIEW_H

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

#include "ui/CPopupHost.h"
#include "views/core/CAgendaObject.h"
#include "views/core/KDR_DataView.h"
#include "views/agenda/KDR_AgendaGrid.h"

class CColorTable;
class KDR_AgendaFrame;
class KDR_SharedData;

extern const char* const kAgendaViewTranslations;
extern const char* const kAgendaViewInlineEditingTranslations;

class CAgendaView : public CAgendaObject, public KDR_DataView, public CPopupHost {
 public:
  // The widget is a scrolled window named `name` ("CDayView", "CWeekView"
  // or "CGroupView"); the canvas inside has the view as userData.
  CAgendaView(Widget parent, const char* name, KDR_AgendaFrame* frame, KDR_SharedData* cache,
              CColorTable* colors);
  ~CAgendaView() override;

  Widget GetWidget() const { return m_scrolled; }
  Widget GetCanvas() const { return m_canvas; }
  Widget GetEditor() const { return m_editor; }
  KDR_AgendaGrid& GetGrid() { return m_grid; }
  KDR_AgendaFrame* GetAgendaFrame() const { return m_agendaFrame; }
  // Told after every redraw of the grid (new columns, dates, sizes): the
  // column headings above it follow. Empty: nobody is told.
  void SetRedrawListener(std::function<void()> listener) { m_redrawListener = std::move(listener); }
  int GetRowHeight() const { return m_rowHeight; }
  // The row spacing in pixels (at least 1); the first visible minute is
  // kept.
  void SetRowHeight(int pixels);
  int GetHoursWidth() const { return 50; }
  // The first minute of the day at the top of the visible part.
  int GetFirstVisibleMinute() const;
  void ScrollToMinute(int minute);

  // Reloads the entries, lays out the columns and redraws.
  void Rebuild() override;
  void Redraw();
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;
  void OnAfterReloadAll() override { Rebuild(); }
  // Selects the entry when the grid shows it (scrolled into sight, made
  // the window's current object).
  bool ShowEntry(KDR_Event* entry, uint32_t ownerKind) override;
  // The time of day is written by the general preferences.
  void OnGenPrefsChanged(bool, bool, bool, bool, bool time) override {
    if (time) Redraw();
  }

  // Selection owner. The selected entry is the cache's (not owned; null
  // with no selection).
  KDR_Event* GetSelectedEvent() override;
  bool IsHolidaySelection() override;
  // An entry open in an editor window is drawn with a dark bar down the
  // left edge of its boxes while the window is open.
  void OnEditStateChanged(const VELAPI_xEvInstAttId& eventId, const VELAPI_xItemId& user,
                          const VELAPI_xItemId& agenda, uint32_t flag) override;
  bool IsBeingEdited(const VELAPI_xEvendId& event) const;
  void ClearSelection() override;
  void DeleteSelection() override;
  void DuplicateSelection() override;
  void PrintSelection() override;
  void OpenSelection() override;
  void RescheduleSelection() override;
  void Select(int index);
  // The entry commands of the bindings: EVENT_NEW, EVENT_OPEN, EVENT_PRINT.
  void RunEntryCommand(const std::string& name);

  // In-place editing.
  bool BeginEdit(const std::string& initial);
  bool IsEditing() const;
  void AcceptEdit();
  void CancelEdit();

  // The actions' work: PAGEUP, PAGEDOWN, HOME, END, NEXT, PREVIOUS.
  void Traverse(const std::string& how);
  void ButtonClick(int x, int y);
  // A press at a time: a second press within the multi-click time and 10
  // pixels of the first is a double click, which opens the entry under it
  // or, on free time of a column, makes a new meeting at that slot.
  void ButtonClick(int x, int y, Time time);
  // The start (minute of the day) of the slot last clicked in the column
  // of the date; false when the last click was in no column of that date.
  bool GetClickedSlot(const BK_DATE& date, uint32_t& minuteOfDay) const;
  // The column and slot start under a point; false outside the columns.
  bool SlotAt(int x, int y, uint16_t& column, uint32_t& minuteOfDay) const;

  static void RegisterActions(XtAppContext app);
  static CAgendaView* FromWidget(Widget w);

 private:
  static void ExposeCB(Widget w, XtPointer client, XtPointer call);
  static void ResizeCB(Widget w, XtPointer client, XtPointer call);
  static void ClipResized(Widget clip, XtPointer client, XEvent* event, Boolean* more);
  void FitColumns();
  // Makes the canvas as wide as the visible part; true when it changed.
  bool FollowClipWidth();
  void UpdateFlags();
  // The window takes the view as its current object.
  void MakeCurrent();
  unsigned long Pixel3(uint16_t scheme, int which);

  KDR_AgendaFrame* m_agendaFrame;
  KDR_SharedData* m_cache;
  CColorTable* m_colors;
  KDR_AgendaGrid m_grid;
  Widget m_scrolled;
  Widget m_canvas;
  Widget m_clip = nullptr;
  Widget m_editor;
  int m_rowHeight;
  // The last press: where, when, and the slot it hit (column -1: none).
  int m_clickX = 0, m_clickY = 0;
  Time m_clickTime = 0;
  bool m_clickPending = false;
  int m_clickColumn = -1;
  // The events now open in editor windows, once per window.
  std::vector<VELAPI_xEvendId> m_edited;
  BK_DATE m_clickDate{};
  uint32_t m_clickMinute = 0;
  GC m_gc;
  XFontStruct* m_font;
  std::function<void()> m_redrawListener;
};

#endif
