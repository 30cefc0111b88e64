/*
 * Runs an agenda window: a date toolbar, a caption below it and, filling the rest, one
 * exchangeable frame showing a day, week or month. The constructor builds the toolbar and caption
 * once and ShowFrame puts in the frame; SetViewKind calls ShowFrame again with the date of the
 * frame it replaces. Steps and new dates go through Move to the frame, whose listeners write the
 * caption and the date control back. Entry commands leave through the agenda hooks, and commands
 * whose hook is empty are made insensitive. The frame pointer is null while frames are exchanged,
 * so methods that may run then test it first.
 */
#include "views/motif/CAgendaWindow.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include "app/CHelp.h"
#include "controls/CDateControl.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CApplicationBase.h"
#include "ui/CCaption.h"
#include "ui/KDR_ExceptMotif.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"
#include "ui/CPopupMenu.h"
#include "views/core/KDR_DataView.h"
#include "views/motif/AgendaPaste.h"
#include "views/motif/AgendaPopup.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CDayFrame.h"
#include "views/motif/CWeekFrame.h"
#include "views/motif/DateToolbar.h"

// The window hears the preference notices through a data view of its
// frame, created after the frame's own views, so the views have rebuilt
// when the caption is written again.
class CAgendaWindow::Notices : public KDR_DataView {
 public:
  // Bound to one frame, so ShowFrame makes a new one for each frame, and it is deleted before the
  // frame it was made on.
  Notices(KDR_DataFrame* frame, CAgendaWindow* window) : KDR_DataView(frame), m_window(window) {}
  void OnPreferencesChanged(const KDR_CalPrefsChanges&) override { m_window->UpdateCaption(); }
  void OnGenPrefsChanged(bool names, bool resources, bool shortDate, bool, bool) override {
    // The date control keeps the short-date form it was made with.
    if (shortDate && m_window->m_dateControl != nullptr) {
      const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
      m_window->m_dateControl->SetDateFormat(prefs->ShortDateOrder, prefs->DateSeperator[0],
                                             prefs->Century != 0);
    }
    m_window->UpdateCaption();
    // The title is formatted from the owner and the access mode and holds no date, so a change of
    // the date form alone leaves it as it is.
    if (names || resources) m_window->UpdateTitle();
  }
  void OnAfterReloadAll() override { m_window->UpdateCaption(); }

 private:
  // Not owned. The window deletes this object itself, so the pointer stays good for the object's
  // whole life.
  CAgendaWindow* m_window;
};

namespace {
// Help topics: "The_Calendar" and "The_Daily_and_Weekly_Agendas".
constexpr uint16_t kHelpTheCalendar = 10012;
constexpr uint16_t kHelpDailyAndWeekly = 10018;

// A static inside the function is made on first use, so the list exists however early a window is
// created. It holds plain pointers: the constructor adds the window and the destructor takes it
// out.
std::vector<CAgendaWindow*>& Windows() {
  static std::vector<CAgendaWindow*> windows;
  return windows;
}

// Null while there is no application object; the frames are handed the null as it is.
CColorTable* Colors() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  return app != nullptr ? app->GetColorTable() : nullptr;
}

BK_DATE Today() {
  BK_DATE date{};
  KDR_DateAndTime::GetToday(date);
  return date;
}

// The commands that wait for a hook (see CAgendaHooks.h).
bool HasHook(uint32_t command) {
  const CAgendaHooks& h = GetAgendaHooks();
  switch (command) {
    // These three share one hook, which is told the entry class as an argument.
    case CMD_NEWEVENT:
    case CMD_NEWNOTE:
    case CMD_NEWDAYEVENT:
      return static_cast<bool>(h.newEntry);
    case CMD_NEWTASK:
      return static_cast<bool>(h.newTask);
    case CMD_EDITSELECTION:
      return static_cast<bool>(h.openSelection);
    case CMD_DELETESELECTION:
      return static_cast<bool>(h.deleteSelection);
    case CMD_DUPLICATESELECTION:
      return static_cast<bool>(h.duplicateSelection);
    case CMD_RESCHEDULESELECTION:
      return static_cast<bool>(h.rescheduleSelection);
    case CMD_PRINTSELECTION:
      return static_cast<bool>(h.printSelection);
    case CMD_PRINT:
      return static_cast<bool>(h.print);
    case CMD_CHANGEGROUP:
      return static_cast<bool>(h.changeGroup);
    default:
      // A command that needs no hook counts as available, so a caller may ask about any command.
      return true;
  }
}

