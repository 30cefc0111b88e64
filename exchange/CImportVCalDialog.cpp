/*
 * Builds three Motif windows and runs each as a modal dialog: a preview that steps through
 * vCalendar entries, the details of one entry, and a list of what a run left out. The constructor
 * makes the whole widget tree; a static Run or Show then fills it, offers it to g_onImportDialog
 * and stays in RunModal until a callback sets the result. The preview leaves stepping and deciding
 * to its KDR_vCalImportDlg base, which answers through ShowEntry, ShowInfo and Finish. Result 2
 * means finished and 3 cancelled.
 */
#include "exchange/CImportVCalDialog.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"

void (*g_onImportDialog)(CDialog* dialog) = nullptr;

namespace {

const uint16_t kPreviewHelp = 10141;
const int kPrevIcon = 115;
const int kNextIcon = 118;

void SetLabel(Widget w, const KDR_String& text) {
  // Motif keeps its own copy of a label string, so the XmString made here is freed as soon as it
  // is set; otherwise each entry shown would leak some.
  XmString s = XmStringCreateLocalized(const_cast<char*>(text.GetBuffer()));
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// left and right are positions in hundredths of the form's width, Motif's default fraction base.
// On the 520-wide preview, 2 to 20 runs from about 10 to 104 pixels.
Widget PushButton(const char* name, Widget form, int left, int right) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}

// The form is left unmanaged so that its children can be laid out before it appears. autoUnmanage
// must stay off: Motif would otherwise take the form down when a push button in it is pressed,
// even one that should keep the dialog open.
Widget ModalForm(const char* name, Widget shell, Dimension width, Dimension height) {
  return XtVaCreateWidget(name, xmFormWidgetClass, shell, XmNautoUnmanage, False,
                          XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNwidth, width,
                          XmNheight, height, XmNresizePolicy, XmRESIZE_NONE, nullptr);
}

// A label and, below it, a read-only scrolled text across the form, under
// `above` (the form's top when null) and over `below` when given; the text.
Widget TextBlock(Widget form, const char* labelName, const char* textName, int rows,
                 Widget above, Widget below, Widget* label = nullptr) {
  Widget l = XtVaCreateManagedWidget(labelName, xmLabelWidgetClass, form, XmNalignment,
                                     XmALIGNMENT_BEGINNING, XmNleftAttachment, XmATTACH_FORM,
                                     XmNleftOffset, 10, nullptr);
  // above is the text of an earlier block. Its scrolled window, not the text, is the form's child,
  // so the label attaches to XtParent(above).
  if (above == nullptr)
    XtVaSetValues(l, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
  else
    XtVaSetValues(l, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, XtParent(above),
                  XmNtopOffset, 10, nullptr);
  Arg args[5];
  Cardinal n = 0;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
  XtSetArg(args[n], XmNeditable, False), ++n;
  XtSetArg(args[n], XmNrows, rows), ++n;
  XtSetArg(args[n], XmNcolumns, 60), ++n;
  XtSetArg(args[n], XmNcursorPositionVisible, False), ++n;
  // XmCreateScrolledText returns the text widget, not the scrolled window around it. The form lays
  // out the window, so the attachments below go on XtParent(text), while callers get the text
  // itself for XmTextSetString.
  Widget text = XmCreateScrolledText(form, const_cast<char*>(textName), args, n);
  XtManageChild(text);
  XtVaSetValues(XtParent(text), XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNtopAttachment,
                XmATTACH_WIDGET, XmNtopWidget, l, XmNtopOffset, 4, nullptr);
  if (below != nullptr)
    XtVaSetValues(XtParent(text), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, below,
                  XmNbottomOffset, 10, nullptr);
  if (label != nullptr) *label = l;
  return text;
}

}  // namespace

// --- The preview -------------------------------------------------------------------------

CImportVCalDialog::CImportVCalDialog(const char* name, Widget parent)
    : BxUIComponent(name), KDR_vCalImportDlg(), CDialog(name, parent, true) {
  create(m_shell);
}

CImportVCalDialog::~CImportVCalDialog() {
  // The form goes first because its buttons still show the two pixmaps, which are freed after it.
  // The display comes from m_shell, so the shell must still exist at this point; a slot left at 0
  // had no icon.
  destroyWidget();
  Display* display = m_shell != nullptr ? XtDisplay(m_shell) : nullptr;
  for (Pixmap p : m_pixmaps)
    if (p != 0 && display != nullptr) XFreePixmap(display, p);
}

// Both labels stand at fixed columns, x 10 and x 150, so a label text has 140 pixels before it
// meets the value. The y given holds only until ShowEntry restacks the rows.
CImportVCalDialog::Row CImportVCalDialog::MakeRow(Widget board, const char* label,
                                                   const char* value, int y) {
  Row row;
  row.label = XtVaCreateManagedWidget(label, xmLabelWidgetClass, board, XmNx, 10, XmNy, y,
                                      XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  row.value = XtVaCreateManagedWidget(value, xmLabelWidgetClass, board, XmNx, 150, XmNy, y,
                                      XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  return row;
}

// Called once, from the constructor, with the shell that CDialog holds. Widgets read their
// resources when they are created, so setDefaultResources comes before the first of them; _w is
// set before installDestroyHandler, which is given no widget of its own.
void CImportVCalDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = ModalForm(_name, parent, 520, 420);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  XtVaCreateManagedWidget("s_icon", xmLabelWidgetClass, m_form, XmNtopAttachment, XmATTACH_FORM,
                          XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                          XmNlabelType, XmPIXMAP, nullptr);
  Widget status = XtVaCreateManagedWidget("s_status", xmLabelWidgetClass, m_form,
                                          XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                                          XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 40,
                                          nullptr);
  s_fraction = XtVaCreateManagedWidget("s_fraction", xmLabelWidgetClass, m_form,
                                       XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                                       XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, status,
                                       XmNleftOffset, 6, nullptr);
  CApplicationBase* app = CApplicationBase::GetApplication();
  const Dimension size = app != nullptr ? app->GetSmallIconButtonSize() : 30;
  Arg args[3];
  XtSetArg(args[0], const_cast<char*>("iconPlacement"), xi::IconOnly);
  XtSetArg(args[1], XmNwidth, size);
  XtSetArg(args[2], XmNheight, size);
  btn_previous = XiCreateIconButton(m_form, "btn_previous", args, 3);
  btn_next = XiCreateIconButton(m_form, "btn_next", args, 3);
  XtVaSetValues(btn_next, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  XtVaSetValues(btn_previous, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_next, XmNrightOffset,
                4, nullptr);
  if (app != nullptr && app->GetIconTable() != nullptr) {
    Pixel background = 0;
    // The icons are made for the colour behind them, read here from btn_next and used for both.
    // The pixmaps belong to this dialog, which frees them in its destructor.
    XtVaGetValues(btn_next, XmNbackground, &background, nullptr);
    m_pixmaps[0] = app->GetIconTable()->GetIconOnBackground(kPrevIcon, background);
    m_pixmaps[1] = app->GetIconTable()->GetIconOnBackground(kNextIcon, background);
    if (m_pixmaps[0] != 0) XtVaSetValues(btn_previous, XmNpixmap, m_pixmaps[0], nullptr);
    if (m_pixmaps[1] != 0) XtVaSetValues(btn_next, XmNpixmap, m_pixmaps[1], nullptr);
  }
  XtManageChild(btn_previous);
  XtManageChild(btn_next);

  // The lower part is built upwards: the row of buttons, then btn_view above it, then the frame
  // between btn_view and btn_next. Each attachment names a widget that must already exist, which
  // fixes this order.
  btn_add = PushButton("btn_add", m_form, 2, 20);
  btn_addAll = PushButton("btn_addAll", m_form, 22, 40);
  btn_reject = PushButton("btn_reject", m_form, 42, 60);
  btn_done = PushButton("btn_done", m_form, 62, 80);
  btn_cancel = PushButton("btn_cancel", m_form, 82, 98);
  btn_view = XtVaCreateManagedWidget(
      "btn_view", xmPushButtonWidgetClass, m_form, XmNbottomAttachment, XmATTACH_WIDGET,
      XmNbottomWidget, btn_add, XmNbottomOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, nullptr);
  Widget frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      btn_next, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
      XmATTACH_WIDGET, XmNbottomWidget, btn_view, XmNbottomOffset, 8, nullptr);
  XtVaCreateManagedWidget("s_information", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  // XmRESIZE_NONE keeps the board's size when SetRow hides or shows rows, so the layout does not
  // jump from entry to entry.
  Widget board = XtVaCreateManagedWidget("bulletinBoard1", xmBulletinBoardWidgetClass, frame,
                                         XmNresizePolicy, XmRESIZE_NONE, nullptr);
  m_title = MakeRow(board, "s_title", "data_title", 8);
  m_startDate = MakeRow(board, "s_startDate", "data_startDate", 36);
  m_startTime = MakeRow(board, "s_startTime", "data_startTime", 64);
  m_endDate = MakeRow(board, "s_endDate", "data_endDate", 92);
  m_endTime = MakeRow(board, "s_endTime", "data_endTime", 120);
  m_location = MakeRow(board, "s_location", "data_location", 148);
  m_importance = MakeRow(board, "s_Importance", "data_importance", 176);
  m_access = MakeRow(board, "s_access", "data_access", 204);

  for (Widget b : {btn_done, btn_cancel, btn_reject, btn_add, btn_addAll, btn_next, btn_view,
                   btn_previous})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_next, XmNcancelButton, btn_cancel, nullptr);
}

bool CImportVCalDialog::Run(Widget parent, KDR_ImportVCalendar* importer) {
  std::unique_ptr<CImportVCalDialog> dialog(new CImportVCalDialog("CImportVCalDialog", parent));
  dialog->Init(importer);
  if (g_onImportDialog != nullptr) g_onImportDialog(dialog.get());
  // Only 2 counts as finished, and both Done and Finish() set it. Cancel sets 3, so the caller
  // gets false.
  return dialog->RunModal(dialog.get()) == 2;
}

void CImportVCalDialog::SetRow(Row& row, const KDR_String& label, const KDR_String& value) {
  // An empty label text marks a field that is not shown for this entry: both widgets are hidden
  // and keep their old text. A later entry with the field brings them back below, and ShowEntry
  // reads the managed state to place the rows.
  if (label.GetLength() == 0) {
    XtUnmanageChild(row.label);
    XtUnmanageChild(row.value);
    return;
  }
  SetLabel(row.label, label);
  SetLabel(row.value, value);
  XtManageChild(row.label);
  XtManageChild(row.value);
}

void CImportVCalDialog::ShowEntry() {
  const KDR_PreviewTexts& t = GetTexts();
  SetLabel(s_fraction, t.status);
  // The title row gets only a new value: its label keeps the text it was made with and the row is
  // not hidden, so it heads the stack below.
  SetLabel(m_title.value, t.title);
  SetRow(m_startDate, t.startDateLabel, t.startDate);
  SetRow(m_startTime, t.startTimeLabel, t.startTime);
  SetRow(m_endDate, t.endDateLabel, t.endDate);
  SetRow(m_endTime, t.endTimeLabel, t.endTime);
  SetRow(m_location, t.locationLabel, t.location);
  SetRow(m_importance, t.importanceLabel, t.importance);
  SetRow(m_access, t.accessLabel, t.access);
  // The rows shown stand one below the other.
  Position y = 8;
  for (Row* row : {&m_title, &m_startDate, &m_startTime, &m_endDate, &m_endTime, &m_location,
                   &m_importance, &m_access}) {
    // A hidden row takes no space. With end date, end time and location hidden, the title stands
    // at 8, start date at 34, start time at 60, importance at 86 and access at 112; with all eight
    // shown the last is at 190.
    if (!XtIsManaged(row->label)) continue;
    XtVaSetValues(row->label, XmNy, y, nullptr);
    XtVaSetValues(row->value, XmNy, y, nullptr);
    y = static_cast<Position>(y + 26);
  }
}

void CImportVCalDialog::ShowInfo(const KDR_String& occurrences, const KDR_String& comments) {
  CImportVCalInfoDlg::Run(m_form, occurrences, comments);
}

void CImportVCalDialog::ButtonCB(Widget w, XtPointer self, XtPointer) {
  // The eight buttons share this callback, which tells them apart by widget; self is the dialog
  // passed to XtAddCallback. A button added to create() also needs a branch here, or its press
  // does nothing.
  CImportVCalDialog* d = static_cast<CImportVCalDialog*>(self);
  if (w == d->btn_next) d->ShowNext();
  else if (w == d->btn_previous) d->ShowPrevious();
  else if (w == d->btn_add) d->Add();
  else if (w == d->btn_addAll) d->AddAll();
  else if (w == d->btn_reject) d->Reject();
  else if (w == d->btn_view) d->View();
  else if (w == d->btn_done) {
    // Done applies the decisions before the dialog ends, so this has been done when Run returns
    // true. Cancel skips the step.
    d->ApplyDecisions();
    d->SetResult(2);
  } else if (w == d->btn_cancel) {
    d->SetResult(3);
  }
}

void CImportVCalDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  ShowHelpForWidget(static_cast<CImportVCalDialog*>(self)->m_form, kPreviewHelp);
}

// --- Details -----------------------------------------------------------------------------

CImportVCalInfoDlg::CImportVCalInfoDlg(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CImportVCalInfoDlg::~CImportVCalInfoDlg() { destroyWidget(); }

void CImportVCalInfoDlg::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = ModalForm(_name, parent, 480, 360);
  _w = m_form;
  installDestroyHandler();
  // The button is made first because the lower text block attaches to it. The comments keep the
  // height of their 5 rows; the occurrences, between them and the button, take what is left of the
  // form.
  Widget done = PushButton("pushButton", m_form, 38, 62);
  data_comments = TextBlock(m_form, "s_comments", "data_comments", 5, nullptr, nullptr);
  data_occurences = TextBlock(m_form, "s_occurences", "data_occurences", 6, data_comments, done);
  XtAddCallback(done, XmNactivateCallback, DoneCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, done, XmNcancelButton, done, nullptr);
}

void CImportVCalInfoDlg::Run(Widget parent, const KDR_String& occurrences,
                             const KDR_String& comments) {
  std::unique_ptr<CImportVCalInfoDlg> dialog(new CImportVCalInfoDlg("CImportVCalInfoDlg", parent));
  XmTextSetString(dialog->data_comments, const_cast<char*>(comments.GetBuffer()));
  XmTextSetString(dialog->data_occurences, const_cast<char*>(occurrences.GetBuffer()));
  if (g_onImportDialog != nullptr) g_onImportDialog(dialog.get());
  dialog->RunModal(dialog.get());
}

void CImportVCalInfoDlg::DoneCB(Widget, XtPointer self, XtPointer) {
  static_cast<CImportVCalInfoDlg*>(self)->SetResult(2);
}

// --- The report --------------------------------------------------------------------------

CImportReport::CImportReport(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CImportReport::~CImportReport() { destroyWidget(); }

void CImportReport::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = ModalForm(_name, parent, 560, 300);
  _w = m_form;
  installDestroyHandler();
  Widget ok = PushButton("btn_ok", m_form, 38, 62);
  // The block's label comes back in s_heading, because Show replaces its text with the heading of
  // the run.
  data_rows = TextBlock(m_form, "s_heading", "data_rows", 8, nullptr, ok, &s_heading);
  XtAddCallback(ok, XmNactivateCallback, OkCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, ok, XmNcancelButton, ok, nullptr);
}

void CImportReport::Run(Widget parent, const KDR_ImportReport& report) {
  if (!report.IsNeeded()) return;
  Show(parent, "CImportReport", report.Heading(), report.Columns(), report.Rows());
}

void CImportReport::Show(Widget parent, const char* name, const KDR_String& heading,
                         const KDR_String& columns, const std::vector<std::string>& rows) {
  std::unique_ptr<CImportReport> dialog(new CImportReport(name, parent));
  SetLabel(dialog->s_heading, heading);
  // The column names form the first line and each row ends in a newline, so two rows give three
  // lines of text. Motif copies the finished string, which may then go out of scope.
  std::string text = std::string(columns.GetBuffer()) + "\n";
  for (const std::string& row : rows) text += row + "\n";
  XmTextSetString(dialog->data_rows, const_cast<char*>(text.c_str()));
  if (g_onImportDialog != nullptr) g_onImportDialog(dialog.get());
  dialog->RunModal(dialog.get());
}

void CImportReport::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CImportReport*>(self)->SetResult(2);
}
