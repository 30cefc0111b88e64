// The event window on Motif: its widgets, the values between them and the
// logic, the set-up by mode and class, commands, notifications and help.
#include "editors/CEventWindow.h"

#include <X11/Xlib.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TabStack.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <new>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "controls/CAttachment.h"
#include "controls/CDateControl.h"
#include "controls/CDuration.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/CTimeControl.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "editors/CEventEditor.h"
#include "editors/CEventTabs.h"
#include "editors/CEventWindowHooks.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lists/TIconListBox.h"
#include "platform/epak/epak.h"
#include "ui/CAlert.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"
#include "widgets/QobToolBox.h"

namespace {
// ShowMessage puts this one title on its error, warning and question boxes alike.
constexpr uint16_t kBoxTitle = 1131;
// The title and location fields show 32 columns but accept up to 64, so a longer text scrolls
// within its field.
constexpr int kFieldColumns = 32;
constexpr int kFieldLength = 64;
// The least height CreateOptionArea reckons with for a tab page, used when the tallest page asks
// for less.
constexpr Dimension kOptionAreaHeight = 150;

// Message codes: id for a meeting, id for other classes, style.
enum Style : int { kError = 0, kWarning = 1, kQuestion = 2, kQuestionCancel = 3 };
// One row per message code. The first id serves class 0, the second every other class; where the
// wording doesn't depend on the class, both ids are the same.
struct MessageRow {
  uint16_t meeting, other;
  int style;
};
// The message code is the index, so the order of the rows is part of the contract with callers of
// ShowMessage. A new row goes at the end, and the upper bound of 26 in MessageFor has to grow with
// it. Code 19, for instance, is the row with 22498 for a meeting and 22499 for other classes.
constexpr MessageRow kMessages[27] = {
    {4400, 4400, kError},           {4401, 4401, kWarning},  {22500, 22501, kError},
    {4402, 4402, kError},           {4404, 4404, kQuestion}, {4405, 4405, kWarning},
    {4407, 4407, kError},           {4408, 4408, kError},    {4406, 4406, kError},
    {4409, 4409, kError},           {4410, 4410, kError},    {4411, 4411, kError},
    {4412, 4412, kError},           {22428, 22428, kError},  {4530, 4530, kError},
    {4535, 4535, kError},           {4536, 4536, kError},    {22497, 22497, kWarning},
    {22496, 22496, kWarning},       {22498, 22499, kError},  {22622, 22622, kError},
    {22736, 22736, kQuestionCancel}, {22495, 22495, kQuestionCancel},
    {22841, 22841, kQuestion},      {22420, 22420, kQuestion}, {22421, 22421, kQuestion},
    {22314, 22314, kError},
};

// A null widget is accepted because which widgets exist depends on the window's kind.
void SetManaged(Widget w, bool managed) {
  if (w == nullptr) return;
  if (managed) XtManageChild(w);
  else XtUnmanageChild(w);
}

// KDR_EXCEPT_SERVICE is the one kind that brings up a report; other kinds end here without a
// message. The thrown int carries just the kind, while the place and the error code come from the
// static members of KDR_Except.
void ReportFailure(int kind) {
  if (kind == KDR_EXCEPT_SERVICE)
    ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
}

// Runs a user action of the window; a failure of the data layer is
// reported and ends the action.
template <class F>
void Guarded(F f) {
  // The lambda returns nothing, so a caller that needs a result captures a local and gives it the
  // value wanted on failure beforehand: OnSend starts with 0 (not sent), DeleteWindow with 1
  // (close). Changes made before the throw stay in place. An int is the one type caught here;
  // other exceptions pass through.
  try {
    f();
  } catch (int kind) {
    ReportFailure(kind);
  }
}

// Open and KindFor share this test, so both treat classes 1 and 2 alike.
bool IsHolidayClass(uint16_t cls) { return cls == 1 || cls == 2; }

KDR_String Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}
}  // namespace

// Called at the end of CreateEditorWindow, once the window is set up and shown; null means nobody
// is told.
void (*CEventWindow::s_onOpened)(CEventWindow* window) = nullptr;

// --- Making the window -------------------------------------------------------------------------

uint32_t CEventWindow::KindFor(int mode, uint16_t cls, bool attends) {
  // The kind decides which upper panel create() builds: 0 to 2 give the editable fields, 3 to 6
  // the reply panel. Kind 1 marks a new meeting and lasts until create() turns it into 0. In mode
  // 3 the acting user's attendance picks the odd kind: class 3 gives 5 when attending and 6 when
  // not, while class 5 gives 2 either way.
  switch (mode) {
    case 0:
      return cls == 0 ? 1 : 2;
    case 1:
      // Class 0 is edited as kind 0. Classes 1 and 2 get kind 5 here, so in mode 1 such a window
      // has no title or date controls although the mode is an editing one; ReadFields and
      // FillFields must therefore test the controls as well as the mode.
      if (cls == 0) return 0;
      return IsHolidayClass(cls) ? 5 : 2;
    case 2:
      return 3;
    case 3:
      if (cls == 0) return attends ? 3 : 4;
      if (cls <= 4) return attends ? 5 : 6;
      return 2;
    default:
      return 2;
  }
}

// The editor is opened before any widget is made, so an entry that can't be opened costs no window
// and the caller gets null. Once Init has handed the editor to the window, the window owns it and
// deletes it in its destructor; until then this method has to delete it on failure.
KDR_Event_Window* CEventWindow::CreateEditorWindow(
    Widget /*parent*/, VELAPI_xInstanceId instance, const VELAPI_xItemId& ownerItem,
    const VELAPI_xItemId& userItem, const VELAPI_xItemId& agendaItem, int mode,
    uint32_t sameUser, KDR_String* title, uint16_t eventClass, uint32_t localStart,
    uint32_t duration, BK_LIST attendees) {
  CEventEditor* editor = new (std::nothrow) CEventEditor();
  if (editor == nullptr) return nullptr;
  // Zero stands for both ways of failing: Open returning 0 and Open throwing a kind that is caught
  // below.
  int opened = 0;
  try {
    opened = editor->Open(instance, ownerItem, userItem, agendaItem, mode, eventClass, title,
                          localStart, duration, attendees);
  } catch (int kind) {
    ReportFailure(kind);
    opened = 0;
  }
  if (opened == 0) {
    delete editor;
    return nullptr;
  }
  // The class is asked of the editor, not taken from the eventClass argument, so the panel is
  // chosen by the entry as it was opened.
  const uint32_t kind = KindFor(mode, editor->GetEventClass(), editor->ActingUserAttends());
  CEventWindow* window =
      new CEventWindow("CEventWindow", kind, mode, 0, 0, WindowRect{});
  // The attachment's file dialogs and progress come up over this window.
  if (CAttachment* attachment = dynamic_cast<CAttachment*>(editor->GetAttachment()))
    attachment->SetParentWidget(window->GetShell());
  // The order is fixed: Init supplies the editor, Open() uses m_editor without testing it, and
  // Show comes last so that the window appears with its areas already arranged for the entry.
  window->Init(editor, instance.xEventId, instance.instance, ownerItem, userItem, agendaItem,
               static_cast<uint32_t>(mode), sameUser, title, localStart, duration, attendees);
  window->Open();
  window->Show();
  if (s_onOpened != nullptr) s_onOpened(window);
  return window;
}