// SetCurrentObject goes through these after every change of the current object. A new selection
// command that depends on a hook belongs here and in HasHook.
const uint32_t kHookedSelectionCommands[] = {CMD_EDITSELECTION, CMD_DELETESELECTION,
                                             CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION,
                                             CMD_PRINTSELECTION};

// UpdateCommandStates makes these sensitive without a condition. The month view is left out
// because it depends on the month factory.
const uint32_t kNavigationCommands[] = {
    CMD_DATEBACK,        CMD_FORWARD,         CMD_FASTBACK,       CMD_FASTFORWARD,
    CMD_TODAY,           CMD_SELECTDATE,      CMD_RESTOREGRID,    CMD_TOGGLENAVIGATIONTOOLBAR,
    CMD_VIEWDAY,         CMD_VIEWWEEK};

// The caption's alignment as the resources give it (the caption component
// starts it at the beginning).
void ApplyCaptionAlignment(Widget caption) {
  unsigned char alignment = XmALIGNMENT_CENTER;
  // The base address given below is the variable itself, hence offset 0 and the size of one
  // unsigned char. XmRImmediate means that the default is the value and not a pointer to it, so
  // without a resource the caption is centred.
  XtResource resource = {const_cast<char*>(XmNalignment), const_cast<char*>(XmCAlignment),
                         const_cast<char*>(XmRAlignment), sizeof(unsigned char), 0,
                         const_cast<char*>(XmRImmediate),
                         reinterpret_cast<XtPointer>(XmALIGNMENT_CENTER)};
  // Asks as for a child of the caption's parent with the caption's own name and the class XmLabel,
  // so resource lines written for such a label apply.
  XtGetSubresources(XtParent(caption), &alignment, XtName(caption), "XmLabel", &resource, 1,
                    nullptr, 0);
  XtVaSetValues(caption, XmNalignment, alignment, nullptr);
}

}  // namespace

CAgendaWindow::CAgendaWindow(const char* name, uint32_t viewKind, const VELAPI_xItemId& owner,
                             uint32_t ownerKind, uint8_t iconic, bool show,
                             const WindowRect& rect, int16_t rowSpacing, int16_t firstMinute,
                             const char* profileKey)
    : CWindow(name != nullptr ? name : "CAgendaWindow"),
      KDR_AgendaWindow(rowSpacing, firstMinute),
      m_database(KDR_Database::GetDatabase()) {
  // An unknown kind becomes the day view, and the month without a factory becomes the week. This
  // comes before SetWindowKind so that the stored kind is one ShowFrame can be asked for.
  if (viewKind != KDR_VIEW_DAY && viewKind != KDR_VIEW_WEEK && viewKind != KDR_VIEW_MONTH)
    viewKind = KDR_VIEW_DAY;
  if (viewKind == KDR_VIEW_MONTH && !CAgendaFrame::GetMonthFactory()) viewKind = KDR_VIEW_WEEK;
  // An own copy, since the caller's string may go. It comes from strdup and is therefore released
  // with free in the destructor.
  if (profileKey != nullptr) m_profileKey = strdup(profileKey);
  SetWindowKind(viewKind);
  SetOwnerId(owner);
  // Any kind other than 2 gives access mode 1.
  SetAccessMode(ownerKind == 2 ? 2 : 1);
  // A rectangle of 0 by 0 that is not iconic means no geometry was given, and the window keeps its
  // default; one side other than 0 is enough to count.
  if (rect.width != 0 || rect.height != 0 || iconic) SetInitialGeometry(iconic, rect);
  Windows().push_back(this);
  create(m_parent);
  // The task and address-book items leave separators side by side.
  TidyMenuSeparators(this, GetMenuBar());
  // Added before Show, so that the first MapNotify is not missed. The scrolling that needs a
  // mapped window waits for it.
  XtAddEventHandler(m_shell, StructureNotifyMask, False, OnShellMapped, this);
  BuildContents();
  // The global key bindings on every widget of the window; each frame
  // gets them again when it is built (ShowFrame).
  CWindow::InstallTranslations(GetMainForm(), nullptr);
  ShowFrame(viewKind, Today());
  UpdateTitle();
  if (show) Show();
}

