// CAgendaView: the time grid of the day, week and group views. An hours
// column and rows of the time slot, the whole day scrollable and opened on
// the day's start; one column per shown day; overlapping entries side by
// side, each filled, framed and written in its colour scheme, at least a
// line of text high, with its icons while the preferences show them. The
// pointer selects an entry or a free slot (filled in the selection
// colour); Tab and Shift-Tab traverse, PageUp/PageDown scroll a page,
// Home/End go to the first and last row; Return or a typed character opens
// the in-place title editor on an entry the user may edit or on the
// selected free slot, Return there saves through the data layer (a new
// meeting at the slot through the newEntryInPlace hook) and Escape keeps
// the old title or drops the new entry. Ctrl+N opens a new meeting at the
// selected slot, Ctrl+Return opens and Ctrl+Delete deletes the selected
// entry. An entry the user may change is dragged with button 1 to another
// slot or day (moveSelection hook), its outline following the pointer.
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
  // The hour column at the left: as wide as the widest hour label in the
  // clock's format and the view's font, with room on both sides, and at
  // least 50 pixels.
  int GetHoursWidth() const;
  // The font the hours and entries are drawn in (null before the view is
  // made).
  XFontStruct* GetFont() const { return m_font; }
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
  // The selected entry to the clipboard as calendar text.
  void CopySelection() override;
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
  // The release of button 1: an entry pressed and dragged to another
  // slot or day is moved there (the reschedule hook's steps); released
  // where it started, outside the columns or outside the grid nothing
  // changes.
  void ButtonUp(int x, int y);
  // The pointer moved with button 1 down: past a few pixels a press on an
  // entry the user may change becomes a drag, drawn as the entry's outline
  // at the slot under the pointer.
  void ButtonMotion(int x, int y);
  bool IsDragging() const { return m_dragging; }
  // The local agenda minute at which the selected free slot starts;
  // false without one.
  bool GetSelectedSlotStart(uint32_t& localStart) const;
  // The column and slot start under a point; false outside the columns
  // and below the last row.
  bool SlotAt(int x, int y, uint16_t& column, uint32_t& minuteOfDay) const;

  static void RegisterActions(XtAppContext app);
  static CAgendaView* FromWidget(Widget w);

 private:
  static void ExposeEH(Widget w, XtPointer client, XEvent* event, Boolean* more);
  static void ClipResized(Widget clip, XtPointer client, XEvent* event, Boolean* more);
  static void MotionEH(Widget w, XtPointer client, XEvent* event, Boolean* more);
  // The drag's move from the press to (x, y): columns and minutes (whole
  // slots); false when (x, y) is outside the grid or, in a view of people,
  // in another column.
  bool DragDelta(int x, int y, int& columns, int& minutes) const;
  void EndDrag();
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
  // The minutes of a row the grid was last laid out with: the scroll bar
  // counts in them until the next rebuild.
  uint32_t m_laidOutRowMinutes = 0;
  // The last press: where and when.
  int m_clickX = 0, m_clickY = 0;
  Time m_clickTime = 0;
  bool m_clickPending = false;
  // The press that may become a drag: the entry under it (-1: none),
  // where it was, and whether the pointer has left it.
  int m_pressEntry = -1;
  int m_pressX = 0, m_pressY = 0;
  bool m_dragging = false;
  // The in-place editor makes a new entry at the selected slot.
  bool m_editingNew = false;
  // The events now open in editor windows, once per window.
  std::vector<VELAPI_xEvendId> m_edited;
  GC m_gc;
  XFontStruct* m_font;
  // The hour column's width and the clock and font it was measured for.
  mutable int m_hoursWidth = 0;
  mutable int m_hoursWidthClock = -1;
  mutable const XFontStruct* m_hoursWidthFont = nullptr;
  std::function<void()> m_redrawListener;
};

#endif