// m_kind and m_mode are set in the initializer list because create(), called from the body,
// already picks the panels by m_kind. There is no editor yet at this point, so nothing on this
// path may rely on m_editor.
CEventWindow::CEventWindow(const char* name, uint32_t kind, int mode, uint8_t iconic,
                           uint8_t createHidden, const WindowRect& geometry)
    : CWindow(name), m_kind(kind), m_mode(mode) {
  SetInitialGeometry(iconic, geometry);
  create(m_parent);
  // The same send command carries one label for a new entry (mode 0) and another for the remaining
  // modes.
  SetCommandLabelInWindow(this, CMD_WINEVENTSEND, Message(mode == 0 ? 4835 : 4836), kTargetAll);
  if (CApplicationBase* app = CApplicationBase::GetApplication()) {
    if (CIconTable* icons = app->GetIconTable()) {
      // Both start at 0, so an icon or mask that isn't delivered leaves the shell's own setting
      // alone.
      Pixmap pixmap = 0, mask = 0;
      icons->GetIcon(194, &pixmap, &mask);
      if (pixmap != 0) XtVaSetValues(m_shell, XmNiconPixmap, pixmap, nullptr);
      if (mask != 0) XtVaSetValues(m_shell, XmNiconMask, mask, nullptr);
    }
  }
  if (createHidden == 0) {
    manage();
    XtRealizeWidget(m_shell);
  } else {
    Show();
  }
}

CEventWindow::~CEventWindow() {
  // Set before anything is torn down: TabCB and ListenToMessage return at once when they see it,
  // so a callback or message raised by the teardown doesn't reach half-destroyed members.
  m_closing = true;
  // A timer still pending would call DeleteTimerCB with a pointer to a deleted window.
  if (m_deleteTimer != 0) XtRemoveTimeOut(m_deleteTimer);
  if (_w != nullptr) XtUnmanageChild(_w);
  Unregister();
  delete m_editor;
  m_editor = nullptr;
  if (tabstack_options != nullptr)
    XtRemoveCallback(tabstack_options, XmNtabSelectedCallback, TabCB, this);
  // The widgets go before the component objects that wrap them. The deletes that follow need no
  // tests, since deleting null does nothing and a window has either the reply panel or the title,
  // date and time controls.
  DestroyWidgets();
  delete tab_attendee;
  delete tab_attachment;
  delete tab_options;
  delete tab_reply;
  delete m_dateCtrl;
  delete time_start;
  delete time_end;
  delete m_durationCtrl;
  delete edit_title;
  delete edit_location;
  delete list_dates;
  delete scrolled_details;
  // The tab pictures were drawn for this window by GetIconOnBackground and are freed after the
  // tabs that showed them. The display is taken from the application's top level because this
  // window's own widgets are gone by now.
  if (CApplicationBase* app = CApplicationBase::GetApplication()) {
    Display* display = XtDisplay(app->GetTopLevel());
    for (Pixmap p : m_tabPixmaps)
      if (p != 0) XFreePixmap(display, p);
  }
}

// Builds the areas from top to bottom: option tabs, then the fields or the reply panel, then the
// comment with the dates list. It does not depend on the entry's data; what the entry needs hidden
// or attached is settled later by Open() and ArrangeForEntry().
void CEventWindow::create(Widget parent) {
  CWindow::create(parent);
  CreateOptionArea();
  // Kinds 3 to 6 have no title, date and time area, so the command that toggles that area is
  // hidden with it.
  if (m_kind <= 2) {
    CreateGeneralArea();
  } else {
    ShowCommandInWindow(this, CMD_TOGGLEDATEANDTIME, false, kTargetAll);
    CreateReplyArea();
  }
  CreateDetailsPane();
  static const uint32_t kHidden[] = {CMD_VIEWDAY, 121, 122, CMD_RESTOREGRID, CMD_FINDENTRY,
                                     CMD_INCREASESPACING, CMD_DECREASESPACING, CMD_TIMECOMPRESS,
                                     CMD_TIMEEXPAND, CMD_COLORS, CMD_CHANGEGROUP};
  for (uint32_t command : kHidden) ShowCommandInWindow(this, command, false, kTargetAll);
  SetCommandSensitiveInWindow(this, CMD_CUT, false);
  SetCommandSensitiveInWindow(this, CMD_COPY, false);
  // Kind 1 has done its work once the delete command is insensitive. From here on a new meeting
  // counts as kind 0, like an edited one, and the later test for kind 2 in ArrangeForEntry is not
  // affected.
  if (m_kind == 1) {
    SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    m_kind = 0;
  }
  // This picks the page shown first. m_setUp is still 0, so SelectTab raises the page without
  // loading it.
  ShowAttendeeTab();
  TidyMenuSeparators(this, GetMenuBar());
}

Widget CEventWindow::CreateAreaFrame(Widget box, const char* name, int margin) {
  // The tool box measures an item as it is added, before its contents
  // exist: the frame starts as high as the box's swap threshold needs.
  Arg args[5];
  // The array is filled exactly in the fullest case: two shadow values, the height and two margins
  // make five. Another resource needs a larger array.
  Cardinal n = 0;
  XtSetArg(args[n], XmNshadowThickness, 1), ++n;
  XtSetArg(args[n], XmNshadowType, XmSHADOW_OUT), ++n;
  if (const Dimension start = QobToolBoxItemStartHeight(box)) XtSetArg(args[n], XmNheight, start), ++n;
  // A negative margin means the frame keeps its default margins; CreateGeneralArea passes -1 for
  // that.
  if (margin >= 0) {
    XtSetArg(args[n], XmNmarginWidth, margin), ++n;
    XtSetArg(args[n], XmNmarginHeight, margin), ++n;
  }
  // The frame comes back unmanaged, so the caller decides when the tool box sees it.
  // CreateOptionArea uses this to fix the height first.
  return XtCreateWidget(name, xmFrameWidgetClass, box, args, n);
}

