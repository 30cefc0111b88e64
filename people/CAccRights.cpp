// "Access Rights" and its four pages.
#include "people/CAccRights.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/KDR_Database.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/PeopleDialogSupport.h"
#include "platform/epak/epak.h"
#include "ui/KDR_ErrorMotif.h"

namespace {

// Message numbers that ListenToMessage compares with; the first two count only when the people
// list sent them.
constexpr uint32_t kSelected = 21;
constexpr uint32_t kActivated = 25;
constexpr uint32_t kSearchPressed = 33;
constexpr uint32_t kResolved = 36;

// A row of controls `spacing` apart, each as wide as it is (a radio box
// would make them all as wide as the widest).
Widget Box(const char* name, Widget parent, bool radio, Dimension spacing = 24) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmHORIZONTAL, XmNpacking, XmPACK_TIGHT,
                                 XmNradioBehavior, radio ? True : False,
                                 XmNradioAlwaysOne, radio ? True : False, XmNspacing, spacing,
                                 nullptr);
}

// The space between the columns of the rows' toggles and of their
// headings: each column is as wide as its heading already.
constexpr Dimension kColumnSpacing = 12;

// An unlabelled toggle of a row of one-of-many choices.
Widget Choice(const char* name, Widget row) {
  // The blank label is needed because a Motif toggle without a label string shows its widget name.
  Widget t = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, row, XmNindicatorType,
                                     XmONE_OF_MANY, nullptr);
  peopledlg::SetLabel(t, KDR_String(" "));
  return t;
}

// The width of the rows' labels, and of the heading over them.
constexpr Dimension kRowLabelWidth = 110;

// A labelled row: its label, then its box.
Widget LabelledRow(Widget column, const char* label, const char* box, bool radio) {
  // The outer line takes the name `box`, while the toggles go into an inner box called "choices".
  // Callers get the inner one, so toggles added to it form one radio group when `radio` is set,
  // apart from the row's label.
  Widget line = XtVaCreateManagedWidget(box, xmRowColumnWidgetClass, column, XmNorientation,
                                        XmHORIZONTAL, nullptr);
  Widget l = peopledlg::Label(label, line);
  // With XmNrecomputeSize off, the label keeps its 110 pixels whatever its text, so the first
  // toggle column starts at the same place in each row.
  XtVaSetValues(l, XmNwidth, kRowLabelWidth, XmNrecomputeSize, False, nullptr);
  return Box("choices", line, radio, kColumnSpacing);
}

// The line of column headings, laid out as the rows are: the heading of
// the rows' labels (`lead`, blank without one) as wide as those labels,
// then the box `buttonBox1` that takes the column headings.
Widget HeadingRow(Widget column, const char* lead) {
  Widget line = XtVaCreateManagedWidget("headings", xmRowColumnWidgetClass, column,
                                        XmNorientation, XmHORIZONTAL, nullptr);
  // The label is made even without a `lead`, since its width pushes the column headings over the
  // toggles; a blank then replaces the name "leadHeading".
  Widget l = peopledlg::Label(lead != nullptr ? lead : "leadHeading", line);
  if (lead == nullptr) peopledlg::SetLabel(l, KDR_String(" "));
  XtVaSetValues(l, XmNwidth, kRowLabelWidth, XmNrecomputeSize, False, nullptr);
  return Box("buttonBox1", line, false, kColumnSpacing);
}

// The width a widget has asked for or been given.
Dimension WidthOf(Widget w) {
  Dimension width = 0;
  XtVaGetValues(w, XmNwidth, &width, nullptr);
  return width;
}

