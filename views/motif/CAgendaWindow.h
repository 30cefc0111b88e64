// CAgendaWindow: the agenda window of the day, week and month views (the
// month frame comes from CAgendaFrame's month factory). Widget tree below
// the window base's client area "frame":
//   "navigationToolbar" XmForm: the date toolbar with the date control
//                       "date_goto" (SelectDate opens its month picker;
//                       a date chosen there is gone to)
//   "agendaCaptionText" the caption (CCaption): the dates of the frame
//   the frame's widget  ("CDayFrame", "CWeekFrame", the month frame's)
// The window title is the owner's display name and the zone suffix.
//
// The two saved state values of the window record are the time grid's row
// spacing and the first minute of the day at its top (KDR_AgendaWindow);
// GetViewState gives them back for the record.
//
// Commands: the command layer reaches the window through the hooks that
// InstallAgendaWindowHooks (AgendaWindowHooks.h) fills. The window keeps
// its navigation commands sensitive; the commands of later subsystems
// stay insensitive while their hook is empty (CAgendaHooks.h).
//
// No result codes: Step and GoToDate answer false, with nothing changed,
// for a date outside the range the data layer loads, and when the data
// layer fails on the new dates (the failure is reported, the window goes
// back to the date it showed); a failure to read the owner's record
// (title) passes out as the data layer throws it.
#ifndef QV_VIEWS_MOTIF_CAGENDAWINDOW_H
#define QV_VIEWS_MOTIF_CAGENDAWINDOW_H

#include <functional>
#include <vector>

#include "lib/base/bk_date.h"
#include "ui/CListener.h"
#include "ui/CWindow.h"
#include "views/agenda/KDR_AgendaWindow.h"

class CAgendaFrame;
class CCaption;
class CDateControl;
class KDR_Database;

class CAgendaWindow : public CWindow, public KDR_AgendaWindow {
 public:
  // name: "CAgendaWindow"; viewKind 3 day, 4 week, 5 month (a month
  // without the month factory opens as a week); ownerKind 1 an own or
  // another user's agenda, 2 an agenda worked on as designate; show:
  // shown at once; rect: a width and height of 0 mean none saved; the two
  // state values (-1 when none); profileKey: the saved entry it is
  // restored from, or null. The frame shows today.
  CAgendaWindow(const char* name, uint32_t viewKind, const VELAPI_xItemId& owner,
                uint32_t ownerKind, uint8_t iconic, bool show, const WindowRect& rect,
                int16_t rowSpacing, int16_t firstMinute, const char* profileKey);
  ~CAgendaWindow() override;

  static CAgendaWindow* FromWidget(Widget widget);
  // 3 day, 4 week, 5 month.
  uint32_t GetViewKind() const;
  CAgendaFrame* GetAgendaFrame() const { return m_agendaFrame; }
  CCaption* GetCaption() const { return m_caption; }
  CDateControl* GetDateControl() const { return m_dateControl; }
  Widget GetNavigationToolbar() const { return m_navigationBar; }
  const char* GetProfileKey() const { return m_profileKey; }

  // Navigation.
  bool Step(bool forward, bool large);
  bool GoToToday();
  bool GoToDate(const BK_DATE& date);
  void SelectDate();
  // The grid's spacing and scroll position back to the defaults.
  void RestoreGrid();
  void SetViewKind(uint32_t kind);
  void ToggleNavigationToolbar();
  bool IsNavigationToolbarShown() const;
  // NEWEVENT (0), NEWNOTE (3), NEWDAYEVENT (4): the new-entry hook on the
  // current date. A meeting starts at the slot last clicked in the time
  // grid's column of that date, else at the hours the grid opens on (the
  // agenda's day start without a grid), for one slot; day events and
  // notes at midnight for the whole day.
  void NewEntry(uint16_t entryClass);
  // The new-entry hook at a local agenda minute for a duration.
  void NewEntryAt(uint16_t entryClass, uint32_t localStart, uint32_t duration);
  // Where NewEntry starts an entry of the class and for how long: a
  // meeting at the time grid's selected free slot, else on the current
  // date at the hours the grid opens on, a slot long; a note or day event
  // on the whole current date.
  void GetNewEntryTime(uint16_t entryClass, uint32_t& localStart, uint32_t& duration);
  // The window shows one frame, its own.
  bool IsOwnFrameShown() const { return true; }
  // The area of the window that holds the focus (the note view passes 3);
  // a change first runs the selection handling again, which sets the
  // selection commands' sensitivity.
  void SetFocusArea(int area);
  int GetFocusArea() const { return m_focusArea; }

  // The caption and the title again (dates, preferences, names).
  void UpdateCaption();
  void UpdateTitle();

  // CWindow.
  CWindow* GetAgendaWindow() override { return this; }
  // The new-task hook with the current date, when that date lies between
  // February 1991 and November 2037; else nothing.
  void NewTask() override;
  // PRINT: the print hook, which stays insensitive while the hook is empty.
  void Print() override;
  // PASTE is offered while the clipboard holds calendar text; with no text
  // field focused, Paste imports it into the owner's agenda.
  bool CanPaste() override;
  void Paste() override;
  // Copy and Cut change what the clipboard holds, and activation may find
  // another program's copy there: Paste's state is read again.
  void Copy() override;
  void Cut() override;
  void Activate() override;
  void Show() override;
  // Help on the agenda shown: the daily and weekly agendas' topic for the
  // day and week views, the calendar's for the month view.
  void HelpOverview() override;
  void GetViewState(int16_t* first, int16_t* second) override;
  void SetCurrentObject(CAgendaObjectBase* object) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // Button 3: the view that asked (the time grid, a note list or month
  // cell, or the day's task list), then the context menu for the selection
  // the press left (AgendaPopup.h): the time grids' items, the task items
  // for tasks selected in the task list, else the entry lists' items.
  void SetPopupSource(PopupSource source) override { m_popupSource = source; }
  void PopupMenu(XEvent* event) override;

  // The agenda windows now open, oldest first.
  static const std::vector<CAgendaWindow*>& GetAgendaWindows();

 protected:
  void ApplyRowSpacing(int spacing) override;

 private:
  class Notices;
  void BuildContents();
  void ShowFrame(uint32_t kind, const BK_DATE& date);
  void UpdateCommandStates();
  void ApplyFirstMinute();
  bool Move(const std::function<bool()>& move);
  static void OnShellMapped(Widget, XtPointer client, XEvent* event, Boolean*);

  KDR_Database* m_database;
  CAgendaFrame* m_agendaFrame = nullptr;
  Notices* m_notices = nullptr;
  CCaption* m_caption = nullptr;
  CDateControl* m_dateControl = nullptr;
  Widget m_navigationBar = nullptr;
  char* m_profileKey = nullptr;
  bool m_mapped = false;
  bool m_settingDate = false;
  int m_focusArea = 0;
  PopupSource m_popupSource = kPopupSourceAgendaView;
};

#endif