void CEventWindow::CreateOptionArea() {
  // Without a tool box the area goes straight into the window's frame; the other two upper areas
  // fall back in the same way.
  Widget box = GetToolboxWidget() != nullptr ? GetToolboxWidget() : m_frame;
  optionsFrameOut = CreateAreaFrame(box, "optionsFrameOut", 2);
  optionsFrameIn = XtVaCreateManagedWidget(
      "optionsFrameIn", xmFrameWidgetClass, optionsFrameOut, XmNshadowThickness, 2,
      XmNshadowType, XmSHADOW_IN, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  optionsToolbar = XtVaCreateManagedWidget("optionsToolbar", xmFormWidgetClass, optionsFrameIn,
                                           nullptr);
  Arg args[12];
  Cardinal n = 0;
  XtSetArg(args[n], XmNmarginWidth, 0), ++n;
  XtSetArg(args[n], XmNmarginHeight, 0), ++n;
  XtSetArg(args[n], XmNtabOffset, 0), ++n;
  XtSetArg(args[n], XmNhighlightThickness, 0), ++n;
  XtSetArg(args[n], XmNtabLabelSpacing, 0), ++n;
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_GROW), ++n;
  XtSetArg(args[n], XmNuniformTabSize, True), ++n;
  XtSetArg(args[n], XmNtabStyle, xi::TabsBeveled), ++n;
  XtSetArg(args[n], XmNtabSide, XmTABS_ON_LEFT), ++n;
  XtSetArg(args[n], XmNtabOrientation, XmTABS_LEFT_TO_RIGHT), ++n;
  tabstack_options = XiCreateTabStack(optionsToolbar, "tabstack_options", args, n);
  XtVaSetValues(tabstack_options, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, nullptr);
  XtAddCallback(tabstack_options, XmNhelpCallback, HelpTabCB, this);
  // The callback is in place before the pages exist. A selection made while they are being built
  // does no page loading, because OnTabStackSelected stops while m_setUp is 0.
  XtAddCallback(tabstack_options, XmNtabSelectedCallback, TabCB, this);

  tab_attendee = new CEventTabAttendee("tab_attendee", this);
  tab_attendee->create(tabstack_options);
  tab_attachment = new CEventTabAttachment("tab_attachment");
  tab_attachment->create(tabstack_options);
  tab_options = new CEventTabOption("tab_options");
  tab_options->create(tabstack_options);
  SetAttendeeTab(tab_attendee);
  SetAttachmentTab(tab_attachment);
  SetOptionTab(tab_options);

  // The tab faces show a picture drawn on the page's background.
  Pixel background = 0;
  XtVaGetValues(tab_attendee->baseWidget(), XmNbackground, &background, nullptr);
  const int icons[3] = {175, 176, 177};
  // The order pairs with the icon numbers above: 175 goes to attachments, 176 to attendees and 177
  // to options. It is not the order in which the pages were created.
  BxUIComponent* tabs[3] = {tab_attachment, tab_attendee, tab_options};
  CApplicationBase* app = CApplicationBase::GetApplication();
  CIconTable* table = app != nullptr ? app->GetIconTable() : nullptr;
  for (int i = 0; i < 3; ++i) {
    if (table != nullptr) m_tabPixmaps[i] = table->GetIconOnBackground(icons[i], background);
    // Without a picture the tab keeps its text label, since the pixmap-only placement is set
    // together with the pixmap.
    if (m_tabPixmaps[i] != 0)
      XtVaSetValues(tabs[i]->baseWidget(), XmNtabLabelPixmap, m_tabPixmaps[i],
                    XmNtabPixmapPlacement, XmPIXMAP_ONLY, nullptr);
    tabs[i]->manage();
  }
  XtManageChild(tabstack_options);
  // The tool box keeps the height an item has when it is managed: the
  // area takes the height of its tallest page first.
  Dimension height = 0;
  // XtQueryGeometry asks each page for its preferred size without changing it. With pages wanting
  // 90, 130 and 110 the tallest is 130, which is raised to the floor of 150, and the frame is set
  // to 162. A page wanting 180 gives 192.
  for (BxUIComponent* tab : tabs) {
    XtWidgetGeometry preferred{};
    XtQueryGeometry(tab->baseWidget(), nullptr, &preferred);
    if (preferred.height > height) height = preferred.height;
  }
  if (height < kOptionAreaHeight) height = kOptionAreaHeight;
  XtVaSetValues(optionsFrameOut, XmNheight, height + 12, nullptr);
  XtManageChild(optionsFrameOut);
}

// Three vertical button boxes stand side by side for labels, fields and buttons. No widget ties a
// label to its field: they line up because both columns hold the same number of equal-sized rows,
// so a row added or hidden in one column must be added or hidden in the other.
void CEventWindow::CreateGeneralArea() {
  Widget box = GetToolboxWidget() != nullptr ? GetToolboxWidget() : m_frame;
  generalDetailsTBFrame = CreateAreaFrame(box, "generalDetailsTBFrame", -1);
  XtManageChild(generalDetailsTBFrame);
  generalDetailsToolbar = XtVaCreateManagedWidget("generalDetailsToolbar", xmFormWidgetClass,
                                                  generalDetailsTBFrame, nullptr);
  auto buttonBox = [&](const char* name, int margin) {
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], const_cast<char*>("equalSize"), True), ++n;
    XtSetArg(args[n], XmNorientation, XmVERTICAL), ++n;
    XtSetArg(args[n], XmNmarginWidth, margin), ++n;
    Widget w = XiCreateButtonBox(generalDetailsToolbar, name, args, n);
    XtManageChild(w);
    return w;
  };
  labelButtonBox = buttonBox("labelButtonBox", 5);
  fieldsButtonBox = buttonBox("fieldsButtonBox", 0);
  buttonsButtonBox = buttonBox("buttonsButtonBox", 10);
  XtVaSetValues(labelButtonBox, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
  XtVaSetValues(buttonsButtonBox, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The field column is attached to both neighbours, so it takes up the width that is left when
  // the window grows, while the labels and buttons each hang on one edge of the form.
  XtVaSetValues(fieldsButtonBox, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                labelButtonBox, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                buttonsButtonBox, nullptr);
  auto label = [&](const char* name, Widget parent) {
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                   XmALIGNMENT_BEGINNING, nullptr);
  };
  // Four labels in the order of the four field rows: title, location, date with start time,
  // duration with end time. The captions for the start and end times sit inside the rows
  // themselves.
  s_title = label("s_title", labelButtonBox);
  s_location = label("s_location", labelButtonBox);
  s_date = label("s_date", labelButtonBox);
  s_duration = label("s_duration", labelButtonBox);

  edit_title = new CTextField("edit_title");
  edit_title->create(fieldsButtonBox);
  edit_title->SetColumns(kFieldColumns);
  edit_title->SetMaxLength(kFieldLength);
  edit_title->manage();
  edit_location = new CTextField("edit_location");
  edit_location->create(fieldsButtonBox);
  edit_location->SetColumns(kFieldColumns);
  edit_location->SetMaxLength(kFieldLength);
  edit_location->manage();

  // Builds one row with a control at each edge and a caption between them. The caption is made
  // last because its attachments name both controls, which must exist by then; it fills the space
  // between them and is aligned to its end, next to the right control.
  auto row = [&](const char* formName, CSpinField* left, const char* labelName,
                 Widget* middle, CSpinField* right) {
    Widget form = XtVaCreateManagedWidget(formName, xmFormWidgetClass, fieldsButtonBox, nullptr);
    left->create(form);
    XtVaSetValues(left->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
                  XmATTACH_FORM, nullptr);
    left->manage();
    right->create(form);
    XtVaSetValues(right->baseWidget(), XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
                  XmATTACH_FORM, nullptr);
    right->manage();
    *middle = XtVaCreateManagedWidget(
        labelName, xmLabelWidgetClass, form, XmNalignment, XmALIGNMENT_END, XmNtopAttachment,
        XmATTACH_FORM, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
        left->baseWidget(), XmNleftOffset, 6, XmNrightAttachment, XmATTACH_WIDGET,
        XmNrightWidget, right->baseWidget(), XmNrightOffset, 6, nullptr);
    return form;
  };
  m_dateCtrl = new CDateControl("date");
  time_start = new CTimeControl("time_start");
  _form_date = row("_form_date", m_dateCtrl, "s_startTime", &s_startTime, time_start);
  m_durationCtrl = new CDuration("duration");
  time_end = new CTimeControl("time_end");
  _form_duration = row("_form_duration", m_durationCtrl, "s_endTime", &s_endTime, time_end);
  CApplication* app = CApplication::GetApplication();
  if (app != nullptr && app->UseSmallIcons())
    XtVaSetValues(m_durationCtrl->baseWidget(), XmNtopOffset, 3, nullptr);

  btn_tentative = XtVaCreateManagedWidget("btn_tentative", xmToggleButtonWidgetClass,
                                          buttonsButtonBox, nullptr);
  XtAddCallback(btn_tentative, XmNvalueChangedCallback, TentativeCB, this);
  auto button = [&](const char* name) {
    Widget made = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, buttonsButtonBox,
                                          XmNwidth, 120, XmNheight, 30, XmNmarginWidth, 4,
                                          XmNmultiClick, XmMULTICLICK_DISCARD,
                                          XmNnavigationType, XmTAB_GROUP, XmNrecomputeSize,
                                          False, nullptr);
    // XmNrecomputeSize is off, so a button would stay 120 wide whatever its label; a longer label
    // has to be allowed for explicitly.
    WidenToLabel(made);
    return made;
  };
  btn_suggestTime = button("btn_suggestTime");
  XtAddCallback(btn_suggestTime, XmNactivateCallback, SuggestCB, this);
  XtAddCallback(btn_suggestTime, XmNhelpCallback, HelpSuggestCB, this);
  btn_repeating = button("btn_repeating");
  XtAddCallback(btn_repeating, XmNactivateCallback, RepeatingCB, this);
  XtAddCallback(btn_repeating, XmNhelpCallback, HelpRepeatingCB, this);

  // The controls report to ListenToMessage from here on. Until Init supplies the editor, what they
  // send is dropped there, because m_editor is still null.
  edit_title->AddListener(this);
  edit_location->AddListener(this);
  time_end->AddListener(this);
  time_start->AddListener(this);
  m_dateCtrl->AddListener(this);
  m_durationCtrl->AddListener(this);
  KDR_Database* database = KDR_Database::GetDatabase();
  // The field is made insensitive and not left out, which keeps the rows of the label and field
  // columns matched.
  if (database != nullptr && database->IsServerOlderThanA0253())
    edit_location->SetSensitive(false);
}

