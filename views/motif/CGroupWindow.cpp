/*
 * Shows the agendas of a group's members side by side for one date, under a date toolbar, a
 * caption and a row of member names. Navigation goes to the frame, whose date change rebuilds the
 * views and then rewrites the caption and the date control. A date picked in the control comes
 * back through ListenToMessage, with m_settingDate shared between the two directions. The name
 * labels are separate widgets, so they must be placed again whenever the columns may have changed.
 * The grid is built on the frame and therefore has to be deleted before it.
 */
#include "views/motif/CGroupWindow.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include "app/CHelp.h"
#include "controls/CDateControl.h"
#include "controls/ControlMessages.h"
#include "foundation/KDR_DateAndTime.h"
#include "ui/CApplicationBase.h"
#include "ui/CCaption.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"
#include "views/motif/CAgendaHooks.h"
#include "views/agenda/KDR_AgendaWindow.h"
#include "ui/CPopupMenu.h"
#include "views/motif/AgendaPaste.h"
#include "views/motif/AgendaPopup.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/DateToolbar.h"

namespace {
// Help topic "The_Calendar".
constexpr uint16_t kHelpTheCalendar = 10012;

// One hook serves all group windows. The local static is built on first use, so the hook can be
// set before any window exists and whatever the order of static initialization.
CGroupWindow::ChangeGroupHook& HookRef() {
  static CGroupWindow::ChangeGroupHook hook;
  return hook;
}
}  // namespace

// The group frame of the window: a date change rewrites the caption.
class CGroupWindow::Frame : public KDR_GroupFrame {
 public:
  Frame(CGroupWindow* window, KDR_Database* database, const KDR_ItemMap& members,
        const VELAPI_xItemId& owner, uint32_t mode, const BK_DATE& date)
      : KDR_GroupFrame(database, members, owner, mode, date), m_window(window) {}
  // The loop runs over its own copy of the view list, so a rebuild cannot upset it. UpdateCaption
  // uses the window's m_frame and m_caption without testing them, so the date may change only once
  // both are set.
  void OnCurrentDateChanged() override {
    std::vector<KDR_DataView*> views = GetViews();
    for (KDR_DataView* view : views) view->Rebuild();
    m_window->UpdateCaption();
  }

 private:
  CGroupWindow* m_window;
};