// Each column of toggles under its heading: heading and toggles take the
// width of the widest of them, so that the columns of the rows line up
// with the headings (each toggle's mark in the middle of its column).
void AlignColumns(const std::vector<Widget>& headings,
                  const std::vector<std::vector<Widget>>& rows) {
  // Works in two passes per column: first the widest of heading and toggles is found, then it is
  // given to all of them. A heading 70 wide over toggles of 20 makes the column 70 wide. Rows may
  // be shorter than the headings, as the public row with its single toggle is, so each access
  // checks the row's size.
  for (size_t c = 0; c < headings.size(); ++c) {
    Dimension width = WidthOf(headings[c]);
    for (const auto& row : rows)
      if (c < row.size()) width = std::max(width, WidthOf(row[c]));
    XtVaSetValues(headings[c], XmNwidth, width, XmNrecomputeSize, False, nullptr);
    for (const auto& row : rows)
      if (c < row.size()) XtVaSetValues(row[c], XmNwidth, width, XmNrecomputeSize, False, nullptr);
  }
}

// Gives the position of a widget in a row of toggles, or -1 when it belongs to another row; the
// callbacks use this to turn a widget back into a level or a task number.
int IndexIn(Widget w, Widget* row, int n) {
  for (int i = 0; i < n; ++i)
    if (row[i] == w) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

Widget CAccRPage::Child(const char* name) const {
  // Before Build has run there is no widget tree to search, so the answer is null.
  return _w != nullptr ? XtNameToWidget(_w, name) : nullptr;
}

// Builds the frame common to the pages and returns the vertical column inside it, which the page
// then fills. The page widget is created unmanaged, and each page's constructor calls manage()
// once its content is complete. With `buttons` false only the use-defaults toggle is made, so such
// a page must not rely on the button box or on the full and no rights buttons.
Widget CAccRPage::Build(Widget tabStack, const char* frameTitle, bool buttons) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, tabStack, nullptr);
  installDestroyHandler();
  Widget top = nullptr;
  if (buttons) {
    m_buttonBox = Box("buttonBox", _w, false);
    XtVaSetValues(m_buttonBox, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
    btn_useDefaults = peopledlg::Toggle("btn_useDefaults", m_buttonBox);
    btn_fullRights = XtVaCreateManagedWidget("btn_fullRights", xmPushButtonWidgetClass,
                                             m_buttonBox, nullptr);
    btn_noRights = XtVaCreateManagedWidget("btn_noRights", xmPushButtonWidgetClass, m_buttonBox,
                                           nullptr);
    // The frame hangs below whichever widget is on top, so both layouts share the code that
    // follows.
    top = m_buttonBox;
  } else {
    btn_useDefaults = peopledlg::Toggle("btn_useDefaults", _w);
    XtVaSetValues(btn_useDefaults, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
    top = btn_useDefaults;
  }
  m_frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, _w, XmNtopAttachment,
                                    XmATTACH_WIDGET, XmNtopWidget, top, XmNtopOffset, 8,
                                    XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6,
                                    XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6,
                                    nullptr);
  XtVaCreateManagedWidget(frameTitle, xmLabelWidgetClass, m_frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  m_form1 = XtVaCreateManagedWidget("form1", xmRowColumnWidgetClass, m_frame, XmNorientation,
                                    XmVERTICAL, nullptr);
  return m_form1;
}

// Used by pages that have the full and no rights buttons. The person holding the defaults cannot
// turn on the use of defaults, so the toggle is greyed there; using defaults greys the buttons and
// the frame, as the rights shown are then not the person's own.
void CAccRPage::CommonStates(bool usesDefaults, bool isDefault) {
  peopledlg::SetToggle(btn_useDefaults, usesDefaults);
  peopledlg::SetSensitive(btn_useDefaults, !isDefault);
  for (Widget w : {btn_fullRights, btn_noRights, m_frame})
    peopledlg::SetSensitive(w, !usesDefaults);
}

CAccRDesig::CAccRDesig(const char* name, Widget tabStack) : CAccRPage(name) {
  Widget form = Build(tabStack, "s_viewModify", true);
  Widget heads = HeadingRow(form, "s_eventType");
  Widget canModify = peopledlg::Label("s_canModify", heads);
  s_canView = peopledlg::Label("s_canView", heads);
  s_seeTime = peopledlg::Label("s_seeTime", heads);
  Widget seeNothing = peopledlg::Label("s_seeNothing", heads);
  // Each line holds the label, the name of the row's box and then four toggles in level order,
  // hence the offset of 2 below. The row index is the one RowLevel and OnLevel take, so the order
  // normal, personal, confidential must not change by itself.
  static const char* const kRowNames[3][6] = {
      {"s_normal", "radio_normal", "btn_normModify", "btn_normView", "btn_normSeeTime",
       "btn_normNone"},
      {"s_personal", "radio_personal", "btn_personModify", "btn_personView", "btn_personSeeTime",
       "btn_personNone"},
      {"s_confidential", "radio_confid", "btn_confidModify", "btn_confidView",
       "btn_confidSeeTime", "btn_confidNone"}};
  for (int r = 0; r < 3; ++r) {
    Widget row = LabelledRow(form, kRowNames[r][0], kRowNames[r][1], true);
    for (int l = 0; l < 4; ++l) {
      m_rows[r][l] = Choice(kRowNames[r][2 + l], row);
      // The page passes itself as client data, so it has to outlive its widgets; ~CAccRights
      // destroys the widgets before it deletes the pages.
      XtAddCallback(m_rows[r][l], XmNvalueChangedCallback, LevelCB, this);
    }
  }
  Widget pub = LabelledRow(form, "s_public", "rc_public", false);
  btn_publicModify = XtVaCreateManagedWidget("btn_publicModify", xmToggleButtonWidgetClass, pub,
                                             nullptr);
  peopledlg::SetLabel(btn_publicModify, KDR_String(" "));
  // Each pair of pointers is a range over one row's four toggles. The public row contributes one
  // toggle, which lines up under the first heading.
  AlignColumns({canModify, s_canView, s_seeTime, seeNothing},
               {{m_rows[0], m_rows[0] + 4}, {m_rows[1], m_rows[1] + 4}, {m_rows[2], m_rows[2] + 4},
                {btn_publicModify}});
  XtAddCallback(btn_publicModify, XmNvalueChangedCallback, PublicCB, this);
  // The task toggles on a line of their own under their label.
  peopledlg::Label("s_modifyTask", form);
  Widget tasks = Box("rc_modifyTask", form, false);
  const char* const kTaskNames[4] = {"btn_normTask", "btn_personTask", "btn_confidTask",
                                     "btn_publicTask"};
  for (int t = 0; t < 4; ++t) {
    m_tasks[t] = peopledlg::Toggle(kTaskNames[t], tasks);
    XtAddCallback(m_tasks[t], XmNvalueChangedCallback, TaskCB, this);
  }
  XtAddCallback(btn_useDefaults, XmNvalueChangedCallback, UseDefaultsCB, this);
  XtAddCallback(btn_fullRights, XmNactivateCallback, FullCB, this);
  XtAddCallback(btn_noRights, XmNactivateCallback, NoneCB, this);
  manage();
}

bool CAccRDesig::GetUseDefaults() { return peopledlg::IsSet(btn_useDefaults); }

void CAccRDesig::SetButtonsSensitive(bool on) { peopledlg::SetSensitive(m_buttonBox, on); }

void CAccRDesig::Refresh() {
  // The guard stops a nested call from running, which would switch m_live back on while the outer
  // call is still setting toggles.
  if (m_refreshing) return;
  m_refreshing = true;
  // While m_live is false the toggle callbacks return at once, so showing the stored rights is not
  // taken for a user's change.
  m_live = false;
  for (int r = 0; r < 3; ++r)
    peopledlg::SetToggle(m_rows[r][RowLevel(m_rights, r)], true, true);
  // Bit 11 withholds the right: rights of 0 show the toggle set, and rights of 2048 show it unset.
  peopledlg::SetToggle(btn_publicModify, (m_rights & (1u << 11)) == 0);
  for (int t = 0; t < 4; ++t) peopledlg::SetToggle(m_tasks[t], TaskAllowed(m_rights, t));
  peopledlg::SetToggle(btn_useDefaults, m_usesDefaults);
  // For the person holding the defaults all four stay greyed. For others the block below sets them
  // again according to m_usesDefaults, while the toggle itself stays available so that the choice
  // can be undone.
  for (Widget w : {btn_useDefaults, btn_fullRights, btn_noRights, m_frame})
    peopledlg::SetSensitive(w, !m_isDefault);
  if (!m_isDefault) {
    peopledlg::SetSensitive(btn_fullRights, !m_usesDefaults);
    peopledlg::SetSensitive(btn_noRights, !m_usesDefaults);
    peopledlg::SetSensitive(m_frame, !m_usesDefaults);
    // Only the two middle columns and their headings depend on this; when it is false, modify and
    // see nothing are the choices left in each row.
    const bool modifiable = Modifiable(m_rights);
    for (int r = 0; r < 3; ++r) {
      peopledlg::SetSensitive(m_rows[r][1], modifiable);
      peopledlg::SetSensitive(m_rows[r][2], modifiable);
    }
    peopledlg::SetSensitive(s_canView, modifiable);
    peopledlg::SetSensitive(s_seeTime, modifiable);
  }
  m_live = true;
  m_refreshing = false;
}

void CAccRDesig::UseDefaultsCB(Widget, XtPointer client, XtPointer) {
  CAccRDesig* self = static_cast<CAccRDesig*>(client);
  // Only a change made outside Refresh counts; the work runs under Guarded because it is called
  // from the Xt event loop.
  if (self->m_live) KDR_SearchDialog::Guarded([self] { self->OnUseDefaults(); });
}

void CAccRDesig::FullCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRDesig*>(client)->OnFullRights();
}