// Takes the place of CreateGeneralArea for kinds 3 to 6. The title, location, date, time and
// duration controls are not made in such a window, which is why the methods that use them test for
// null.
void CEventWindow::CreateReplyArea() {
  Widget box = GetToolboxWidget() != nullptr ? GetToolboxWidget() : m_frame;
  replyFrame = CreateAreaFrame(box, "replyFrame", 2);
  XtAddCallback(replyFrame, XmNhelpCallback, HelpReplyCB, this);
  replyToolbar = XtVaCreateManagedWidget("replyToolbar", xmFormWidgetClass, replyFrame, nullptr);
  tab_reply = new CEventTabReply("tab_reply", this);
  tab_reply->create(replyToolbar);
  XtVaSetValues(tab_reply->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  tab_reply->manage();
  XtManageChild(replyFrame);
}

void CEventWindow::CreateDetailsPane() {
  detailsForm = XtVaCreateManagedWidget(
      "generalDetailsToolbar", xmFormWidgetClass, m_frame, XmNtopAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  Arg args[2];
  Cardinal n = 0;
  XtSetArg(args[n], XmNorientation, XmVERTICAL), ++n;
  XtSetArg(args[n], const_cast<char*>("refigureMode"), True), ++n;
  paned_details = XiCreatePaned(detailsForm, "paned_details", args, n);
  XtVaSetValues(paned_details, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  scrolled_details = new CScrolledText("scrolled_details");
  scrolled_details->create(paned_details);
  scrolled_details->manage();
  scrolled_details->AddListener(this);
  list_dates = new CDatesListBox("list_dates");
  list_dates->GetComponent()->Create(paned_details, "list_dates");
  list_dates->SetIconColumns(4);
  // Policy 3 is what SetDatesListMultiSelect(true) sets, so the list starts out allowing several
  // rows; 2 is its counterpart for a single choice.
  list_dates->SetSelectionPolicy(3);
  XtVaSetValues(list_dates->GetWidget(), XmNheight, 120, XmNtopOffset, 2, XmNbottomOffset, 2,
                XmNleftOffset, 5, XmNrightOffset, 5, nullptr);
  list_dates->AddListener(this);
  list_dates->Manage();
  // The pane is managed after both children are in it, so it lays out the comment and the dates
  // list together.
  XtManageChild(paned_details);
}

// --- Message boxes -----------------------------------------------------------------------------

uint16_t CEventWindow::MessageFor(int code, uint16_t eventClass, int& style) {
  // The style is set even for a code out of range, so the caller doesn't read an unset value; the
  // id 0 then tells ShowMessage to show nothing.
  style = kError;
  if (code < 0 || code > 26) return 0;
  const MessageRow& row = kMessages[code];
  style = row.style;
  return eventClass == 0 ? row.meeting : row.other;
}

int CEventWindow::ShowMessage(int code) {
  int style = kError;
  // Without an editor the meeting wording is used, since class 0 selects the first id.
  const uint16_t cls = m_editor != nullptr ? m_editor->GetEventClass() : 0;
  const uint16_t id = MessageFor(code, cls, style);
  if (id == 0) return 0;
  Widget parent = _w;
  switch (style) {
    case kWarning:
      CAlert::ShowWarning(parent, id, kBoxTitle);
      return 0;
    case kQuestion: {
      const int answer = CAlert::AskQuestion(parent, id, kBoxTitle, 1, false);
      // Codes 24 and 25 turn the answer round: the box's answer 0 comes back as 1 and anything
      // else as 0. The other plain questions keep the sense, so answer 0 to code 4 comes back as
      // 0. Callers must know which group their code belongs to.
      if (code == 24 || code == 25) return answer == 0 ? 1 : 0;
      return answer == 0 ? 0 : 1;
    }
    case kQuestionCancel: {
      const int answer = CAlert::AskQuestion(parent, id, kBoxTitle, 1, true);
      // Three results are possible here: 0 and 1 pass through, and any other answer is folded into
      // 2. Code 22 answered with 1 returns 1.
      return answer == 0 ? 0 : answer == 1 ? 1 : 2;
    }
    default:
      CAlert::ShowError(parent, id, kBoxTitle);
      return 0;
  }
}

// --- Tabs --------------------------------------------------------------------------------------

void CEventWindow::SelectTab(BxUIComponent* tab, bool attendees, bool attachments,
                             bool options) {
  if (tabstack_options != nullptr && tab != nullptr) {
    // False asks for no selection callback, so OnTabStackSelected can't be relied on to load the
    // page; the lines below do it.
    XiTabStackSelectTab(tabstack_options, tab->baseWidget(), False);
    // The tab shown is the current one for the logic and for help, as a
    // tab chosen with the pointer is: a command's tab is loaded too.
    const bool changed = m_currentTab != tab->baseWidget();
    m_currentTab = tab->baseWidget();
    // The comparison was made before m_currentTab changed, so choosing the page already shown
    // doesn't reset it. Before Open() has finished, pages are raised but not loaded.
    if (changed && m_setUp != 0) {
      if (KDR_Event_TabBase* page = GetCurrentTab()) {
        Guarded([&] {
          page->SetContext(this, m_editor);
          page->Reset();
        });
      }
    }
  }
  // Exactly one flag is true in each caller, so the three menu toggles act as a radio group. They
  // are set even when there is no page to raise.
  SetCommandToggleInWindow(this, CMD_WINEVENTSHOWATTENDEES, attendees);
  SetCommandToggleInWindow(this, CMD_WINEVENTSHOWATTACHMENTS, attachments);
  SetCommandToggleInWindow(this, CMD_WINEVENTSHOWOPTIONS, options);
}

// Falls back to the options page when the attendee page is unmanaged, as it is for class 2. If
// neither is managed, the current page and the menu toggles stay as they are.
void CEventWindow::ShowAttendeeTab() {
  if (tab_attendee != nullptr && XtIsManaged(tab_attendee->baseWidget()))
    SelectTab(tab_attendee, true, false, false);
  else if (tab_options != nullptr && XtIsManaged(tab_options->baseWidget()))
    SelectTab(tab_options, false, false, true);
}

void CEventWindow::ShowAttachmentTab() { SelectTab(tab_attachment, false, true, false); }

void CEventWindow::ShowOptionTab() { SelectTab(tab_options, false, false, true); }

KDR_Event_TabBase* CEventWindow::GetCurrentTab() {
  switch (GetCurrentTabIndex()) {
    case 1:
      return tab_attendee;
    case 2:
      return tab_attachment;
    case 3:
      return tab_options;
    default:
      return nullptr;
  }
}

// The numbers 1 for attendees, 2 for attachments and 3 for options are shared with GetCurrentTab
// and TabTopic and have to change in all three together. 0 means no page is current, or the
// current widget is none of the three.
uint16_t CEventWindow::GetCurrentTabIndex() {
  Widget current = CTabStack::GetCurrentTab();
  if (current == nullptr) return 0;
  if (tab_attachment != nullptr && current == tab_attachment->baseWidget()) return 2;
  if (tab_attendee != nullptr && current == tab_attendee->baseWidget()) return 1;
  if (tab_options != nullptr && current == tab_options->baseWidget()) return 3;
  return 0;
}

// OnTabChanged runs first so that GetCurrentTab then answers with the new page. The page gets its
// context before Reset, as Reset works on the window and editor set there.
void CEventWindow::OnTabStackSelected(XtPointer callData) {
  OnTabChanged(callData);
  if (m_setUp == 0) return;
  if (KDR_Event_TabBase* tab = GetCurrentTab()) {
    Guarded([&] {
      tab->SetContext(this, m_editor);
      tab->Reset();
    });
  }
}

// --- Dates list and controls -------------------------------------------------------------------

void CEventWindow::ShowDatesList(bool show) {
  if (list_dates == nullptr) return;
  Widget w = list_dates->GetWidget();
  if (!show) {
    if (XtIsManaged(w)) XtUnmanageChild(w);
    SetCommandLabelInWindow(this, CMD_TOGGLEDATESLIST, Message(4765), kTargetMenus);
    return;
  }
  // A list with fewer than two rows stays unmanaged even when asked for, as a single date is
  // already shown in the date fields.
  if (!XtIsManaged(w) && list_dates->GetRowCount() > 1) XtManageChild(w);
  SetCommandLabelInWindow(this, CMD_TOGGLEDATESLIST, Message(4766), kTargetMenus);
}

bool CEventWindow::IsDatesListShown() {
  return list_dates != nullptr && XtIsManaged(list_dates->GetWidget());
}

void CEventWindow::SetDatesListMultiSelect(bool multiple) {
  // Entries for which the editor shows no instance list keep the policy they have.
  if (m_editor == nullptr || !m_editor->ShowsInstanceList()) return;
  multiSelect = multiple ? 1 : 0;
  if (list_dates != nullptr) list_dates->SetSelectionPolicy(multiple ? 3 : 2);
}

KDR_DatesList* CEventWindow::GetDatesList() { return list_dates; }
KDR_DateControl* CEventWindow::GetDateControl() { return m_dateCtrl; }
KDR_TimeControl* CEventWindow::GetStartTimeControl() { return time_start; }
KDR_DurationControl* CEventWindow::GetDurationControl() { return m_durationCtrl; }
KDR_TimeControl* CEventWindow::GetEndTimeControl() { return time_end; }

// Code that sets fields itself switches this off first, so that its own changes don't come back
// through ListenToMessage as if the user had typed them.
void CEventWindow::SetFieldListening(bool on) {
  if (on) StartListening();
  else StopListening();
}

// --- Fields --------------------------------------------------------------------------------------

void CEventWindow::ReadFields() {
  if (m_editor == nullptr) return;
  // The comment is read in every mode and goes straight into the editor's string, while the other
  // fields land in the members this window inherits from its logic.
  if (scrolled_details != nullptr) scrolled_details->GetText(m_editor->GetComment());
  const int mode = m_editor->GetMode();
  const bool meeting = m_editor->GetEventClass() == 0;
  // Only the fields the window's kind built are read.
  if (mode == 2) {
    if (tab_reply != nullptr) tab_reply->ReadReply();
    return;
  }
  if (mode != 0 && mode != 1 && mode != 3) return;
  if (edit_title != nullptr) edit_title->GetText(title);
  if (m_dateCtrl != nullptr) KDR_Event_Window::date = m_dateCtrl->GetMinutes();
  // Outside an editable meeting just the title and date are read, plus the location when a meeting
  // is viewed. The rows for time, duration and location are hidden for classes 1 to 4, so their
  // controls would hold nothing that belongs to the entry.
  if (mode == 3 || !meeting) {
    if (mode == 3 && meeting && edit_location != nullptr) edit_location->GetText(location);
    return;
  }
  if (edit_location != nullptr) edit_location->GetText(location);
  if (time_start != nullptr) start = time_start->GetTime();
  if (time_end != nullptr) end = time_end->GetTime();
  if (m_durationCtrl != nullptr) KDR_Event_Window::duration = m_durationCtrl->GetDuration();
  if (btn_tentative != nullptr) tentative = XmToggleButtonGetState(btn_tentative) ? 1 : 0;
}

void CEventWindow::FillFields() {
  if (m_editor == nullptr) return;
  // Filling is bracketed by listening off and on again, since each SetText or SetTime below could
  // otherwise be taken for an edit. A return added in between would have to switch listening on
  // again.
  SetFieldListening(false);
  KDR_String shellTitle;
  BuildTitle(shellTitle);
  SetShellTitle(m_shell, shellTitle);
  const int mode = m_editor->GetMode();
  const uint16_t cls = m_editor->GetEventClass();
  // The reply panel shows the entry whenever the window has one.
  if (tab_reply != nullptr && (mode == 2 || mode == 3)) tab_reply->FillReply();
  // edit_title stands for the whole field area here: an editing mode alone doesn't prove that the
  // area was built, as classes 1 and 2 in mode 1 show.
  if ((mode == 0 || mode == 1) && edit_title != nullptr) {
    const uint32_t selected = m_editor->GetSelectedCount();
    edit_title->SetText(title);
    if (m_dateCtrl != nullptr) m_dateCtrl->SetMinutes(KDR_Event_Window::date);
    if (cls == 0) {
      if (edit_location != nullptr) edit_location->SetText(location);
      if (time_start != nullptr) time_start->SetTime(static_cast<uint16_t>(start));
      if (m_durationCtrl != nullptr) m_durationCtrl->SetDuration(KDR_Event_Window::duration);
      if (time_end != nullptr) {
        time_end->SetTime(static_cast<uint16_t>(end));
        // The end control is held at least 5 above the start: a start of 540 gives a minimum of
        // 545.
        time_end->SetMinimumTime(start + 5);
      }
      // The last argument False suppresses the value-changed callback, so filling the toggle
      // doesn't run OnTentativeToggle.
      if (btn_tentative != nullptr) XmToggleButtonSetState(btn_tentative, tentative == 1, False);
      if (btn_suggestTime != nullptr) {
        // A missing attendee tab counts as having people; an existing but empty one does not. The
        // button also needs the suggestTime hook and fewer than two selected dates, because one
        // suggestion can't be applied to several.
        const bool people = GetAttendeeTab() == nullptr || GetAttendeeTab()->GetCount() != 0;
        const bool hooked = static_cast<bool>(CEventWindowHooks::Get().suggestTime);
        XtSetSensitive(btn_suggestTime, people && hooked && selected < 2 ? True : False);
      }
    } else {
      if (btn_suggestTime != nullptr) XtSetSensitive(btn_suggestTime, False);
      if (btn_tentative != nullptr) XtSetSensitive(btn_tentative, False);
    }
    // One date can't describe several selected instances, so the control is locked from two
    // selected dates on.
    if (m_dateCtrl != nullptr) m_dateCtrl->SetSensitive(selected < 2);
  }
  if (mode == 0 || mode == 1) {
    const uint16_t rows = list_dates != nullptr ? list_dates->GetRowCount() : 0;
    const uint16_t selectedRows = list_dates != nullptr ? list_dates->GetSelectedCount() : 0;
    // Deleting through this command must leave at least one date. With 5 rows and 2 selected it
    // gets the label 4830 and is enabled, with 1 selected the label 4829; with none or all 5
    // selected it goes back to the general label 4802 and is disabled. A new entry gets the
    // disabled form regardless.
    if (mode == 0 || selectedRows == 0 || rows <= selectedRows) {
      SetCommandVerbLabel(4773, Message(4802), CMD_DELETESELECTION, this, kTargetAll);
      SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    } else {
      SetCommandVerbLabel(4773, Message(selectedRows == 1 ? 4829 : 4830), CMD_DELETESELECTION,
                          this, kTargetAll);
      SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, true);
    }
  }
  // Daily notes and day events show no comment here.
  if (scrolled_details != nullptr)
    scrolled_details->SetText(cls == 3 || cls == 4 ? KDR_String() : m_editor->GetComment());
  if (list_dates != nullptr && list_dates->GetRowCount() == 1)
    SetCommandSensitiveInWindow(this, CMD_TOGGLEDATESLIST, false);
  SetFieldListening(true);
}

// --- Dialogs of the scheduling aids and of people --------------------------------------------

bool CEventWindow::HasSchedulingHooks() const {
  // Judges by the notifyEntryChange hook alone. The Run methods below each test their own hook, so
  // true here doesn't promise that any other hook is set.
  return static_cast<bool>(CEventWindowHooks::Get().notifyEntryChange);
}

void CEventWindow::NotifyEntryChange(uint16_t eventClass, int change) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  if (hooks.notifyEntryChange && m_editor != nullptr)
    hooks.notifyEntryChange(m_shell, change, eventClass, m_editor->GetEventRecord());
}

void CEventWindow::RunMailMessage(const VELAPI_xInstanceId& instance, const KDR_String& text,
                                  uint32_t recipients) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  if (hooks.mailMessage) hooks.mailMessage(m_shell, 0, instance, text, recipients);
}

