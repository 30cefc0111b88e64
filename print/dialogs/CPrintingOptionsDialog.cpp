/*
 * Builds the tabbed Motif window for editing print layouts and acts as the user interface of the
 * inherited KDR_PrintOptionsDialog. create makes the layout list, the pages on their tab stack and
 * the buttons; the constructor then registers the pages, loads the current layout and chooses the
 * first tab from the print request. Tab changes come in as widgets and are turned into pages
 * before LeavePage or EnterPage is called. Button presses go through ButtonCB and layout choices
 * through ListenToMessage. The remaining overrides put the base's questions and errors on the
 * screen.
 */
#include "print/dialogs/CPrintingOptionsDialog.h"
#include "print/dialogs/PrintDialogSupport.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "platform/epak/epak.h"
#include "print/dialogs/CAskForText.h"
#include "print/dialogs/CPOPages.h"
#include "print/options/KDR_PagesToPrint.h"
#include "ui/CAlert.h"

namespace {
constexpr uint16_t kQuestionTitle = 4324;
constexpr uint16_t kErrorTitle = 4322;

// The tabs in the order of the pages, with their help topics.
const char* const kTabNames[KDR_PrintOptionsDialog::kPages] = {
    "tab_daily", "tab_weekly", "tab_monthly", "tab_multiWeek",
    "tab_dayList", "tab_task", "tab_fonts", "tab_margins"};
// Indexed by the same page numbers as kTabNames and m_forms, so a new or moved page has to change
// in all three. Entry 3, for instance, pairs tab_multiWeek with topic 10186.
const uint16_t kHelpTopics[KDR_PrintOptionsDialog::kPages] = {10181, 10191, 10185, 10186,
                                                               10184, 10190, 10182, 10183};

// left and right are hundredths of the form's width, as m_form has a fraction base of 100: OK,
// from 2 to 22, takes a fifth of it. With no attachment at the top, the row stays 10 above the
// bottom edge at its own height.
Widget RowButton(const char* name, Widget form, int left, int right) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNrecomputeSize, False,
      XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

// name goes in as the proposed text and comes out as the answer. It is replaced only when
// CAskForText returns 1, so after a cancel it still holds the proposal.
bool AskName(Widget parent, uint16_t titleId, KDR_String& name) {
  KDR_String prompt, title;
  prompt.LoadString(4330);
  title.LoadString(titleId);
  KDR_String result;
  if (CAskForText::Run(parent, prompt, title, &result, name) != 1) return false;
  name = result;
  return true;
}
}  // namespace

// When set, Run calls it after Initialize and before the modal run; the dialog it receives is gone
// once Run returns.
void (*CPrintingOptionsDialog::s_onCreated)(CPrintingOptionsDialog* dialog) = nullptr;