void CAccRDesig::NoneCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRDesig*>(client)->OnNoRights();
}

void CAccRDesig::LevelCB(Widget w, XtPointer client, XtPointer) {
  CAccRDesig* self = static_cast<CAccRDesig*>(client);
  // Choosing another toggle in a radio box changes two toggles, the one going off and the one
  // coming on. Acting only on the set one gives a single OnLevel call per choice.
  if (!self->m_live || !XmToggleButtonGetState(w)) return;
  for (int r = 0; r < 3; ++r) {
    // The same callback serves all three rows, so the row is found by searching; the widget is in
    // just one of them, and the others give -1.
    const int level = IndexIn(w, self->m_rows[r], 4);
    if (level >= 0) self->OnLevel(r, level);
  }
}

void CAccRDesig::PublicCB(Widget w, XtPointer client, XtPointer) {
  CAccRDesig* self = static_cast<CAccRDesig*>(client);
  // Passes the state as the user sees it, set meaning allowed; the bit behind it has the opposite
  // sense, as Refresh shows.
  if (self->m_live) self->OnPublicModify(XmToggleButtonGetState(w));
}

void CAccRDesig::TaskCB(Widget w, XtPointer client, XtPointer) {
  CAccRDesig* self = static_cast<CAccRDesig*>(client);
  if (!self->m_live) return;
  const int task = IndexIn(w, self->m_tasks, 4);
  if (task >= 0) self->OnTask(task, XmToggleButtonGetState(w));
}