void CEventWindow::RunConflictDetails(uint32_t day, BK_LIST people) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  if (hooks.conflictDetails) hooks.conflictDetails(m_shell, GetDatabase(), day, people);
}

// As with the other Run methods that return a value, a missing hook gives 0, so callers need no
// test of their own. Where there are reference arguments, they are left untouched in that case.
int CEventWindow::RunCheckConflicts(BK_LIST rows, BK_LIST attendees, BK_LIST starts,
                                    BK_LIST durations) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.checkConflicts ? hooks.checkConflicts(m_shell, rows, attendees, starts, durations)
                              : 0;
}

int CEventWindow::RunAvailableRooms(BK_LIST times, BK_LIST& rooms) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.availableRooms ? hooks.availableRooms(m_shell, times, rooms) : 0;
}

int CEventWindow::RunRepeatingDates(uint32_t localStart, BK_LIST& dates, uint16_t rowCount) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.repeatingDates ? hooks.repeatingDates(m_shell, localStart, dates, rowCount) : 0;
}

int CEventWindow::RunSelectGroup(VELAPI_xGroupId& group) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.selectGroup ? hooks.selectGroup(m_shell, group) : 0;
}

int CEventWindow::RunSuggestTime(BK_LIST people, uint32_t& day, uint32_t rangeEnd,
                                 uint32_t& length, uint32_t& startTime) {
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  return hooks.suggestTime
             ? hooks.suggestTime(m_shell, GetDatabase(), people, day, rangeEnd, length, startTime)
             : 0;
}

