/*
 * Runs the modal print dialog for agenda pages, with two date controls and eight page toggles
 * added to the common print dialog. The object is its own request: Initialize copies the caller's
 * values into it and shows them, and the controls are read back before each print or preview.
 * Validate must then accept the values before the common dialog goes on. The toggle table, the
 * widget array and Flag share one index order, which has to stay the same in all three.
 */
#include "print/dialogs/CAgendaPrint.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CDateControl.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "ui/CAlert.h"

namespace {
constexpr uint16_t kHelpTopic = 10011;
constexpr uint16_t kBlankTitle = 1131;

// The toggles in the request's flag order, with their cell in the grid.
struct ToggleCell {
  const char* name;
  int column, row;
};
// The index is the page's number in Flag, while column and row only place it, so the two orders
// differ: entry 5, tbGroupDayList1, sits in column 2, row 1, and entry 6 above it in row 0.
const ToggleCell kToggles[8] = {
    {"tbDaily1", 0, 0},        {"tbWeekly1", 0, 1},       {"tbMonthly1", 0, 2},
    {"cAgendaPrint_btn_multiWeek", 1, 0}, {"tbDayList1", 1, 1}, {"tbGroupDayList1", 2, 1},
    {"tbGroupDaily1", 2, 0},   {"tbCalendar1", 1, 2},
};
// Left and top positions in percent of the form. The zeros are not used as positions, since the
// first column and row attach to the form's edge with an offset of 10.
const int kColumns[3] = {0, 28, 57};
const int kRows[3] = {0, 38, 68};

}  // namespace