CAccRView::CAccRView(const char* name, Widget tabStack) : CAccRPage(name) {
  Widget form = Build(tabStack, "s_viewEvent", true);
  Widget heads = HeadingRow(form, nullptr);
  const std::vector<Widget> headings = {peopledlg::Label("s_viewDetail", heads),
                                        peopledlg::Label("s_seeTime", heads),
                                        peopledlg::Label("s_none", heads)};
  // The rows run normal, confidential, personal here, unlike on the designate page, so a row index
  // must not be carried over from one page to the other.
  static const char* const kRowNames[3][5] = {
      {"s_normal", "buttonbox_normal", "btn_normDetail", "btn_normSeeTime", "btn_normHide"},
      {"s_confidential", "buttonbox_confid", "btn_confidDetail", "btn_confidSeeTime",
       "btn_confidHide"},
      {"s_personal", "buttonbox_personal", "btn_personDetail", "btn_personSeeTime",
       "btn_personHide"}};
  for (int r = 0; r < 3; ++r) {
    Widget row = LabelledRow(form, kRowNames[r][0], kRowNames[r][1], true);
    for (int l = 0; l < 3; ++l) {
      m_rows[r][l] = Choice(kRowNames[r][2 + l], row);
      XtAddCallback(m_rows[r][l], XmNvalueChangedCallback, LevelCB, this);
    }
  }
  AlignColumns(headings, {{m_rows[0], m_rows[0] + 3}, {m_rows[1], m_rows[1] + 3},
                          {m_rows[2], m_rows[2] + 3}});
  XtAddCallback(btn_useDefaults, XmNvalueChangedCallback, UseDefaultsCB, this);
  XtAddCallback(btn_fullRights, XmNactivateCallback, FullCB, this);
  XtAddCallback(btn_noRights, XmNactivateCallback, NoneCB, this);
  manage();
}