// --- Set-up --------------------------------------------------------------------------------------

void CEventWindow::ShowCommandInWindowIfAny(uint32_t command, bool shown) {
  ShowCommandInWindow(this, command, shown, kTargetAll);
}

// The same page is passed twice, once as logic and once as a component, because it inherits from
// both. The context comes first since Attach works on it, and the page is managed last, when its
// controls are ready. Null in either place means nothing is done.
void CEventWindow::SetUpTab(KDR_Event_TabBase* tab, BxUIComponent* component) {
  if (tab == nullptr || component == nullptr) return;
  tab->SetContext(this, m_editor);
  if (tab == tab_attendee) tab_attendee->Attach();
  else if (tab == tab_options) tab_options->Attach();
  else if (tab == tab_attachment) tab_attachment->Attach();
  component->manage();
}

// Fits the built window to its entry: commands by mode, class and available hooks, then the areas,
// then the logic's own Open. Init must have run, as m_editor is used without a test.
void CEventWindow::Open() {
  const int mode = m_editor->GetMode();
  const uint16_t cls = m_editor->GetEventClass();
  const CEventWindowHooks& hooks = CEventWindowHooks::Get();
  if (mode == 0 || mode == 1) {
    scrolled_details->SetEditable(true);
    HideCommand(CMD_WINEVENTNEWMSG);
  } else if (mode == 2) {
    scrolled_details->SetEditable(false);
    HideCommand(CMD_WINEVENTDELETE);
    HideCommand(CMD_WINEVENTRESOURCES);
    SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    SetCommandSensitiveInWindow(this, CMD_PASTE, false);
  } else {
    scrolled_details->SetEditable(false);
    HideCommand(CMD_WINEVENTNEWMSG);
    HideCommand(CMD_WINEVENTDELETE);
    HideCommand(CMD_WINEVENTRESOURCES);
    SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    SetCommandSensitiveInWindow(this, CMD_CUT, false);
    SetCommandSensitiveInWindow(this, CMD_PASTE, false);
  }
  // A hidden command still runs from a key binding (Delete on the dates
  // list, the global Delete): outside new and edit modes it is insensitive
  // as well.
  if (mode != 0 && mode != 1) SetCommandSensitiveInWindow(this, CMD_WINEVENTDELETE, false);
  if (IsHolidayClass(cls)) HideCommand(CMD_WINEVENTNEWMSG);
  // A command whose hook is missing stays visible but insensitive, since running it would do
  // nothing.
  if (!hooks.mailMessage) SetCommandSensitiveInWindow(this, CMD_WINEVENTNEWMSG, false);
  if (!hooks.availableRooms) SetCommandSensitiveInWindow(this, CMD_WINEVENTRESOURCES, false);
  if (btn_repeating != nullptr && !hooks.repeatingDates) XtSetSensitive(btn_repeating, False);
  KDR_String shellTitle;
  BuildTitle(shellTitle);
  SetShellTitle(m_shell, shellTitle);
  if (KDR_Event_TabBase* tab = GetCurrentTab()) tab->SetContext(this, m_editor);
  ArrangeForEntry();

  InstallTranslations(GetMainForm(), nullptr);
  XtAddCallback(_w, XmNhelpCallback, HelpOverviewCB, this);
  if (CApplication* app = CApplication::GetApplication()) {
    if (list_dates != nullptr && app->GetWinEventInstanceListTranslations() != nullptr)
      XtOverrideTranslations(list_dates->GetWidget(), app->GetWinEventInstanceListTranslations());
    if (XtTranslations clip = app->GetClipboardTextTranslations()) {
      if (scrolled_details != nullptr) XtOverrideTranslations(scrolled_details->GetTextWidget(), clip);
      if (edit_title != nullptr) XtOverrideTranslations(edit_title->GetTextWidget(), clip);
      if (edit_location != nullptr) XtOverrideTranslations(edit_location->GetTextWidget(), clip);
    }
  }
  KDR_Event_Window::Open();
  // Set after the logic's Open has run, so that selections in the tabs and the dates list during
  // the set-up don't load pages or count as the user's choice. Afterwards both are live.
  m_setUp = 1;
  SetCommandSensitiveInWindow(this, CMD_WINEVENTATTACH, m_editor->CanAttach());
  if (mode != 3 && tab_attendee != nullptr && XtIsManaged(tab_attendee->baseWidget()))
    Guarded([&] { tab_attendee->FocusNameField(); });
  // A new or edited entry: Cut, Copy and Paste act on the field that has
  // the focus now (until the focus moves), so Paste is offered only with
  // text on the clipboard.
  Widget focus = mode == 0 || mode == 1 ? XmGetFocusWidget(GetMainForm()) : nullptr;
  if (focus != nullptr && (XmIsText(focus) || XmIsTextField(focus))) SetFocusTextWidget(focus);
  // FillFields leaves the comment blank for classes 3 and 4, so the field is locked as well.
  if ((cls == 3 || cls == 4) && scrolled_details != nullptr)
    scrolled_details->SetSensitive(false);
}