// The request must not be null, as it is dereferenced without a test. The caller's object is const
// and stays as it was, whatever is chosen in the dialog.
void CAgendaPrint::Print(Widget parent, const KDR_PagesToPrint* request, KDR_String name) {
  std::unique_ptr<CAgendaPrint> dialog(new CAgendaPrint("CAgendaPrint", parent));
  dialog->Initialize(*request);
  dialog->SetFileName(name);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

CAgendaPrint::CAgendaPrint(const char* name, Widget parent)
    : CDefaultPrint(name, parent, nullptr, 0) {
  // The base is first given a null request because the KDR_AgendaPrintDialog part is constructed
  // after it. By now that part exists and can be set as the request, before create builds the
  // controls.
  SetRequest(static_cast<KDR_AgendaPrintDialog*>(this));
  create(m_shell);
}

CAgendaPrint::~CAgendaPrint() {
  // These pointers belong to the logic base, which outlives this body; they are cleared before the
  // controls they point to are deleted.
  fromDateControl = nullptr;
  toDateControl = nullptr;
  // The widgets go with the form; the controls after it.
  destroyWidget();
  delete m_startDate;
  delete m_endDate;
}

void CAgendaPrint::create(Widget parent) {
  CDefaultPrint::create(parent);
  SetFormHeight(437);
}

// Maps a toggle index to the matching flag in this object's request; i must be 0 to 7, as nothing
// checks it. The array is built at each call because it holds addresses of this object's own
// members.
uint32_t* CAgendaPrint::Flag(int i) {
  uint32_t* flags[8] = {&printDaily,     &printWeekly,       &printMonthly,    &printMultiWeek,
                        &printDayList,   &printGroupDayList, &printGroupDaily, &printCalendar};
  return flags[i];
}

void CAgendaPrint::CreateExtraControls(Widget form) {
  XtVaSetValues(form, XmNfractionBase, 100, nullptr);
  Widget pagesForm = nullptr;
  // The pages frame is made before the dates frame, although it lies below, because the dates
  // frame attaches its bottom edge to it.
  Widget pages =
      printdlg::TitledFrame("frame2", "lblAgendaPages1", "cAgendaPrint_form", form, &pagesForm);
  XtVaSetValues(pages, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 63,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, nullptr);
  XtVaSetValues(pagesForm, XmNfractionBase, 100, nullptr);
  for (int i = 0; i < 8; ++i) {
    const ToggleCell& c = kToggles[i];
    m_toggles[i] = XtVaCreateManagedWidget(c.name, xmToggleButtonWidgetClass, pagesForm,
                                           XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    // Column and row are handled apart: tbWeekly1 at column 0, row 1 gets a left offset of 10 from
    // the form and a top at 38 %, and tbCalendar1 at column 1, row 2 gets 28 % and 68 %.
    if (c.column == 0)
      XtVaSetValues(m_toggles[i], XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    else
      XtVaSetValues(m_toggles[i], XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
                    kColumns[c.column], nullptr);
    if (c.row == 0)
      XtVaSetValues(m_toggles[i], XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
    else
      XtVaSetValues(m_toggles[i], XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
                    kRows[c.row], nullptr);
  }

  Widget datesForm = nullptr;
  Widget dates =
      printdlg::TitledFrame("frame5", "lblDates2", "cAgendaPrint_form1", form, &datesForm);
  // The frame runs from 45 % of the form down to 10 above the pages frame, so it takes whatever
  // height lies between.
  XtVaSetValues(dates, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 45,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, pages, XmNbottomOffset,
                10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  XtVaSetValues(datesForm, XmNfractionBase, 100, nullptr);
  Widget from = XtVaCreateManagedWidget("lblDatesFrom2", xmLabelWidgetClass, datesForm,
                                        XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 13,
                                        XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                                        nullptr);
  m_startDate = new CDateControl("startDate");
  m_startDate->create(datesForm);
  // The first date ends short of "To:" at 45 %: with larger fonts the form
  // grows until the date fits there, rather than the date running over
  // the label.
  XtVaSetValues(m_startDate->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNtopWidget, from, XmNtopOffset, -8, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, from, XmNleftOffset, 25, XmNrightAttachment, XmATTACH_POSITION,
                XmNrightPosition, 45, XmNrightOffset, 10, nullptr);
  m_startDate->manage();
  Widget to = XtVaCreateManagedWidget("lblDatesTo2", xmLabelWidgetClass, datesForm,
                                      XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                                      from, XmNleftAttachment, XmATTACH_POSITION,
                                      XmNleftPosition, 45, nullptr);
  m_endDate = new CDateControl("endDate");
  m_endDate->create(datesForm);
  // As with the first date, the control hangs on its label: its top is 8 above the label's top and
  // its left edge 25 to the right of the label.
  XtVaSetValues(m_endDate->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNtopWidget, to, XmNtopOffset, -8, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, to, XmNleftOffset, 25, nullptr);
  m_endDate->manage();
  XtVaCreateWidget("cDefaultPrint_form", xmFormWidgetClass, form, nullptr);
}

void CAgendaPrint::Initialize(const KDR_PagesToPrint& request) {
  // The cast limits the assignment to the request part, leaving the widgets and the rest of the
  // dialog alone. It comes first so that all later steps work on the caller's values.
  static_cast<KDR_PagesToPrint&>(*this) = request;
  CDefaultPrint::Initialize();
  // The logic base gets the two controls before ShowDates is called; they exist by now because the
  // constructor has run create.
  fromDateControl = m_startDate;
  toDateControl = m_endDate;
  // The two group pages, toggles 5 and 6, can be changed only for a request of kind 2. Insensitive
  // toggles still show their flags and are still read back, so a flag set by the caller is kept.
  Boolean group = requestKind == 2 ? True : False;
  XtSetSensitive(m_toggles[5], group);
  XtSetSensitive(m_toggles[6], group);
  for (int i = 0; i < 8; ++i)
    XmToggleButtonSetState(m_toggles[i], *Flag(i) != 0 ? True : False, False);
  ShowDates();
}

void CAgendaPrint::ReadExtraControls() {
  for (int i = 0; i < 8; ++i) *Flag(i) = XmToggleButtonGetState(m_toggles[i]) ? 1 : 0;
  ReadDates();
}

void CAgendaPrint::OnPrint() {
  // The controls are read first, so that Validate judges what is on screen and not the values of
  // the last read. If it returns 0, the common dialog's step is not reached.
  ReadExtraControls();
  if (Validate() == 0) return;
  CDefaultPrint::OnPrint();
}

void CAgendaPrint::OnPreview() {
  ReadExtraControls();
  if (Validate() == 0) return;
  CDefaultPrint::OnPreview();
}

void CAgendaPrint::OnHelp() { ShowHelpForWidget(m_form, kHelpTopic); }

void CAgendaPrint::ReportBadDateInterval() { CAlert::ShowError(m_shell, 21110, kBlankTitle); }

void CAgendaPrint::ReportNoPageSelected() { CAlert::ShowError(m_shell, 21111, kBlankTitle); }