CGroupWindow::CGroupWindow(const char* name, const KDR_ItemMap& members,
                           const VELAPI_xItemId& owner, uint32_t ownerKind, uint8_t iconic,
                           bool show, const WindowRect& rect, CColorTable* colors)
    : CWindow(name != nullptr ? name : "CAgendaWindow"), m_database(KDR_Database::GetDatabase()) {
  SetWindowKind(KDR_VIEW_GROUP);
  SetOwnerId(owner);
  // Only 2 is passed on as designate access; any other kind becomes 1.
  SetAccessMode(ownerKind == 2 ? 2 : 1);
  // A rectangle with a position but no size is ignored unless the window opens iconic.
  if (rect.width != 0 || rect.height != 0 || iconic) SetInitialGeometry(iconic, rect);
  create(m_parent);
  // The task and address-book items leave separators side by side.
  TidyMenuSeparators(this, GetMenuBar());
  // Without an application object the table stays null and is handed to the grid like that.
  if (colors == nullptr && CApplicationBase::GetApplication() != nullptr)
    colors = CApplicationBase::GetApplication()->GetColorTable();
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  m_frame = new Frame(this, m_database, members, owner, GetAccessMode(), today);

  Widget client = GetFrame();
  // The date tool bar, as in the agenda windows.
  m_navigationBar = BuildDateToolbar(client, this, &m_dateControl);
  m_caption = new CCaption("agendaCaptionText");
  m_caption->create(client);
  XtVaSetValues(m_caption->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_navigationBar, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  m_caption->manage();
  // The form is left unmanaged until its names and grid are in place, so its layout is worked out
  // once for all of them.
  m_form = XtVaCreateWidget("CGroupFrame", xmFormWidgetClass, client, XmNtopAttachment,
                            XmATTACH_WIDGET, XmNtopWidget, m_caption->baseWidget(),
                            XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                            XmNbottomAttachment, XmATTACH_FORM, nullptr);
  m_namesForm = XtVaCreateWidget("memberNames", xmFormWidgetClass, m_form, XmNtopAttachment,
                                 XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                 XmNrightAttachment, XmATTACH_FORM, nullptr);
  BuildMemberNames();
  XtManageChild(m_namesForm);
  m_view = new CAgendaView(m_form, "CGroupView", m_frame, m_database->GetSharedData(), colors);
  m_view->SetWindow(this);
  XtVaSetValues(m_view->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_namesForm, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  // A new canvas size can shift the column edges, and the labels do not move with them by
  // themselves.
  XtAddEventHandler(m_view->GetCanvas(), StructureNotifyMask, False, ViewResized, this);
  XtAddEventHandler(m_shell, StructureNotifyMask, False, OnShellMapped, this);
  XtManageChild(m_form);
  // The global key bindings on every widget of the window, after the
  // grid's own table.
  CWindow::InstallTranslations(GetMainForm(), nullptr);
  m_frame->Open();
  UpdateCaption();
  UpdateTitle();
  if (show) Show();
  if (!GetAgendaHooks().print) SetCommandSensitiveInWindow(this, CMD_PRINT, false);
  // The state is taken from the hook as it is now; setting the hook later does not by itself
  // change a window that is already built.
  SetCommandSensitiveInWindow(this, CMD_CHANGEGROUP, static_cast<bool>(HookRef()));
  // New entries and tasks are made in an agenda or task window: the group
  // view has no agenda of its own to put them in. It shows one day: the
  // view kinds are the agenda windows'.
  for (uint32_t c : {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, CMD_VIEWDAY,
                     CMD_VIEWWEEK, CMD_VIEWMONTH})
    SetCommandSensitiveInWindow(this, c, false);
  UpdateSpacingCommands();
}

// A step that would leave the allowed range is refused whole, not cut to the limit, and the
// spacing stays as it was. A negative step makes the rows closer.
bool CGroupWindow::ChangeSpacing(int step) {
  if (m_view == nullptr) return false;
  const int spacing = m_view->GetRowHeight() + step;
  if (spacing < KDR_ROW_SPACING_MIN || spacing > KDR_ROW_SPACING_MAX) return false;
  m_view->SetRowHeight(spacing);
  UpdateSpacingCommands();
  return true;
}

// Tests one KDR_ROW_SPACING_STEP up and down, so the commands agree with ChangeSpacing only when
// it is called with that step or its negative. Without a grid both are insensitive.
void CGroupWindow::UpdateSpacingCommands() {
  const int spacing = m_view != nullptr ? m_view->GetRowHeight() : 0;
  SetCommandSensitiveInWindow(this, CMD_INCREASESPACING,
                              m_view != nullptr && spacing + KDR_ROW_SPACING_STEP <= KDR_ROW_SPACING_MAX);
  SetCommandSensitiveInWindow(this, CMD_DECREASESPACING,
                              m_view != nullptr && spacing - KDR_ROW_SPACING_STEP >= KDR_ROW_SPACING_MIN);
}

CGroupWindow::~CGroupWindow() {
  // Done while the grid still exists, so that no current selection is left pointing to it.
  CWindow::ForgetCurrentObject(m_view);
  // The view frees its drawing resources through its widgets: before the
  // window's widgets go, which then go in one piece; the caption finds its
  // own gone.
  delete m_view;
  // PlaceMemberNames and OnShellMapped test this pointer, so an event that reaches them during the
  // rest of the teardown does nothing.
  m_view = nullptr;
  // The frame goes after the grid, which was given a pointer to it.
  delete m_frame;
  m_frame = nullptr;
  DestroyWidgets();
  delete m_dateControl;
  m_dateControl = nullptr;
  delete m_caption;
  m_caption = nullptr;
}

KDR_GroupFrame* CGroupWindow::GetGroupFrame() const { return m_frame; }

// Null comes back for a widget without a window and also for one in another kind of window, where
// the cast fails.
CGroupWindow* CGroupWindow::FromWidget(Widget widget) {
  CWindow* window = CWindow::FromWidget(widget);
  if (window == nullptr) return nullptr;
  return dynamic_cast<CGroupWindow*>(window->GetAgendaWindow());
}

void CGroupWindow::ToggleNavigationToolbar() {
  // The caption is passed along because its top edge is attached to the toolbar.
  ToggleDateToolbar(this, m_navigationBar, m_caption->baseWidget());
}

bool CGroupWindow::IsNavigationToolbarShown() const {
  return m_navigationBar != nullptr && XtIsManaged(m_navigationBar);
}

void CGroupWindow::Show() {
  CWindow::Show();
  // The labels have no column positions when they are built, so they get them here, also when the
  // constructor shows the window.
  PlaceMemberNames();
  // The group's grid holds the window's selection: the selection commands
  // follow it, not the selection of another window.
  if (m_view != nullptr) SetCurrentObject(m_view);
  UpdateTextCommands();
}

bool CGroupWindow::CanPaste() { return m_frame != nullptr && CanPasteEntries(); }

// A focused text field takes the paste as plain text. Otherwise the entries go to the owners of
// the columns, not just to the window's owner. The clipboard is checked again because its content
// may have changed since the command was made sensitive.
void CGroupWindow::Paste() {
  if (GetFocusTextWidget() != nullptr) {
    CWindow::Paste();
    return;
  }
  if (CanPaste()) PasteEntries(this, m_database, GetGroupFrame()->GetColumnOwners());
}

// Whether Paste is offered depends on what the clipboard holds, so the text commands are refreshed
// after the copy, and likewise after a cut.
void CGroupWindow::Copy() {
  CWindow::Copy();
  UpdateTextCommands();
}

void CGroupWindow::Cut() {
  CWindow::Cut();
  UpdateTextCommands();
}

// Another program may have filled the clipboard while this window was inactive.
void CGroupWindow::Activate() { UpdateTextCommands(); }

// Can be run again for a new group: the old labels are destroyed first. The new ones all start at
// the form's left edge, on top of each other, until PlaceMemberNames spreads them.
void CGroupWindow::BuildMemberNames() {
  for (Widget w : m_names) XtDestroyWidget(w);
  m_names.clear();
  for (const std::string& name : m_frame->GetMemberNames()) {
    XmString s = XmStringCreateLocalized(const_cast<char*>(name.c_str()));
    Widget label = XtVaCreateManagedWidget("memberName", xmLabelWidgetClass, m_namesForm,
                                           XmNlabelString, s, XmNleftAttachment, XmATTACH_FORM,
                                           XmNtopAttachment, XmATTACH_FORM,
                                           XmNrecomputeSize, False, nullptr);
    // The label keeps its own copy of the string, so this one can be freed at once.
    XmStringFree(s);
    m_names.push_back(label);
  }
}

// Pairs labels and columns by index and stops at the shorter list; a label without a column keeps
// its old place.
void CGroupWindow::PlaceMemberNames() {
  if (m_view == nullptr) return;
  const std::vector<KDR_Column>& columns = m_frame->GetColumns();
  // Both edges pinned to the form's left side: the label spans its column.
  for (size_t i = 0; i < m_names.size() && i < columns.size(); ++i) {
    const int start = static_cast<int>(columns[i].GetStart());
    const int end = start + std::max<int>(columns[i].GetWidth(), 1);
    // Right offsets count inwards, to the left, so a negative one moves the edge right of the
    // form's left side. A column at 50 with width 120 gets a left offset of 50 and a right offset
    // of -170, and its label runs from 50 to 170. The minimum width of 1 keeps the two edges
    // apart.
    XtVaSetValues(m_names[i], XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, start,
                  XmNrightAttachment, XmATTACH_OPPOSITE_FORM, XmNrightOffset, -end, nullptr);
  }
}

void CGroupWindow::ViewResized(Widget, XtPointer client, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) static_cast<CGroupWindow*>(client)->PlaceMemberNames();
}

// The caption and the date control are not touched here; they follow when the frame reports its
// new date through OnCurrentDateChanged.
bool CGroupWindow::Step(bool forward, bool large) { return m_frame->Step(forward, large); }

bool CGroupWindow::GoToToday() {
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  return m_frame->GoToDate(today);
}

bool CGroupWindow::GoToDate(const BK_DATE& date) { return m_frame->GoToDate(date); }

// The hook fills the new member list; when it answers false the group stays as it is. The frame
// must have the members before the labels are built from its names, and the labels are placed last
// because that needs both the new labels and the columns after the rebuild.
void CGroupWindow::ChangeGroup() {
  if (!HookRef()) return;
  KDR_ItemMap members;
  if (!HookRef()(this, members)) return;
  m_frame->SetMembers(members);
  BuildMemberNames();
  m_view->Rebuild();
  PlaceMemberNames();
}

void CGroupWindow::SetChangeGroupHook(ChangeGroupHook hook) { HookRef() = std::move(hook); }
const CGroupWindow::ChangeGroupHook& CGroupWindow::GetChangeGroupHook() { return HookRef(); }

// Setting the control's date may make it send a change message back to this window. The flag is up
// during the call, and ListenToMessage hands it to FollowDateControl, so such an echo can be told
// from a date the user picked.
void CGroupWindow::UpdateCaption() {
  KDR_String text;
  KDR_AgendaWindow::FormatCaption(*m_frame, text);
  m_caption->SetText(text);
  if (m_dateControl != nullptr && !m_settingDate) {
    m_settingDate = true;
    m_dateControl->SetDate(m_frame->GetCurrentDate());
    m_settingDate = false;
  }
}

// The sender is recognised by its address in param. Messages of the date control end here, even
// those other than a date change; the rest go to the base class.
void CGroupWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (m_dateControl != nullptr &&
      param == reinterpret_cast<uintptr_t>(static_cast<CDateControl*>(m_dateControl))) {
    if (message == kMsgDateChanged)
      FollowDateControl(
          m_dateControl, m_settingDate, [this](const BK_DATE& d) { return GoToDate(d); },
          [this] { return m_frame->GetCurrentDate(); });
    return;
  }
  CWindow::ListenToMessage(message, param);
}