// Shows, hides and attaches the areas by class: 0 is a meeting with all its pages, 1 to 4 do
// without location, times, duration and attachment, and a higher class keeps the areas as built.
// It is called from Open() before m_setUp is set, so raising a page here doesn't reset it.
void CEventWindow::ArrangeForEntry() {
  const int mode = m_editor->GetMode();
  const uint16_t cls = m_editor->GetEventClass();
  const bool answering = mode == 2 || mode == 3;
  auto arrangeReply = [&] {
    if (tab_reply == nullptr) return;
    if (answering) {
      tab_reply->Arrange();
      tab_reply->manage();
    } else {
      tab_reply->unmanage();
    }
  };
  if (mode == 3) HideCommand(CMD_WINEVENTSEND);
  if (cls == 0) {
    SetUpTab(tab_attendee, tab_attendee);
    SetUpTab(tab_options, tab_options);
    // The attachment page exists in every window but is set up just for meetings outside view
    // mode; otherwise it is unmanaged and its menu command hidden, so neither route leads to it.
    if (mode != 3) {
      SetUpTab(tab_attachment, tab_attachment);
    } else {
      HideCommand(CMD_WINEVENTSHOWATTACHMENTS);
      tab_attachment->unmanage();
    }
    ShowCommandInWindowIfAny(CMD_WINEVENTATTACH, mode == 0 || mode == 1);
    arrangeReply();
  } else if (cls <= 4) {
    // Kind 2 is the case in which a class from 1 to 4 has the field area. With the other kinds
    // these controls were not built.
    if (m_kind == 2) {
      // The label column and the field column hold the same rows, so that
      // each label stays beside its field.
      for (Widget w : {s_location, s_startTime, s_endTime, s_duration, _form_duration})
        SetManaged(w, false);
      for (BxUIComponent* c : std::initializer_list<BxUIComponent*>{edit_location, time_start,
                                                                   time_end, m_durationCtrl})
        if (c != nullptr) c->unmanage();
    }
    tab_attachment->unmanage();
    HideCommand(CMD_WINEVENTATTACH);
    HideCommand(CMD_WINEVENTSHOWATTACHMENTS);
    if (cls == 2) {
      if (mode == 3) {
        XtUnmanageChild(optionsFrameOut);
        HideCommand(CMD_WINEVENTSHOWOPTIONS);
        HideCommand(CMD_TOGGLEADDRESSINGAREA);
      } else {
        // The options page is raised before the attendee page is unmanaged, so the current page is
        // not one that has just disappeared.
        ShowOptionTab();
        tab_attendee->unmanage();
      }
      HideCommand(CMD_WINEVENTSHOWATTENDEES);
      HideCommand(CMD_WINEVENTRESOURCES);
      HideCommand(CMD_TOGGLEDATESLIST);
    } else {
      SetUpTab(tab_attendee, tab_attendee);
    }
    SetUpTab(tab_options, tab_options);
    arrangeReply();
    if (ownAgenda != 0 && answering && tab_reply != nullptr) {
      tab_reply->Arrange();
      tab_reply->manage();
      SetTabLabelString(tab_reply->baseWidget(), Message(3562));
    }
  }
  if (list_dates != nullptr) {
    manage();
    list_dates->AdjustColumns(4);
    // The dates list starts out hidden in every mode; this call also sets the menu label to the
    // wording for showing it.
    ShowDatesList(false);
  }
}

// --- Notifications -------------------------------------------------------------------------------

void CEventWindow::ApplyEndTimeRule() {
  // An end equal to the start is refused: with a start of 540 and an end of 600, entering 540
  // rings the bell, puts 600 back and skips OnEndTimeChanged. Listening is off while the old value
  // is restored, or SetTime could bring the control straight back here.
  const uint32_t previous = end;
  end = time_end->GetTime();
  if (end == start) {
    XBell(XtDisplay(_w), 20);
    end = previous;
    SetFieldListening(false);
    time_end->SetTime(static_cast<uint16_t>(previous));
    SetFieldListening(true);
    return;
  }
  OnEndTimeChanged();
}

void CEventWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (m_closing || m_editor == nullptr) return;
  // The sender is recognised by its address in param. In C++ a base part may lie at another
  // address than the whole object, so the comparison holds as long as sender and receiver use a
  // pointer to the same class; keep the casts at the calls below.
  auto from = [param](void* component) {
    return component != nullptr && param == reinterpret_cast<uintptr_t>(component);
  };
  const bool fromList = list_dates != nullptr && from(static_cast<void*>(list_dates));
  Guarded([&] {
    if (fromList) {
      if (m_setUp == 0) return;
      if (message == kListRowSelected) OnSelectionChanged();
      else if (message == kListRowDeselected && m_editor->GetSelectedCount() > 1)
        OnSelectionChanged();
      else if (message == kListRowActivated) CheckConflicts(0);
      return;
    }
    switch (message) {
      case kMsgValueChanged:
        if (edit_title != nullptr && from(static_cast<CTextField*>(edit_title))) {
          OnTitleChanged();
          return;
        }
        if (edit_location != nullptr && from(static_cast<CTextField*>(edit_location))) {
          OnLocationChanged();
          return;
        }
        if (scrolled_details != nullptr && from(static_cast<CScrolledText*>(scrolled_details))) {
          OnCommentChanged();
          return;
        }
        // A change reported by some other text control leaves the switch and goes on to CWindow,
        // as unknown messages do.
        break;
      // Neither this message nor the duration message is checked for its sender: the window
      // listens to one control of each sort.
      case kMsgDateChanged:
        OnDateChanged();
        return;
      case kMsgTimeChanged:
        if (time_start != nullptr && from(static_cast<CTimeControl*>(time_start))) {
          OnStartTimeChanged();
          return;
        }
        if (time_end != nullptr && from(static_cast<CTimeControl*>(time_end))) {
          ApplyEndTimeRule();
          return;
        }
        break;
      case kMsgDurationChanged:
        OnDurationChanged();
        return;
      case kMsgDateFocused:
      case kMsgTimeFocused:
        UpdateTextCommands();
        // Paste is switched off after UpdateTextCommands, so this setting has the last word while
        // a date or time field has the focus.
        SetCommandSensitiveInWindow(this, CMD_PASTE, false);
        return;
      default:
        break;
    }
    CWindow::ListenToMessage(message, param);
  });
}

void CEventWindow::OnTentativeToggle() { Guarded([&] { OnTentativeChanged(); }); }

void CEventWindow::OnSuggestTimeButton() { Guarded([&] { OnSuggestTime(); }); }

void CEventWindow::OnRepeatingButton() {
  // Listening is off while the dates are replaced. Guarded keeps a data-layer failure inside, so
  // the list is tidied and listening restored on that path too.
  SetFieldListening(false);
  Guarded([&] { OnRepeating(); });
  DatesListAfterChange();
  SetFieldListening(true);
}

// With a single date there is nothing to choose from, so the list is hidden and its toggle
// disabled; any other number of rows enables the toggle but doesn't open the list by itself.
void CEventWindow::DatesListAfterChange() {
  if (list_dates == nullptr) return;
  if (list_dates->GetRowCount() == 1) {
    ShowDatesList(false);
    SetCommandSensitiveInWindow(this, CMD_TOGGLEDATESLIST, false);
  } else {
    SetCommandSensitiveInWindow(this, CMD_TOGGLEDATESLIST, true);
  }
}

// --- Commands ------------------------------------------------------------------------------------