void CPrintingOptionsDialog::Run(Widget parent, const KDR_PagesToPrint& request) {
  std::unique_ptr<CPrintingOptionsDialog> dialog(
      new CPrintingOptionsDialog("CPrintingOptionsDialog", parent, request));
  // The layout list 40 characters wide.
  printdlg::ComboColumns(dialog->m_layoutCombo->baseWidget(),
                         dialog->m_layoutCombo->GetTextWidget(), 40);
  dialog->Initialize();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

CPrintingOptionsDialog::CPrintingOptionsDialog(const char* name, Widget parent,
                                               const KDR_PagesToPrint& request)
    : BxUIComponent(name), CTabDialog(name, parent) {
  create(m_shell);
  requestKind = request.requestKind;
  for (int i = 0; i < kPages; ++i) {
    // m_forms holds the pages as CPOPageForm pointers, so each is cast down to its own class, from
    // which the compiler finds the KDR_POPageBase part. static_cast checks nothing at run time:
    // the cases must agree with the classes that create stores at each index.
    KDR_POPageBase* page = nullptr;
    switch (i) {
      case kDaily: page = static_cast<CPOPageDaily*>(m_forms[i]); break;
      case kWeekly: page = static_cast<CPOPageWeekly*>(m_forms[i]); break;
      case kMonthly: page = static_cast<CPOPageMonthly*>(m_forms[i]); break;
      case kMultiWeek: page = static_cast<CPOPageMultiWeek*>(m_forms[i]); break;
      case kDayList: page = static_cast<CPOPageMeeting*>(m_forms[i]); break;
      case kTask: page = static_cast<CPOPageTask*>(m_forms[i]); break;
      case kFonts: page = static_cast<CPOPageFonts*>(m_forms[i]); break;
      default: page = static_cast<CPOPageMargins*>(m_forms[i]); break;
    }
    SetPage(static_cast<Page>(i), page);
  }
  // Comes after the loop, so that every page is registered before the layout is loaded.
  LoadCurrent();
  // Daily is the first choice and wins whenever printDaily is set. Without it, Weekly comes before
  // Monthly: a request with both printWeekly and printMonthly opens on Weekly, and one with only
  // printMonthly opens on Monthly.
  Widget first = GetTab(kDaily);
  if (requestKind == 3) {
    // Request kind 3 keeps just Fonts and Margins in view. The six other pages are unmanaged but
    // still exist and stay registered; the loop relies on their numbers running without a gap from
    // kDaily to kTask.
    for (int i = kDaily; i <= kTask; ++i) m_forms[i]->unmanage();
    first = GetTab(kFonts);
  } else if (request.printWeekly != 0 && request.printDaily == 0) {
    first = GetTab(kWeekly);
  } else if (request.printMonthly != 0 && request.printDaily == 0 && request.printWeekly == 0) {
    first = GetTab(kMonthly);
  }
  SetInitialTab(first);
  // The listener and layoutMenu are set only now, so neither is in place while LoadCurrent runs
  // above; Run calls Initialize after both are.
  m_layoutCombo->AddListener(this);
  layoutMenu = m_layoutCombo;
}

// Cuts every link before freeing what it leads to. Listener, layoutMenu, page registrations and
// the tab callback go first, so that tearing down the widgets can't call back into a dialog that
// is being destroyed. The page and combo objects are deleted after their widgets.
CPrintingOptionsDialog::~CPrintingOptionsDialog() {
  if (m_layoutCombo != nullptr) m_layoutCombo->RemoveListener(this);
  layoutMenu = nullptr;
  for (int i = 0; i < kPages; ++i) SetPage(static_cast<Page>(i), nullptr);
  if (m_tabStack != nullptr)
    XtRemoveCallback(m_tabStack, "tabSelectedCallback", CTabDialog::TabChangedCallback,
                     static_cast<CTabDialog*>(this));
  m_currentTab = nullptr;
  destroyWidget();
  for (CPOPageForm* form : m_forms) delete form;
  delete m_layoutCombo;
}

// The page's base widget stands for its tab in comparisons. page must lie from 0 to kPages - 1, as
// it is not checked here.
Widget CPrintingOptionsDialog::GetTab(int page) const {
  return m_forms[page] != nullptr ? m_forms[page]->baseWidget() : nullptr;
}

void CPrintingOptionsDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // 667 wide rather than 630: at 630 the eight tabs, in the labels'
  // Helvetica of the resources, leave the last one 36 pixels short of its
  // label, and the daily page's 45-character lists in Courier reach a
  // pixel past the page.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 667, XmNresizePolicy,
                            XmRESIZE_GROW, XmNnoResize, True, XmNautoUnmanage, False,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNfractionBase,
                            100, nullptr);
  _w = m_form;
  installDestroyHandler();
  // Here the widget passed is the form, which ButtonCB matches to no button and so treats as Help.
  XtAddCallback(m_form, XmNhelpCallback, ButtonCB, this);

  // The layout list with New..., Rename... and Delete... down its right,
  // in a frame above the tab stack.
  Widget frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 14, nullptr);
  XtVaCreateManagedWidget("label", xmLabelWidgetClass, frame, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, XmNmarginHeight, 0,
                                         XmNfractionBase, 100, nullptr);
  m_layoutCombo = new CU32ComboBox("combo_LayoutName");
  m_layoutCombo->create(form1);
  m_layoutCombo->SetVisibleItemCount(8);
  XtVaSetValues(m_layoutCombo->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 35, nullptr);
  m_layoutCombo->manage();
  const char* names[3] = {"btn_new", "btn_rename", "btn_delete"};
  const int tops[3] = {0, 32, 64};
  // Pointers to the members let one loop create the three buttons and store each in its own field;
  // names, tops and slots must keep the same order. The tops are hundredths of form1's height.
  Widget* slots[3] = {&btn_new, &btn_rename, &btn_delete};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = XtVaCreateManagedWidget(
        names[i], xmPushButtonWidgetClass, form1, XmNwidth, 100, XmNheight, 30,
        XmNrecomputeSize, False, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, tops[i],
        XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
    XtAddCallback(*slots[i], XmNactivateCallback, ButtonCB, this);
  }

  // The pages, from a quarter of the dialog's height down to the row of
  // buttons.
  Arg args[12];
  // Counts the arguments filled in so far. The increment stands outside XtSetArg because that
  // macro uses its first argument more than once. Nine of the twelve places are used.
  Cardinal n = 0;
  XtSetArg(args[n], const_cast<char*>("uniformTabSize"), False), ++n;
  // 411 high, and higher only when a page asks for more.
  XtSetArg(args[n], XmNheight, 411), ++n;
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_GROW), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_POSITION), ++n;
  XtSetArg(args[n], XmNtopPosition, 25), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 10), ++n;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNrightOffset, 10), ++n;
  m_tabStack = XiCreateTabStack(m_form, "tabStack", args, n);
  XtManageChild(m_tabStack);
  // The client data travels as an untyped pointer, so it is stored as the CTabDialog part, whose
  // address can differ from that of the whole object. The destructor must pass the same function
  // and pointer, since Xt matches both when it removes a callback.
  XtAddCallback(m_tabStack, "tabSelectedCallback", CTabDialog::TabChangedCallback,
                static_cast<CTabDialog*>(this));
  // Possible only now that the tab stack exists. The frame fills the space from the top of the
  // dialog to 10 above the tabs.
  XtVaSetValues(frame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, m_tabStack,
                XmNbottomOffset, 10, nullptr);

  CPOPageDaily* daily = new CPOPageDaily(kTabNames[kDaily]);
  CPOPageWeekly* weekly = new CPOPageWeekly(kTabNames[kWeekly]);
  CPOPageMonthly* monthly = new CPOPageMonthly(kTabNames[kMonthly]);
  CPOPageMultiWeek* multi = new CPOPageMultiWeek(kTabNames[kMultiWeek]);
  CPOPageMeeting* list = new CPOPageMeeting(kTabNames[kDayList]);
  CPOPageTask* task = new CPOPageTask(kTabNames[kTask]);
  CPOPageFonts* fonts = new CPOPageFonts(kTabNames[kFonts]);
  CPOPageMargins* margins = new CPOPageMargins(kTabNames[kMargins]);
  // From here m_forms owns the pages, and the destructor deletes them through it.
  m_forms[kDaily] = daily;
  m_forms[kWeekly] = weekly;
  m_forms[kMonthly] = monthly;
  m_forms[kMultiWeek] = multi;
  m_forms[kDayList] = list;
  m_forms[kTask] = task;
  m_forms[kFonts] = fonts;
  m_forms[kMargins] = margins;
  daily->create(m_tabStack);
  weekly->create(m_tabStack);
  monthly->create(m_tabStack);
  multi->create(m_tabStack);
  list->create(m_tabStack);
  task->create(m_tabStack);
  fonts->create(m_tabStack);
  margins->create(m_tabStack);
  for (CPOPageForm* form : m_forms) form->manage();

  btn_ok = RowButton("btn_ok", m_form, 2, 22);
  btn_cancel = RowButton("btn_cancel", m_form, 26, 47);
  btn_help = RowButton("btn_help", m_form, 51, 72);
  btn_reset = RowButton("btn_reset", m_form, 77, 98);
  // The stack's lower edge waits for the button row, which it needs as a neighbour; together with
  // the top at 25 this lets the pages fill the space between.
  XtVaSetValues(m_tabStack, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_cancel,
                XmNbottomOffset, 7, nullptr);
  for (Widget b : {btn_ok, btn_cancel, btn_help, btn_reset})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// Searches the pages for the one whose widget is tab. An unknown widget gives null, which the