bool CAccRView::GetUseDefaults() { return peopledlg::IsSet(btn_useDefaults); }

void CAccRView::Refresh() {
  m_live = false;
  for (int r = 0; r < 3; ++r)
    peopledlg::SetToggle(m_rows[r][RowLevel(m_rights, r) - 1], true, true);
  CommonStates(m_usesDefaults, m_isDefault);
  m_live = true;
}

void CAccRView::UseDefaultsCB(Widget, XtPointer client, XtPointer) {
  CAccRView* self = static_cast<CAccRView*>(client);
  if (self->m_live) KDR_SearchDialog::Guarded([self] { self->OnUseDefaults(); });
}

void CAccRView::FullCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRView*>(client)->OnFullRights();
}

void CAccRView::NoneCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRView*>(client)->OnNoRights();
}

void CAccRView::LevelCB(Widget w, XtPointer client, XtPointer) {
  CAccRView* self = static_cast<CAccRView*>(client);
  if (!self->m_live || !XmToggleButtonGetState(w)) return;
  for (int r = 0; r < 3; ++r) {
    const int level = IndexIn(w, self->m_rows[r], 3);
    // Column 1, see time, is passed on as level 2, the counterpart of the subtraction in Refresh.
    if (level >= 0) self->OnLevel(r, level + 1);
  }
}

CAccRTask::CAccRTask(const char* name, Widget tabStack) : CAccRPage(name) {
  Widget form = Build(tabStack, "s_view", true);
  peopledlg::Label("s_taskType", form);
  Widget box = Box("buttonBox1", form, false);
  // These three toggles have no callback; their state is read through GetNormal, GetConfidential
  // and GetPersonal when it is needed.
  btn_normal = peopledlg::Toggle("btn_normal", box);
  btn_confidential = peopledlg::Toggle("btn_confidential", box);
  btn_personal = peopledlg::Toggle("btn_personal", box);
  XtAddCallback(btn_useDefaults, XmNvalueChangedCallback, UseDefaultsCB, this);
  XtAddCallback(btn_fullRights, XmNactivateCallback, FullCB, this);
  XtAddCallback(btn_noRights, XmNactivateCallback, NoneCB, this);
  manage();
}

bool CAccRTask::GetUseDefaults() { return peopledlg::IsSet(btn_useDefaults); }
bool CAccRTask::GetNormal() { return peopledlg::IsSet(btn_normal); }
bool CAccRTask::GetConfidential() { return peopledlg::IsSet(btn_confidential); }
bool CAccRTask::GetPersonal() { return peopledlg::IsSet(btn_personal); }

void CAccRTask::Refresh() {
  // Bit 0 is inverted while the other two are not: rights of 0 show only normal set, 6 shows all
  // three set, and 1 shows none. The personal toggle is bit 1 and the confidential one bit 2, so
  // the bits do not follow the order on the screen.
  peopledlg::SetToggle(btn_normal, (m_rights & 1u) == 0);
  peopledlg::SetToggle(btn_confidential, (m_rights & 4u) != 0);
  peopledlg::SetToggle(btn_personal, (m_rights & 2u) != 0);
  CommonStates(m_usesDefaults, m_isDefault);
}