int CEventWindow::OnSend() {
  // Stays 0 when Schedule throws, so a failed send keeps the window's question on closing.
  int sent = 0;
  Guarded([&] { sent = Schedule(); });
  // Sent: the window closes without asking, whatever the editor still
  // counts as changed (a comment or attachment goes again with each save).
  if (sent != 0) m_sent = true;
  return sent;
}

void CEventWindow::OnDeleteInstances() {
  // The mode is tested here as well, because a key binding can reach this without going through a
  // visible menu item.
  if (m_mode != 0 && m_mode != 1) return;
  Guarded([&] { DeleteSelectedInstances(); });
  if (list_dates != nullptr && list_dates->GetRowCount() == 1) {
    ShowDatesList(false);
    SetCommandSensitiveInWindow(this, CMD_TOGGLEDATESLIST, false);
  }
  // Once the last date is gone there is no entry left to edit, so the window closes through
  // DeleteLater, without the question DeleteWindow would ask.
  if (IsDatesListEmpty()) DeleteLater();
}

void CEventWindow::DeleteEntry() { OnDeleteInstances(); }

int CEventWindow::ToggleArea(Widget w, uint32_t command, uint16_t hideId, uint16_t showId,
                             uint32_t targets) {
  if (w == nullptr) return 0;
  // Works from the widget's present state, not from a stored flag. After showing, the label is the
  // hide text and the result 1; after hiding, the show text and 0. For the option area that means
  // 4762 when shown and 4761 when hidden. A null area returns 0 and leaves the label alone.
  const bool show = !XtIsManaged(w);
  SetManaged(w, show);
  SetCommandLabelInWindow(this, command, Message(show ? hideId : showId), targets);
  return show ? 1 : 0;
}

int CEventWindow::ToggleAddressingArea() {
  return ToggleArea(optionsFrameOut, CMD_TOGGLEADDRESSINGAREA, 4762, 4761, kTargetAll);
}

int CEventWindow::ToggleDateAndTime() {
  return ToggleArea(generalDetailsTBFrame, CMD_TOGGLEDATEANDTIME, 4764, 4763, kTargetAll);
}

int CEventWindow::ToggleDatesListCommand() {
  return ToggleArea(list_dates != nullptr ? list_dates->GetWidget() : nullptr,
                    CMD_TOGGLEDATESLIST, 4766, 4765, kTargetMenus);
}

void CEventWindow::DeleteWindow() {
  // A close already under way makes a second request do nothing, so the user isn't asked twice.
  if (m_deleteTimer != 0) return;
  // The value 1 stands if QueryClose throws: after the failure is reported the window closes all
  // the same. Once the entry was sent, QueryClose is not called at all.
  int close = 1;
  if (!m_sent) Guarded([&] { close = QueryClose(); });
  if (close != 0) DeleteLater();
}

void CEventWindow::DeleteLater() {
  if (m_deleteTimer != 0) return;
  // The window goes once the command that closes it has returned: the
  // tool bar button or list that ran it still finishes its own work on
  // its widgets. Meanwhile it is hidden and no longer registered.
  Hide();
  Unregister();
  // A timeout of 0 fires from the event loop, that is, after the callback now running has
  // returned. The stored id also tells DeleteWindow and DeleteLater that closing has begun.
  m_deleteTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(_w), 0, DeleteTimerCB, this);
}

void CEventWindow::DeleteTimerCB(XtPointer self, XtIntervalId*) {
  CEventWindow* window = static_cast<CEventWindow*>(self);
  // Xt has used up the timeout by now; clearing the id keeps the destructor from removing it
  // again.
  window->m_deleteTimer = 0;
  // The base class is named on purpose: this class's DeleteWindow would ask the user again and
  // start another timer.
  window->CWindow::DeleteWindow();
}

void CEventWindow::UpdateSendCommand() {
  // Send is blocked when some instance has no attendees. If there is no editor or the check fails,
  // the flag stays false and the command remains enabled.
  bool without = false;
  Guarded([&] { without = m_editor != nullptr && m_editor->HasInstanceWithoutAttendees(); });
  SetCommandSensitiveInWindow(this, CMD_WINEVENTSEND, !without);
}

void CEventWindow::FocusTitle() {
  if (edit_title == nullptr) return;
  XmProcessTraversal(edit_title->GetTextWidget(), XmTRAVERSE_CURRENT);
}

// --- Help --------------------------------------------------------------------------------------

uint16_t CEventWindow::OverviewTopic(int mode, uint16_t cls) {
  // Answering and viewing share one topic whatever the class; the class counts in the editing
  // modes. A result of 0 means there is no topic, and HelpOverview then opens nothing.
  if (mode == 2 || mode == 3) return 10326;
  switch (cls) {
    case 0:
      return 10315;
    case 1:
    case 2:
      return 10135;
    case 3:
      return 10319;
    case 4:
      return 10322;
    default:
      return 0;
  }
}

// The tab is a number from GetCurrentTabIndex. On the attendee tab class 0 gives 10316, class 3
// gives 10320, classes 1, 2 and 4 share 10323, and class 5 gives 0. The attachment tab has a topic
// just for class 0, the class that uses that page.
uint16_t CEventWindow::TabTopic(uint16_t tab, uint16_t cls) {
  switch (tab) {
    case 1:
      if (cls == 0) return 10316;
      if (cls == 3) return 10320;
      return cls <= 4 ? 10323 : 0;
    case 2:
      return cls == 0 ? 10317 : 0;
    case 3:
      if (cls == 0) return 10318;
      if (cls == 3) return 10321;
      return cls <= 4 ? 10324 : 0;
    default:
      return 0;
  }
}

void CEventWindow::HelpOverview() {
  const uint16_t topic = OverviewTopic(m_editor->GetMode(), m_editor->GetEventClass());
  if (topic != 0) ShowHelpForWidget(m_shell, topic);
}

void CEventWindow::HelpCurrentTab() {
  const uint16_t topic = TabTopic(GetCurrentTabIndex(), m_editor->GetEventClass());
  if (topic != 0) ShowHelpForWidget(m_shell, topic);
}

void CEventWindow::HelpReplyArea() { ShowHelpForWidget(m_shell, 10326); }
void CEventWindow::HelpRepeating() { ShowHelpForWidget(m_shell, 10325); }
void CEventWindow::HelpSuggestTime() { ShowHelpForWidget(m_shell, 10220); }

// --- Callbacks -----------------------------------------------------------------------------------

CEventWindow* CEventWindow::FromWidget(Widget widget) {
  CWindow* window = CWindow::FromWidget(widget);
  // The cast yields null when the widget belongs to another sort of window, so callers must test
  // the result.
  return window != nullptr ? dynamic_cast<CEventWindow*>(window->GetEventWindow()) : nullptr;
}

// The callbacks from here on get the window as client data. It was registered as a CEventWindow
// pointer and has to be cast back to that same class, as a void pointer keeps no record of its
// type.
void CEventWindow::TabCB(Widget, XtPointer self, XtPointer callData) {
  CEventWindow* window = static_cast<CEventWindow*>(self);
  if (!window->m_closing) window->OnTabStackSelected(callData);
}

void CEventWindow::HelpTabCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->HelpCurrentTab();
}

void CEventWindow::HelpOverviewCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->HelpOverview();
}

void CEventWindow::HelpReplyCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->HelpReplyArea();
}

void CEventWindow::HelpRepeatingCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->HelpRepeating();
}

void CEventWindow::HelpSuggestCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->HelpSuggestTime();
}

void CEventWindow::TentativeCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->OnTentativeToggle();
}

void CEventWindow::SuggestCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->OnSuggestTimeButton();
}

void CEventWindow::RepeatingCB(Widget, XtPointer self, XtPointer) {
  static_cast<CEventWindow*>(self)->OnRepeatingButton();
}