CAgendaWindow::~CAgendaWindow() {
  Windows().erase(std::remove(Windows().begin(), Windows().end(), this), Windows().end());
  // The current object may be the frame's main object, which is deleted below, so the window must
  // let go of it first.
  CWindow::ForgetCurrentObject(m_agendaFrame != nullptr ? m_agendaFrame->GetMainObject()
                                                        : nullptr);
  // The frame frees its views' drawing resources through their widgets:
  // before the window's widgets go, which then go in one piece; the date
  // control and the caption find theirs gone.
  delete m_notices;
  m_notices = nullptr;
  delete m_agendaFrame;
  m_agendaFrame = nullptr;
  DestroyWidgets();
  delete m_dateControl;
  m_dateControl = nullptr;
  delete m_caption;
  m_caption = nullptr;
  free(m_profileKey);
}

// Null for a widget outside any window and for a window whose agenda window is of another class.
CAgendaWindow* CAgendaWindow::FromWidget(Widget widget) {
  CWindow* window = CWindow::FromWidget(widget);
  if (window == nullptr) return nullptr;
  return dynamic_cast<CAgendaWindow*>(window->GetAgendaWindow());
}

// Without a frame the stored kind answers. ShowFrame stores the kind of the frame it built, so
// both agree once one is shown.
uint32_t CAgendaWindow::GetViewKind() const {
  return m_agendaFrame != nullptr ? m_agendaFrame->GetViewKind() : GetWindowKind();
}