void CAccRTask::UseDefaultsCB(Widget, XtPointer client, XtPointer) {
  CAccRTask* self = static_cast<CAccRTask*>(client);
  KDR_SearchDialog::Guarded([self] { self->OnUseDefaults(); });
}

void CAccRTask::FullCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRTask*>(client)->OnFullRights();
}

void CAccRTask::NoneCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRTask*>(client)->OnNoRights();
}

CAccRScheduling::CAccRScheduling(const char* name, Widget tabStack) : CAccRPage(name) {
  // This page has a single right, so it is built without the button box and sets its sensitivities
  // itself instead of calling CommonStates.
  Widget form = Build(tabStack, "s_schedRight", false);
  btn_canInvite = peopledlg::Toggle("btn_canInvite", form);
  XtAddCallback(btn_useDefaults, XmNvalueChangedCallback, UseDefaultsCB, this);
  XtAddCallback(btn_canInvite, XmNvalueChangedCallback, InviteCB, this);
  manage();
}

bool CAccRScheduling::GetUseDefaults() { return peopledlg::IsSet(btn_useDefaults); }

void CAccRScheduling::Refresh() {
  // The bit forbids inviting, so the toggle is set when bit 0 is clear.
  peopledlg::SetToggle(btn_canInvite, (m_rights & 1u) == 0);
  peopledlg::SetSensitive(btn_useDefaults, !m_isDefault);
  // The person holding the defaults is shown as not using them, whatever m_usesDefaults says.
  peopledlg::SetToggle(btn_useDefaults, !m_isDefault && m_usesDefaults);
  peopledlg::SetSensitive(m_frame, !m_usesDefaults);
}

void CAccRScheduling::UseDefaultsCB(Widget, XtPointer client, XtPointer) {
  CAccRScheduling* self = static_cast<CAccRScheduling*>(client);
  KDR_SearchDialog::Guarded([self] { self->OnUseDefaults(); });
}

void CAccRScheduling::InviteCB(Widget w, XtPointer client, XtPointer) {
  static_cast<CAccRScheduling*>(client)->OnCanInvite(XmToggleButtonGetState(w));
}

// ---------------------------------------------------------------------------
// The dialog

void (*CAccRights::s_onCreated)(CAccRights* dialog) = nullptr;

CAccRights::CAccRights(const char* name, Widget parent)
    : BxUIComponent(name), CTabDialog(name, parent), KDR_AccR_Book(CDialog::GetDatabase()) {
  // Listening is off from here until the pages are attached. The list's first row is selected
  // inside create, when the pages do not yet know their dialog.
  StopListening();
  create(m_shell);
  // m_loaded is the result of Init, set in create. Without it the pages stay unattached, and Run
  // leaves without showing the dialog.
  if (m_loaded) {
    m_designate->Attach(this, kDesignate);
    m_viewing->Attach(this, kViewing);
    m_tasks->Attach(this, kTasks);
    m_scheduling->Attach(this, kScheduling);
  }
  StartListening();
}

CAccRights::~CAccRights() {
  // Set before the widgets go, so that a tab callback arriving during the destruction is ignored
  // by TabCB.
  m_closing = true;
  // The widgets go first, since their callbacks hold pointers to the pages and to this dialog,
  // which would otherwise dangle once the deletes below have run.
  destroyWidget();
  m_form = nullptr;
  delete nc_addPerson;
  delete list_people;
  delete m_designate;
  delete m_viewing;
  delete m_tasks;
  delete m_scheduling;
}