// callers pass on to LeavePage or EnterPage.
KDR_POPageBase* CPrintingOptionsDialog::PageOfTab(Widget tab) {
  for (int i = 0; i < kPages; ++i)
    if (GetTab(i) == tab) return GetPage(static_cast<Page>(i));
  return nullptr;
}

bool CPrintingOptionsDialog::CanLeaveTab(Widget currentTab) {
  return LeavePage(PageOfTab(currentTab));
}

void CPrintingOptionsDialog::OnTabSelected(Widget newTab) { EnterPage(PageOfTab(newTab)); }

// Only a change of the layout list is handled here. param is compared as a TComboBox<unsigned int>
// pointer because the addresses of base and whole object can differ; all else goes to CTabDialog.
void CPrintingOptionsDialog::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged &&
      param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(m_layoutCombo))) {
    ChangeLayout();
    return;
  }
  CTabDialog::ListenToMessage(message, param);
}

// When Accept returns false no result is set.
void CPrintingOptionsDialog::OnOK() {
  if (Accept()) SetResult(2);
}

// CancelHook runs first, before the result 3 is set.
void CPrintingOptionsDialog::OnCancel() {
  CancelHook();
  SetResult(3);
}

// Shows the topic of the tab in m_currentTab. The test for null keeps an unset m_currentTab from
// matching a page without a widget; with no match, nothing is shown.
void CPrintingOptionsDialog::OnHelp() {
  for (int i = 0; i < kPages; ++i)
    if (GetTab(i) != nullptr && GetTab(i) == m_currentTab) {
      ShowHelpForWidget(m_form, kHelpTopics[i]);
      return;
    }
}