// The order follows the attachments: the caption hangs below the toolbar, and ShowFrame later
// hangs the frame below the caption.
void CAgendaWindow::BuildContents() {
  Widget client = GetFrame();
  m_navigationBar = BuildDateToolbar(client, this, &m_dateControl);

  m_caption = new CCaption("agendaCaptionText");
  m_caption->create(client);
  ApplyCaptionAlignment(m_caption->baseWidget());
  XtVaSetValues(m_caption->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_navigationBar, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  m_caption->manage();
}

// Replaces the frame in a fixed order: the old one is let go and deleted, the new one is chosen,
// created, attached, managed, given its key bindings and listeners, and only then are caption and
// commands written from it.
void CAgendaWindow::ShowFrame(uint32_t kind, const BK_DATE& date) {
  CAgendaFrame* old = m_agendaFrame;
  if (old != nullptr) {
    old->SetShown(false);
    CWindow::ForgetCurrentObject(old->GetMainObject());
  }
  delete m_notices;
  m_notices = nullptr;
  // Cleared before the delete, so that a call arriving while the old frame goes down finds no
  // frame instead of a dying one.
  m_agendaFrame = nullptr;
  delete old;

  KDR_SharedData* cache = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  const uint32_t access = GetAccessMode();
  CAgendaFrame* frame = nullptr;
  // The tests look at the kind asked for, not at what failed. If the factory returns null for the
  // month, the week test does not match and the day frame is built.
  if (kind == KDR_VIEW_MONTH && CAgendaFrame::GetMonthFactory())
    frame = CAgendaFrame::GetMonthFactory()(m_database, GetOwnerId(), access, date);
  if (frame == nullptr && kind == KDR_VIEW_WEEK)
    frame = new CWeekFrame(m_database, GetOwnerId(), access, date, cache, Colors());
  if (frame == nullptr) frame = new CDayFrame(m_database, GetOwnerId(), access, date, cache, Colors());
  m_agendaFrame = frame;
  // Stores what was really built, which differs from the kind asked for when the choice above fell
  // through to the day.
  SetWindowKind(frame->GetViewKind());
  frame->Create(GetFrame(), this);
  XtVaSetValues(frame->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_caption->baseWidget(), XmNleftAttachment, XmATTACH_FORM,
                XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                nullptr);
  // Managed once placed: its panes are laid out at the room they get.
  XtManageChild(frame->GetWidget());
  frame->SetShown(true);
  // After the views' own tables, so that the global bindings win on the
  // grid's catch-all key action.
  CWindow::InstallTranslations(frame->GetWidget(), nullptr);
  // Set after the frame is created, so the first caption is not written by the listener but by the
  // UpdateCaption call at the end.
  frame->SetDateListener([this] { UpdateCaption(); });
  frame->SetZoneListener([this] {
    UpdateCaption();
    UpdateTitle();
  });
  m_notices = new Notices(frame, this);
  if (CAgendaView* view = frame->GetAgendaView()) {
    // The row spacing belongs to the window and not to the view, so it survives a change of frame.
    view->SetRowHeight(GetRowSpacing());
    // Before the window is mapped this is left to OnShellMapped, which scrolls and sets the focus
    // once.
    if (m_mapped) {
      ApplyFirstMinute();
      XmProcessTraversal(view->GetCanvas(), XmTRAVERSE_CURRENT);
    }
  }
  UpdateCaption();
  UpdateCommandStates();
  // The new frame starts without a current object. SetViewKind and Show set its main object
  // afterwards.
  SetCurrentObject(nullptr);
}

void CAgendaWindow::UpdateCaption() {
  if (m_agendaFrame == nullptr) return;
  KDR_String text;
  FormatCaption(*m_agendaFrame, text);
  m_caption->SetText(text);
  // Setting the control's date can come back as a date message. The flag, also handed to
  // FollowDateControl, marks the date as set by the window and not by the user, and it keeps a
  // nested call from setting the control again.
  if (!m_settingDate) {
    m_settingDate = true;
    m_dateControl->SetDate(m_agendaFrame->GetCurrentDate());
    m_settingDate = false;
  }
}

void CAgendaWindow::UpdateTitle() {
  KDR_String title;
  FormatTitle(m_database, GetOwnerId(), GetAccessMode(), title);
  SetTitle(title);
}

void CAgendaWindow::UpdateCommandStates() {
  for (uint32_t c : kNavigationCommands) SetCommandSensitiveInWindow(this, c, true);
  SetCommandSensitiveInWindow(this, CMD_VIEWMONTH,
                              static_cast<bool>(CAgendaFrame::GetMonthFactory()));
  // A frame without a time grid has no rows to space, so both spacing commands go off with it.
  const bool grid = m_agendaFrame != nullptr && m_agendaFrame->GetAgendaView() != nullptr;
  SetCommandSensitiveInWindow(this, CMD_INCREASESPACING, grid && CanIncreaseSpacing());
  SetCommandSensitiveInWindow(this, CMD_DECREASESPACING, grid && CanDecreaseSpacing());
  const uint32_t kind = GetViewKind();
  SetCommandToggleInWindow(this, CMD_VIEWDAY, kind == KDR_VIEW_DAY);
  SetCommandToggleInWindow(this, CMD_VIEWWEEK, kind == KDR_VIEW_WEEK);
  SetCommandToggleInWindow(this, CMD_VIEWMONTH, kind == KDR_VIEW_MONTH);
  // New entries need both a person signed on and a hook; either one missing makes the command
  // insensitive.
  const bool person = m_database != nullptr && m_database->IsSignedOnAsPerson();
  for (uint32_t c : {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK})
    SetCommandSensitiveInWindow(this, c, person && HasHook(c));
  // Only switched off here. With a hook present their state is left as it was set elsewhere.
  for (uint32_t c : {CMD_PRINT, CMD_CHANGEGROUP})
    if (!HasHook(c)) SetCommandSensitiveInWindow(this, c, false);
}

void CAgendaWindow::SetCurrentObject(CAgendaObjectBase* object) {
  // The base class goes first, since the loop only switches off: run the other way round, the base
  // class could make a command without a hook sensitive again.
  CWindow::SetCurrentObject(object);
  for (uint32_t c : kHookedSelectionCommands)
    if (!HasHook(c)) SetCommandSensitiveInWindow(this, c, false);
}

void CAgendaWindow::PopupMenu(XEvent* event) {
  if (m_agendaFrame == nullptr) return;
  // A task selected in the day's task list: the task items.
  if (m_popupSource == kPopupSourceTaskList &&
      PopupTaskListMenu(this, event, GetViewKind(), m_agendaFrame->GetUserId()))
    return;
  // The menu for entries needs the click to come from the time grid. In the month view, or from
  // another source, the menu for entry lists is used.
  const bool grid = m_popupSource == kPopupSourceAgendaView && GetViewKind() != KDR_VIEW_MONTH;
  PopupAgendaMenu(this, event, GetViewKind(), grid ? kPopupKindEntries : kPopupKindEntryLists);
}

void CAgendaWindow::HelpOverview() {
  ShowHelpForWidget(GetMainForm(), GetViewKind() == KDR_VIEW_MONTH ? kHelpTheCalendar
                                                                   : kHelpDailyAndWeekly);
}

void CAgendaWindow::Show() {
  CWindow::Show();
  // ShowFrame left the current object empty, so a window shown for the first time gets the frame's
  // main object here.
  if (m_agendaFrame != nullptr) SetCurrentObject(m_agendaFrame->GetMainObject());
  // Paste follows what the clipboard holds now.
  UpdateTextCommands();
}

void CAgendaWindow::OnShellMapped(Widget, XtPointer client, XEvent* event, Boolean*) {
  CAgendaWindow* self = static_cast<CAgendaWindow*>(client);
  // The event mask also delivers moves, resizes and unmapping, so the type is tested. Once
  // m_mapped is set, a later map, as after an icon, leaves the scroll position alone.
  if (event->type != MapNotify || self->m_mapped) return;
  self->m_mapped = true;
  self->ApplyFirstMinute();
  CAgendaView* view =
      self->m_agendaFrame != nullptr ? self->m_agendaFrame->GetAgendaView() : nullptr;
  // An entry shown in the agenda from elsewhere (the in-tray's Find, an
  // address book's date) before the window came up stays in sight.
  const int selected = view != nullptr ? view->GetGrid().GetSelected() : -1;
  // Runs after ApplyFirstMinute so that the selection wins over the saved minute. The index is
  // negative without a selection. The remainder takes whole days off the start: 4890 is three days
  // of 1440 and 570 minutes, so the grid scrolls to 570, which is 9:30.
  if (selected >= 0)
    view->ScrollToMinute(
        static_cast<int>(view->GetGrid().GetEntries()[static_cast<size_t>(selected)].start % 1440));
  // The keys go to the grid, not to the date toolbar's field.
  if (view != nullptr) XmProcessTraversal(view->GetCanvas(), XmTRAVERSE_CURRENT);
}

// The grid opens on the saved minute, else on the day's start.
void CAgendaWindow::ApplyFirstMinute() {
  CAgendaView* view = m_agendaFrame != nullptr ? m_agendaFrame->GetAgendaView() : nullptr;
  if (view == nullptr) return;
  // Works off the pending expose events before the grid is scrolled.
  XmUpdateDisplay(view->GetWidget());
  // A negative value means that no minute was saved; 0 is a valid one and opens the grid at
  // midnight.
  int minute = GetSavedFirstMinute();
  if (minute < 0) minute = static_cast<int>(view->GetGrid().GetOpeningHours().start);
  view->ScrollToMinute(minute);
}

void CAgendaWindow::GetViewState(int16_t* first, int16_t* second) {
  *first = static_cast<int16_t>(GetRowSpacing());
  // Without a grid the second value is -1, which ApplyFirstMinute takes as nothing saved if it is
  // given back.
  CAgendaView* view = m_agendaFrame != nullptr ? m_agendaFrame->GetAgendaView() : nullptr;
  *second = view != nullptr ? static_cast<int16_t>(view->GetFirstVisibleMinute()) : -1;
}

void CAgendaWindow::ApplyRowSpacing(int spacing) {
  if (m_agendaFrame != nullptr)
    if (CAgendaView* view = m_agendaFrame->GetAgendaView()) view->SetRowHeight(spacing);
  // The new spacing may have reached or left a limit, which decides whether the increase and
  // decrease commands are sensitive.
  UpdateCommandStates();
}

// A move whose views cannot be built for the new dates (the data layer
// fails on them) goes back to the date shown before and reports the
// failure; the window stays usable.
bool CAgendaWindow::Move(const std::function<bool()>& move) {
  // False stands for no frame, for a move that threw and for a move that itself answered false;
  // only the throw is reported to the user.
  if (m_agendaFrame == nullptr) return false;
  // Taken before the move, since the frame may already hold the new date when the failure is
  // thrown.
  const BK_DATE before = m_agendaFrame->GetCurrentDate();
  try {
    return move();
  } catch (int kind) {
    // Going back rebuilds views too and can fail in the same way. That second failure is dropped,
    // so the one reported is the one that stopped the move.
    try {
      m_agendaFrame->GoToDate(before);
    } catch (int) {
    }
    ReportException(0, 0, kind);
    return false;
  }
}

bool CAgendaWindow::Step(bool forward, bool large) {
  return Move([&] { return m_agendaFrame->Step(forward, large); });
}

bool CAgendaWindow::GoToToday() { return GoToDate(Today()); }

bool CAgendaWindow::GoToDate(const BK_DATE& date) {
  if (m_agendaFrame == nullptr) return false;
  // The day already shown counts as reached and saves a rebuild. It also ends the round when the
  // date control reports a date that the window has just given it.
  if (KDR_DateAndTime::IsSameDay(date, m_agendaFrame->GetCurrentDate())) return true;
  return Move([&] { return m_agendaFrame->GoToDate(date); });
}

void CAgendaWindow::SelectDate() {
  // The picker belongs to the date control in the toolbar, so a hidden toolbar is brought up
  // first.
  if (!IsNavigationToolbarShown()) ToggleNavigationToolbar();
  m_dateControl->OpenPicker();
}

void CAgendaWindow::RestoreGrid() {
  RestoreSpacing();
  // With the saved minute forgotten, a frame built later opens on the day's start as well, not
  // just the grid scrolled here.
  ForgetFirstMinute();
  CAgendaView* view = m_agendaFrame != nullptr ? m_agendaFrame->GetAgendaView() : nullptr;
  if (view != nullptr) view->ScrollToMinute(static_cast<int>(view->GetGrid().GetOpeningHours().start));
}

void CAgendaWindow::SetViewKind(uint32_t kind) {
  // Unlike the constructor, which puts another kind in its place, this ignores a kind that cannot
  // be shown and keeps the present frame.
  if (kind != KDR_VIEW_DAY && kind != KDR_VIEW_WEEK && kind != KDR_VIEW_MONTH) return;
  if (kind == KDR_VIEW_MONTH && !CAgendaFrame::GetMonthFactory()) return;
  if (m_agendaFrame == nullptr || kind == GetViewKind()) return;
  // Kept in a local variable because ShowFrame deletes the old frame before it reads the date.
  BK_DATE date = m_agendaFrame->GetCurrentDate();
  ShowFrame(kind, date);
  if (CApplicationBase* app = CApplicationBase::GetApplication()) app->WindowTitleChanged(this);
  // Before the window is realized this is left to Show.
  if (XtIsRealized(m_shell)) SetCurrentObject(m_agendaFrame->GetMainObject());
}

bool CAgendaWindow::IsNavigationToolbarShown() const {
  return m_navigationBar != nullptr && XtIsManaged(m_navigationBar);
}

void CAgendaWindow::ToggleNavigationToolbar() {
  ToggleDateToolbar(this, m_navigationBar, m_caption->baseWidget());
}

// Proposes start and length for a new entry, both in minutes, with the start counted on the same
// scale as the midnight of the shown date.
void CAgendaWindow::GetNewEntryTime(uint16_t entryClass, uint32_t& localStart,
                                    uint32_t& duration) {
  BK_DATE date = m_agendaFrame != nullptr ? m_agendaFrame->GetCurrentDate() : Today();
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(date, midnight);
  // Anything but a meeting covers the whole shown day: from midnight for 1440 minutes, whatever
  // slot is selected.
  if (entryClass != kEntryMeeting) {
    localStart = midnight;
    duration = 1440;
    return;
  }
  CAgendaView* view = m_agendaFrame != nullptr ? m_agendaFrame->GetAgendaView() : nullptr;
  uint32_t minute = 0;
  if (view != nullptr) {
    // Set before the slot is asked for, because the return below leaves with it. A meeting is one
    // row long, so 30-minute rows propose 30 minutes.
    duration = view->GetGrid().GetRowMinutes();
    // The selected free slot, on whichever day it lies.
    if (view->GetSelectedSlotStart(localStart)) return;
    minute = view->GetGrid().GetOpeningHours().start;
  } else {
    // Without a grid there are no rows or slots, so half an hour at the preferences' day start is
    // proposed.
    duration = 30;
    minute = KDR_CalPrefsDlog::GetCalPrefs()->DayStart;
  }
  // The remainder keeps the start on the shown day: 480 stays 480 and gives 8:00, while 1440
  // becomes 0 and gives midnight of the same day, not of the next.
  localStart = midnight + minute % 1440;
}

void CAgendaWindow::NewEntry(uint16_t entryClass) {
  uint32_t start = 0, duration = 0;
  GetNewEntryTime(entryClass, start, duration);
  NewEntryAt(entryClass, start, duration);
}

void CAgendaWindow::NewEntryAt(uint16_t entryClass, uint32_t localStart, uint32_t duration) {
  const CAgendaHooks& hooks = GetAgendaHooks();
  // An empty std::function throws when called, so without a hook the command ends here and nothing
  // is made.
  if (hooks.newEntry) hooks.newEntry(this, entryClass, localStart, duration);
}

void CAgendaWindow::Print() {
  const CAgendaHooks& h = GetAgendaHooks();
  if (h.print) h.print(this);
}

bool CAgendaWindow::CanPaste() { return m_agendaFrame != nullptr && CanPasteEntries(); }

void CAgendaWindow::Paste() {
  // A text field with the focus takes the paste as text; entries are pasted into the agenda only
  // when no such field has it.
  if (GetFocusTextWidget() != nullptr) {
    CWindow::Paste();
    return;
  }
  if (CanPaste()) PasteEntries(this, m_database, {GetOwnerId()});
}

void CAgendaWindow::Copy() {
  CWindow::Copy();
  // The copy may have changed what the clipboard holds, and the state of the Paste command follows
  // that.
  UpdateTextCommands();
}

void CAgendaWindow::Cut() {
  CWindow::Cut();
  UpdateTextCommands();
}

// Another window or program may have changed the clipboard while this window was inactive.
void CAgendaWindow::Activate() { UpdateTextCommands(); }

void CAgendaWindow::NewTask() {
  const CAgendaHooks& hooks = GetAgendaHooks();
  if (!hooks.newTask || m_agendaFrame == nullptr) return;
  const BK_DATE date = m_agendaFrame->GetCurrentDate();
  // A shown date outside the supported range makes no task and gives no message.
  if (KDR_DateAndTime::IsDateInRange(date)) hooks.newTask(this, date);
}

void CAgendaWindow::SetFocusArea(int area) {
  if (area == m_focusArea) return;
  SetCurrentObject(GetCurrentObject());
  m_focusArea = area;
}

void CAgendaWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  // The parameter is the sender's address. The cast to CDateControl comes before the one to a
  // number, because the address of that part may differ from the address of the object as a whole.
  if (m_dateControl != nullptr &&
      param == reinterpret_cast<uintptr_t>(static_cast<CDateControl*>(m_dateControl))) {
    // Other messages of the date control end here too and do not reach the base class.
    if (message == kMsgDateChanged)
      FollowDateControl(
          m_dateControl, m_settingDate, [this](const BK_DATE& d) { return GoToDate(d); },
          [this] { return m_agendaFrame->GetCurrentDate(); });
    return;
  }
  CWindow::ListenToMessage(message, param);
}

// The live list and not a copy: creating or deleting a window changes it, so a caller that closes
// windows while walking through it should copy it first.
const std::vector<CAgendaWindow*>& CAgendaWindow::GetAgendaWindows() { return Windows(); }