void CAccRights::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 860, 520);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 40, 58);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 60, 78);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 80, 98);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  nc_addPerson = new CNameSearch("nc_addPerson");
  nc_addPerson->create(m_form);
  XtVaSetValues(nc_addPerson->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment,
                XmATTACH_POSITION, XmNrightPosition, 36, nullptr);
  nc_addPerson->manage();
  nc_addPerson->AddListener(this);
  // Made before the list, whose bottom edge is attached to it; likewise the tab stack further down
  // needs btn_ok to exist.
  btn_delete = peopledlg::BottomButton(m_form, "btn_delete", 2, 20);
  list_people = peopledlg::MakeList<VELAPI_xItemId>("list_people", m_form, true, 3);
  XtVaSetValues(list_people->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                nc_addPerson->baseWidget(), XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 8, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 36,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_delete,
                XmNbottomOffset, 8, nullptr);
  list_people->Manage();
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);

  m_tabStack = peopledlg::TabStack(m_form);
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment,
                XmATTACH_POSITION, XmNleftPosition, 38, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 10, nullptr);
  // The pages must exist before Init and before any call of PageOf, which reads the base widget of
  // all four without testing for null.
  m_designate = new CAccRDesig("tab_designate", m_tabStack);
  m_viewing = new CAccRView("tab_viewing", m_tabStack);
  m_tasks = new CAccRTask("tab_tasks", m_tabStack);
  m_scheduling = new CAccRScheduling("tab_scheduling", m_tabStack);
  XtManageChild(m_tabStack);
  XtAddCallback(m_tabStack, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);

  m_loaded = Init();
  // The dialog starts listening to the list only after Init, so what Init does to the list does
  // not reach it as a selection.
  list_people->AddListener(this);
  nc_addPerson->SetMaxLength(255);
  if (list_people->GetRowCount() != 0) list_people->SelectRow(0);
  // Stays greyed until Selected finds a person in the list.
  XtSetSensitive(btn_delete, False);
  KDR_Database* db = CDialog::GetDatabase();
  // The tasks tab is offered only when the user is signed on as a person; its constructor has
  // already managed it, so otherwise it is taken out again.
  if (db != nullptr && db->IsSignedOnAsPerson())
    m_tasks->manage();
  else
    m_tasks->unmanage();
}

Widget CAccRights::Button(const char* name) const {
  return m_form != nullptr ? XtNameToWidget(m_form, name) : nullptr;
}

KDR_AccR_Page* CAccRights::PageOf(Widget tab) {
  // Null in gives null out, which is what GetCurrentPage returns until the first tab has been
  // shown.
  if (tab == nullptr) return nullptr;
  if (tab == m_designate->baseWidget()) return m_designate;
  if (tab == m_viewing->baseWidget()) return m_viewing;
  if (tab == m_tasks->baseWidget()) return m_tasks;
  if (tab == m_scheduling->baseWidget()) return m_scheduling;
  return nullptr;
}

KDR_AccR_PageBase* CAccRights::GetCurrentPage() { return PageOf(m_shownTab); }

KDR_NameCtrl* CAccRights::GetNameCtrl() { return nc_addPerson; }

bool CAccRights::RunSearch(KDR_ItemMap& chosen) {
  return RunSearchMany(m_shell, chosen, 0, 5, 1) == 1;
}

KDR_TListBox<VELAPI_xItemId>* CAccRights::GetPeopleList() { return list_people; }

void CAccRights::ReportNameFailure(uint32_t code) { ReportDirectoryError(code); }

void CAccRights::Selected() {
  // The person is changed first and read afterwards, so the two button states below go by the new
  // selection.
  KDR_SearchDialog::Guarded([this] { PersonSelected(); });
  const VELAPI_xItemId& person = GetSelectedPerson();
  // Stays false when nobody is selected, when there is no database, or when the lookup fails
  // before giving an answer, so the buttons are then left available.
  bool remote = false;
  if (!xItemIdIsNull(&person)) {
    KDR_Database* db = CDialog::GetDatabase();
    KDR_SearchDialog::Guarded([&] { remote = db != nullptr && db->IsRemoteItem(person); });
  }
  // For a remote person the whole button row of the designate page is greyed, including the
  // use-defaults toggle.
  m_designate->SetButtonsSensitive(!remote);
  peopledlg::SetSensitive(btn_delete, !xItemIdIsNull(&person));
}