// The grid opens on the working hours, as the day view does.
void CGroupWindow::OnShellMapped(Widget, XtPointer client, XEvent* event, Boolean*) {
  auto* self = static_cast<CGroupWindow*>(client);
  if (event->type != MapNotify || self->m_mapped || self->m_view == nullptr) return;
  // Only the first mapping sets the scroll position, so a window restored from its icon keeps the
  // place the user scrolled to.
  self->m_mapped = true;
  // Pending exposes are handled before the scroll. The focus is set here and not in the
  // constructor because a widget must be visible to take it.
  XmUpdateDisplay(self->m_view->GetWidget());
  self->m_view->ScrollToMinute(static_cast<int>(self->m_view->GetGrid().GetOpeningHours().start));
  XmProcessTraversal(self->m_view->GetCanvas(), XmTRAVERSE_CURRENT);
}

// The title names the window's owner and access mode, not the group's members, so ChangeGroup has
// no need to renew it.
void CGroupWindow::UpdateTitle() {
  KDR_String title;
  KDR_AgendaWindow::FormatTitle(m_database, GetOwnerId(), GetAccessMode(), title);
  SetTitle(title);
}

void CGroupWindow::Print() {
  const CAgendaHooks& h = GetAgendaHooks();
  // The hook is tested again here, since the command's sensitivity was set when the window was
  // built.
  if (h.print) h.print(this);
}

void CGroupWindow::HelpOverview() { ShowHelpForWidget(GetMainForm(), kHelpTheCalendar); }

// The kind is fixed to entries: this window has a grid but no task list to ask for a menu.
void CGroupWindow::PopupMenu(XEvent* event) {
  PopupAgendaMenu(this, event, KDR_VIEW_GROUP, kPopupKindEntries);
}