void CPrintingOptionsDialog::ButtonCB(Widget w, XtPointer self, XtPointer) {
  CPrintingOptionsDialog* d = static_cast<CPrintingOptionsDialog*>(self);
  if (w == d->btn_ok) d->OnOK();
  else if (w == d->btn_cancel) d->OnCancel();
  else if (w == d->btn_reset) d->ResetLayout();
  else if (w == d->btn_new) d->NewLayout();
  else if (w == d->btn_rename) d->RenameLayout();
  else if (w == d->btn_delete) d->RemoveLayout();
  else d->OnHelp();
}

void CPrintingOptionsDialog::ShowTooManyLayouts() {
  KDR_String text;
  text.FormatMessage(4357, "\n");
  CAlert::ShowError(m_shell, text, kErrorTitle);
}

void CPrintingOptionsDialog::ShowLayoutExists(const KDR_String& name) {
  KDR_String text;
  text.FormatMessage(4358, name.GetBuffer(), "\n");
  CAlert::ShowError(m_shell, text, kErrorTitle);
}

// Answer 0 is the one that confirms; every other answer keeps the layout.
bool CPrintingOptionsDialog::ConfirmDelete(const KDR_String& name) {
  KDR_String text;
  text.FormatMessage(21131, name.GetBuffer());
  return CAlert::AskQuestion(m_shell, text, kQuestionTitle, 0) == 0;
}

// Loads string 21132 into name as the proposal, overwriting what the caller had there, so name is
// a chosen name only when this returns true.
bool CPrintingOptionsDialog::AskNewLayoutName(KDR_String& name) {
  name.LoadString(21132);
  return AskName(m_shell, 4325, name);
}

// The caller passes the text to propose in name, and finds it unchanged if the user cancels.
bool CPrintingOptionsDialog::AskRenameLayoutName(KDR_String& name) {
  return AskName(m_shell, 21128, name);
}

// The last argument adds a Cancel choice, so there are more than two outcomes and the answer is
// returned as a number for the caller to tell apart.
int CPrintingOptionsDialog::AskSaveChanges(const KDR_String& name) {
  KDR_String text;
  text.FormatMessage(21078, name.GetBuffer());
  return CAlert::AskQuestion(m_shell, text, kQuestionTitle, 0, true);
}

// Affects Rename and Delete only; New and the buttons at the bottom stay as they are.
void CPrintingOptionsDialog::EnableUserLayoutButtons(bool enable) {
  XtSetSensitive(btn_rename, enable ? True : False);
  XtSetSensitive(btn_delete, enable ? True : False);
}