void CAccRights::ListenToMessage(uint32_t message, uintptr_t param) {
  // For messages from the list, the parameter is the address of the sender. A selection or
  // activation from any other sender matches no branch here and goes on to the tab dialog.
  const bool fromList = param == reinterpret_cast<uintptr_t>(list_people);
  if (fromList && message == kSelected) {
    Selected();
  } else if (fromList && message == kActivated) {
    // Activating a row acts like the delete button, but only with a person selected.
    if (!xItemIdIsNull(&GetSelectedPerson())) peopledlg::Press(btn_delete);
  } else if (message == kSearchPressed) {
    AddFromSearch();
  } else if (message == kResolved) {
    KDR_SearchDialog::Guarded([this] { AddFromNameCtrl(); });
  } else {
    CTabDialog::ListenToMessage(message, param);
  }
}

bool CAccRights::CanLeaveTab(Widget currentTab) {
  bool ok = true;
  // Edits on the page being left are applied here; a false result from ApplyPage becomes the
  // answer to whether the tab may be left.
  KDR_SearchDialog::Guarded([&] { ok = ApplyPage(PageOf(currentTab)); });
  return ok;
}

void CAccRights::OnTabSelected(Widget newTab) {
  const bool first = m_shownTab == nullptr;
  // Set before the calls below, because GetCurrentPage answers from it.
  m_shownTab = newTab;
  // The first tab needs the full selection handling, since row 0 was selected while listening was
  // off. Later changes keep the person and only load the new page.
  if (first)
    Selected();
  else
    LoadPage(PageOf(newTab));
}

void CAccRights::OnResize() {
  // The list may not exist yet when a resize arrives, as create makes it after the form.
  if (list_people != nullptr) list_people->AdjustColumns();
}

void CAccRights::OnBeforePopup() {
  CTabDialog::OnBeforePopup();
  OnResize();
  nc_addPerson->FocusText();
}

void CAccRights::OkCB(Widget, XtPointer client, XtPointer) {
  CAccRights* self = static_cast<CAccRights*>(client);
  bool ok = true;
  // Only the visible page has to be applied, as the others were applied in CanLeaveTab when they
  // were left. If the page refuses, nothing is saved and the dialog stays open.
  KDR_SearchDialog::Guarded([&] { ok = self->ApplyPage(self->GetCurrentPage()); });
  if (!ok) return;
  self->Save();
  self->SetResult(2);
}

void CAccRights::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRights*>(client)->SetResult(3);
}

void CAccRights::HelpCB(Widget, XtPointer client, XtPointer) {
  CAccRights* self = static_cast<CAccRights*>(client);
  // The designate tab has no test of its own and keeps this starting value, as does the case where
  // no tab has been shown.
  uint16_t topic = 10001;
  if (self->m_shownTab == self->m_scheduling->baseWidget()) topic = 10002;
  if (self->m_shownTab == self->m_tasks->baseWidget()) topic = 10003;
  if (self->m_shownTab == self->m_viewing->baseWidget()) topic = 10004;
  self->m_lastHelp = topic;
  peopledlg::ShowHelp(self->m_form, topic);
}

void CAccRights::DeleteCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAccRights*>(client)->RemovePerson();
}

void CAccRights::TabCB(Widget, XtPointer client, XtPointer callData) {
  CAccRights* self = static_cast<CAccRights*>(client);
  if (!self->m_closing) self->OnTabChanged(callData);
}

void CAccRights::Run(Widget parent) {
  // The unique_ptr deletes the dialog on each way out, both when loading failed and after the
  // modal loop has ended.
  std::unique_ptr<CAccRights> dialog(new CAccRights("CAccRights", parent));
  if (!dialog->Loaded()) return;
  // The tab stack shows the tab the user left it on (the tab dialog's
  // remembered tab), the designate tab the first time.
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}
