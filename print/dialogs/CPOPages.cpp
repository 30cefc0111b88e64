#include "print/dialogs/CPOPages.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "controls/CFloatField.h"
#include "controls/CNumberField.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "foundation/KDR_String.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
constexpr uint16_t kBlankTitle = 1131;
constexpr uint16_t kErrorTitle = 4322;
constexpr uint16_t kInvalidNumber = 21077;
// The page's margin, the room between rows, between a lead and its
// control, and between the two columns.
constexpr int kMargin = 12;
constexpr int kRowGap = 6;
constexpr int kBesideGap = 8;
constexpr int kColumnGap = 24;

// A widget's size as it asks for it, or as it was set when larger (a combo
// box widened to its items).
void SizeOf(Widget w, int& width, int& height) {
  XtWidgetGeometry preferred{};
  XtQueryGeometry(w, nullptr, &preferred);
  Dimension setWidth = 0, setHeight = 0, border = 0;
  XtVaGetValues(w, XmNwidth, &setWidth, XmNheight, &setHeight, XmNborderWidth, &border, nullptr);
  width = std::max<int>(setWidth, (preferred.request_mode & CWWidth) ? preferred.width : 0) +
          2 * border;
  height = std::max<int>(setHeight, (preferred.request_mode & CWHeight) ? preferred.height : 0) +
           2 * border;
}

void ShowError(uint16_t id) { CAlert::ShowError(CWindowCore::GetActiveShell(), id, kBlankTitle); }

template <class Control>
Control* Make(const char* name, Widget form, std::vector<BxUIComponent*>& owned) {
  Control* control = new Control(name);
  owned.push_back(control);
  control->create(form);
  control->manage();
  return control;
}

// A list to choose from, `columns` characters wide, that the user cannot
// type into.
CU32ComboBox* Choice(const char* name, Widget form, std::vector<BxUIComponent*>& owned,
                     int visible, int columns) {
  CU32ComboBox* combo = new CU32ComboBox(name);
  owned.push_back(combo);
  combo->create(form);
  combo->SetTextEditable(false);
  combo->SetVisibleItemCount(visible);
  printdlg::ComboColumns(combo->baseWidget(), combo->GetTextWidget(), columns);
  combo->manage();
  return combo;
}

CNumberField* Number(const char* name, Widget form, std::vector<BxUIComponent*>& owned,
                     int columns, int most) {
  CNumberField* field = Make<CNumberField>(name, form, owned);
  field->SetColumns(columns);
  field->SetMaxLength(most);
  return field;
}

// A count in a row of a page: 6 characters wide, any length, and userData
// 1, so that the focus coming to it leaves its text unselected.
CNumberField* Count(const char* name, Widget row, std::vector<BxUIComponent*>& owned) {
  CNumberField* field = Make<CNumberField>(name, row, owned);
  field->SetColumns(6);
  field->SetUserData(1);
  return field;
}

// A titled frame in `parent` with its inner form, which is returned
// unmanaged.
Widget Frame(Widget parent, const char* frame, const char* title, const char* form,
             Widget* frameWidget) {
  Widget f = XtVaCreateManagedWidget(frame, xmFrameWidgetClass, parent, nullptr);
  XtVaCreateManagedWidget(title, xmLabelWidgetClass, f, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  *frameWidget = f;
  // Managed by the caller once its children are made and laid out, so
  // that it takes their sizes.
  return XtVaCreateWidget(form, xmFormWidgetClass, f, XmNmarginWidth, kMargin / 2,
                          XmNmarginHeight, kMargin / 2, nullptr);
}

// A row of a page's form holding its children on one line, centred on it.
Widget Row(const char* name, Widget form) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, form, XmNorientation,
                                 XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, XmNmarginWidth, 0,
                                 XmNmarginHeight, 0, XmNentryVerticalAlignment,
                                 XmALIGNMENT_CENTER, nullptr);
}

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// The top of a widget at a per cent of its form's height.
void TopAt(Widget w, int percent) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, percent, XmNtopOffset, 0,
                nullptr);
}

// The left edge of a widget in line with that of a sibling.
void LeftWith(Widget w, Widget sibling) {
  XtVaSetValues(w, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, sibling,
                XmNleftOffset, 0, nullptr);
}

// The left edge of a widget at a per cent of its form's width.
void LeftAt(Widget w, int percent) {
  XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, percent,
                XmNleftOffset, 0, nullptr);
}

// The top and left edges of a widget `top` and `left` pixels from its
// form's.
void FromCorner(Widget w, int top, int left) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, top, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, left, nullptr);
}

}  // namespace

CPOPageForm::~CPOPageForm() {
  // The widgets go with the page's form; the controls after it.
  destroyWidget();
  for (BxUIComponent* c : m_controls) delete c;
}

void CPOPageForm::CreateForm(Widget parent, bool placed) {
  // A page that places its widgets itself counts from its edges; the
  // others keep a margin around the rows they lay out.
  const Dimension margin = placed ? 0 : kMargin;
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNmarginWidth, margin, XmNmarginHeight, margin, XmNfractionBase, 100,
                        nullptr);
  installDestroyHandler();
}

Widget CPOPageForm::MakeToggle(Widget parent, const char* name, uint32_t* flag) {
  Widget t = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, XmNalignment,
                                     XmALIGNMENT_BEGINNING, nullptr);
  m_toggles.emplace_back(t, flag);
  return t;
}

Widget CPOPageForm::AddToggle(const char* name, uint32_t* flag, int column, int row) {
  Widget t = MakeToggle(_w, name, flag);
  m_cells.push_back({t, column, row, true, 0});
  return t;
}

Widget CPOPageForm::AddLabel(const char* name, int column, int row, int indent) {
  Widget l = XtVaCreateManagedWidget(name, xmLabelWidgetClass, _w, XmNalignment,
                                     XmALIGNMENT_BEGINNING, nullptr);
  m_cells.push_back({l, column, row, true, indent});
  return l;
}

void CPOPageForm::AddControl(Widget w, int column, int row) {
  m_cells.push_back({w, column, row, false, 0});
}

void CPOPageForm::Layout() { LayoutCells(m_cells); }

void CPOPageForm::LayoutCells(const std::vector<Cell>& cells, bool rightAlignLeads) {
  const size_t count = cells.size();
  if (count == 0) return;
  std::vector<int> widths(count), heights(count);
  int rows = 0;
  for (size_t i = 0; i < count; ++i) {
    SizeOf(cells[i].widget, widths[i], heights[i]);
    rows = std::max(rows, cells[i].row + 1);
  }
  auto hasControl = [&](int column, int row) {
    for (const Cell& c : cells)
      if (!c.lead && c.column == column && c.row == row) return true;
    return false;
  };
  auto hasColumn = [&](int column, int row) {
    for (const Cell& c : cells)
      if (c.column == column && c.row == row) return true;
    return false;
  };
  // Per column, the lead that reaches furthest among the rows with a
  // control in that column: the controls line up after it.
  int widestLead[2] = {-1, -1};
  int leadReach[2] = {0, 0};
  for (size_t i = 0; i < count; ++i) {
    const Cell& c = cells[i];
    if (!c.lead || !hasControl(c.column, c.row)) continue;
    const int reach = c.indent + widths[i];
    if (widestLead[c.column] < 0 || reach > leadReach[c.column]) {
      widestLead[c.column] = static_cast<int>(i);
      leadReach[c.column] = reach;
    }
  }
  // The first-column cell that reaches furthest among the rows with a
  // second column: the second column starts after it.
  int firstReachCell = -1, firstReach = 0;
  for (size_t i = 0; i < count; ++i) {
    const Cell& c = cells[i];
    if (c.column != 0 || !hasColumn(1, c.row)) continue;
    const int reach = c.lead ? c.indent + widths[i] : leadReach[0] + kBesideGap + widths[i];
    if (firstReachCell < 0 || reach > firstReach) {
      firstReachCell = static_cast<int>(i);
      firstReach = reach;
    }
  }
  // Each row as high as its tallest widget, which the next row goes under.
  std::vector<int> rowHeight(rows, 0), tallest(rows, -1);
  for (size_t i = 0; i < count; ++i) {
    const int r = cells[i].row;
    if (tallest[r] < 0 || heights[i] > rowHeight[r]) {
      rowHeight[r] = heights[i];
      tallest[r] = static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const Cell& c = cells[i];
    Widget above = nullptr;
    for (int r = c.row - 1; r >= 0 && above == nullptr; --r)
      if (tallest[r] >= 0) above = cells[tallest[r]].widget;
    const int centre = (rowHeight[c.row] - heights[i]) / 2;
    if (above == nullptr)
      XtVaSetValues(c.widget, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, centre, nullptr);
    else
      XtVaSetValues(c.widget, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above,
                    XmNtopOffset, kRowGap + centre, nullptr);
    if (!c.lead && widestLead[c.column] >= 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                    cells[widestLead[c.column]].widget, XmNleftOffset, kBesideGap, nullptr);
    } else if (c.column == 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, c.indent, nullptr);
      // A lead of a column with controls as wide as the widest one, its
      // text at its right end.
      if (rightAlignLeads && c.lead && widestLead[0] >= 0 && hasControl(0, c.row))
        XtVaSetValues(c.widget, XmNrecomputeSize, False, XmNwidth,
                      static_cast<Dimension>(leadReach[0] - c.indent), XmNalignment,
                      XmALIGNMENT_END, nullptr);
    } else if (firstReachCell >= 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                    cells[firstReachCell].widget, XmNleftOffset, kColumnGap + c.indent,
                    nullptr);
    } else {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 50,
                    XmNleftOffset, c.indent, nullptr);
    }
  }
}

void CPOPageForm::ShowToggles() {
  for (auto& t : m_toggles) XmToggleButtonSetState(t.first, *t.second != 0 ? True : False, False);
}

void CPOPageForm::ReadToggles() {
  for (auto& t : m_toggles) *t.second = XmToggleButtonGetState(t.first) ? 1 : 0;
}

// --- Daily --------------------------------------------------------------

namespace {
// The "Time Range" frame of the daily and weekly pages: its inner form
// holds Start and End with their labels.
Widget TimeRange(Widget page, const char* innerName, std::vector<BxUIComponent*>& owned,
                 CTimeControl** start, CTimeControl** end) {
  Widget frame = nullptr;
  Widget inner = Frame(page, "frame", "label3", innerName, &frame);
  // Made End first, each control before its label. Start stands first on
  // the line, and Tab, which the toolkit takes through a form's stops by
  // their places, goes to Start, then to End.
  *end = Make<CTimeControl>("endTime", inner, owned);
  Widget endLabel = Label("label5", inner);
  *start = Make<CTimeControl>("startTime", inner, owned);
  Widget startLabel = Label("label4", inner);
  // A time control is a form of its own: it is given the size it asks for.
  for (CTimeControl* control : {*start, *end}) {
    int width = 0, height = 0;
    SizeOf(control->baseWidget(), width, height);
    XtVaSetValues(control->baseWidget(), XmNwidth, static_cast<Dimension>(width), XmNheight,
                  static_cast<Dimension>(height), nullptr);
  }
  CPOPageForm::LayoutCells({{startLabel, 0, 0, true, 0},
                            {(*start)->baseWidget(), 0, 0, false, 0},
                            {endLabel, 1, 0, true, 0},
                            {(*end)->baseWidget(), 1, 0, false, 0}});
  XtManageChild(inner);
  return frame;
}
}  // namespace

void CPOPageDaily::create(Widget parent) {
  CreateForm(parent);
  CTimeControl *start = nullptr, *end = nullptr;
  Widget frame = TimeRange(_w, "form2", m_controls, &start, &end);
  startControl = start;
  endControl = end;
  const char* labels[3] = {"label", "label1", "label2"};
  const char* names[3] = {"cmbColumn1", "cmbColumn2", "cmbColumn3"};
  for (int i = 0; i < 3; ++i) {
    CU32ComboBox* combo = Choice(names[i], _w, m_controls, 8, 45);
    FillColumnChoices(*combo);
    AddLabel(labels[i], 0, i);
    AddControl(combo->baseWidget(), 0, i);
    columns[i] = combo;
  }
  m_cells.push_back({frame, 0, 3, true, 0});
  AddToggle("togStartTime", &startTime, 0, 4);
  AddToggle("togEndTime", &endTime, 1, 4);
  AddToggle("togLocation", &location, 0, 5);
  AddToggle("togDescription", &description, 1, 5);
  AddToggle("togGrayShading", &grayShading, 0, 6);
  AddToggle("togOverflowPages", &overflowPages, 1, 6);
  Layout();
}

void CPOPageDaily::UpdateControls() {
  ShowToggles();
  if (options == nullptr) return;
  if (startControl != nullptr) startControl->SetTime(options->dayRangeStart % 1440);
  if (endControl != nullptr) endControl->SetTime(options->dayRangeEnd % 1440);
}

int CPOPageDaily::ReadControls() {
  ReadToggles();
  return 1;
}

void CPOPageDaily::ShowErrorMessage(uint16_t messageId) { ShowError(messageId); }

// --- Weekly -------------------------------------------------------------

void CPOPageWeekly::create(Widget parent) {
  CreateForm(parent);
  CTimeControl *start = nullptr, *end = nullptr;
  m_cells.push_back({TimeRange(_w, "form1", m_controls, &start, &end), 0, 0, true, 0});
  startControl = start;
  endControl = end;
  // Made in the order of the layout's fields, the keyboard's order;
  // "Day events and notes" stands beside "Work days only".
  AddToggle("togWorkDaysOnly", &workDaysOnly, 0, 1);
  AddToggle("togStartTime", &startTime, 0, 2);
  AddToggle("togEndTime", &endTime, 1, 2);
  AddToggle("togLocation", &location, 0, 3);
  AddToggle("togDescription", &description, 1, 3);
  AddToggle("togGrayShading", &grayShading, 0, 4);
  AddToggle("togOverflowPages", &overflowPages, 1, 4);
  AddToggle("togDayEventsAndNotes", &dayEventsAndNotes, 1, 1);
  Layout();
}

int CPOPageWeekly::ReadControls() {
  ReadToggles();
  return 1;
}

void CPOPageWeekly::ShowErrorMessage(uint16_t messageId) { ShowError(messageId); }

// --- Monthly ------------------------------------------------------------

void CPOPageMonthly::create(Widget parent) {
  CreateForm(parent, true);
  // One below the other, in line with the first.
  Widget first = MakeToggle(_w, "togOverflowPages", &overflowPages);
  XtVaSetValues(first, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  TopAt(first, 4);
  const struct {
    const char* name;
    uint32_t* flag;
    int top;
  } below[] = {{"togWorkDaysOnly", &workDaysOnly, 25},
               {"togStartTime", &startTime, 48},
               {"togEndTime", &endTime, 71}};
  for (const auto& b : below) {
    Widget t = MakeToggle(_w, b.name, b.flag);
    TopAt(t, b.top);
    LeftWith(t, first);
  }
}

int CPOPageMonthly::ReadControls() {
  ReadToggles();
  return 1;
}

// --- Multi-week ---------------------------------------------------------

void CPOPageMultiWeek::create(Widget parent) {
  CreateForm(parent);
  // Made in the order the keyboard goes: the count, the four toggles,
  // then the count's label, which stands before it.
  m_weeks = Number("edit_numWeeks", _w, m_controls, 2, 1);
  AddControl(m_weeks->baseWidget(), 0, 0);
  AddToggle("btn_endTime", &endTime, 1, 1);
  AddToggle("btn_startTime", &startTime, 0, 1);
  AddToggle("btn_workDays", &workDaysOnly, 0, 2);
  AddToggle("btn_overflow", &overflowPages, 1, 2);
  AddLabel("s_numWeeks", 0, 0);
  Layout();
}

void CPOPageMultiWeek::UpdateControls() {
  ShowToggles();
  m_weeks->SetValue(weeksPerPage);
}

int CPOPageMultiWeek::ReadControls() {
  ReadToggles();
  weeksPerPage = m_weeks->GetValue();
  return 1;
}

void CPOPageMultiWeek::ShowWarning(uint16_t messageId) {
  KDR_String text;
  text.FormatMessage(messageId, 5);
  CAlert::ShowWarning(CWindowCore::GetActiveShell(), text, kBlankTitle);
}

// --- Day list -----------------------------------------------------------

void CPOPageMeeting::create(Widget parent) {
  CreateForm(parent, true);
  // Each count on the line of the toggle it belongs to.
  Widget attendeesRow = Row("rowColumn", _w);
  MakeToggle(attendeesRow, "togAttendees", &attendees);
  Label("label", attendeesRow);
  m_attendees = Count("numAttendees", attendeesRow, m_controls);
  FromCorner(attendeesRow, 6, 12);
  Widget charsRow = Row("rowColumn1", _w);
  MakeToggle(charsRow, "togDescription", &descriptions);
  Label("s_maxChar", charsRow);
  m_chars = Count("numMaxChars", charsRow, m_controls);
  TopAt(charsRow, 16);
  LeftWith(charsRow, attendeesRow);
  Widget dayEventsToggle = MakeToggle(_w, "togDayEvents", &dayEvents);
  TopAt(dayEventsToggle, 31);
  LeftWith(dayEventsToggle, charsRow);
  // A left column of toggles under "Day events", a right one from 39 per
  // cent of the width.
  const struct {
    const char* name;
    uint32_t* flag;
    int top;
    bool right;
  } toggles[] = {{"togOwner", &owner, 46, false},
                 {"togTasks", &tasks, 60, false},
                 {"togImportanceLevel", &importance, 74, false},
                 {"togEndTime", &endTime, 88, false},
                 {"togBoxed", &boxes, 46, true},
                 {"togTitle", &titleOnOwnLine, 60, true},
                 {"togEmptyDays", &emptyDays, 74, true},
                 {"togPreserveFormatting", &keepFormatting, 88, true}};
  for (const auto& t : toggles) {
    Widget w = MakeToggle(_w, t.name, t.flag);
    TopAt(w, t.top);
    if (t.right)
      LeftAt(w, 39);
    else
      LeftWith(w, dayEventsToggle);
  }
}

void CPOPageMeeting::UpdateControls() {
  ShowToggles();
  m_attendees->SetValue(static_cast<uint16_t>(maxAttendees));
  m_chars->SetValue(static_cast<uint16_t>(maxDescriptionChars));
}

int CPOPageMeeting::ReadControls() {
  ReadToggles();
  maxAttendees = m_attendees->GetValue();
  maxDescriptionChars = m_chars->GetValue();
  return 1;
}

void CPOPageMeeting::ShowErrorMessage(uint16_t messageId) { ShowError(messageId); }
void CPOPageMeeting::FocusMaxAttendees() {
  if (m_attendees != nullptr) m_attendees->SetFocus();
}
void CPOPageMeeting::FocusMaxDescriptionChars() {
  if (m_chars != nullptr) m_chars->SetFocus();
}

// --- Task list ----------------------------------------------------------

void CPOPageTask::create(Widget parent) {
  CreateForm(parent, true);
  Widget row = Row("rowColumn", _w);
  MakeToggle(row, "togTaskComment", &comment);
  Label("label1", row);
  m_chars = Count("numMaxChar1", row, m_controls);
  FromCorner(row, 11, 20);
  // One below the other, in line with the comment's row.
  const struct {
    const char* name;
    uint32_t* flag;
    int top;
  } below[] = {{"togStartDate", &startDate, 30},
               {"togDueDate", &dueDate, 52},
               {"togCompletionDate", &completionDate, 75}};
  for (const auto& b : below) {
    Widget t = MakeToggle(_w, b.name, b.flag);
    TopAt(t, b.top);
    LeftWith(t, row);
  }
}

void CPOPageTask::UpdateControls() {
  ShowToggles();
  m_chars->SetValue(static_cast<uint16_t>(maxCommentChars));
}

int CPOPageTask::ReadControls() {
  ReadToggles();
  maxCommentChars = m_chars->GetValue();
  return 1;
}

void CPOPageTask::ShowErrorMessage(uint16_t messageId) { ShowError(messageId); }
void CPOPageTask::FocusMaxCommentChars() {
  if (m_chars != nullptr) m_chars->SetFocus();
}

// --- Fonts --------------------------------------------------------------

void CPOPageFonts::create(Widget parent) {
  CreateForm(parent);
  struct Box {
    const char* frame;
    const char* title;
    const char* form;
    const char* combos[2];
    int menus[2];
  } const boxes[2] = {
      {"frame1", "label1", "form2", {"cmbTextFontName", "cmbTextFontSize"}, {kTextFace, kTextSize}},
      {"frame", "label", "form1", {"cmbHeaderFontSize", "cmbHeaderFontName"},
       {kHeaderSize, kHeaderFace}},
  };
  for (int b = 0; b < 2; ++b) {
    Widget frame = nullptr;
    Widget inner = Frame(_w, boxes[b].frame, boxes[b].title, boxes[b].form, &frame);
    std::vector<Cell> cells;
    for (int i = 0; i < 2; ++i) {
      CU32ComboBox* combo = Choice(boxes[b].combos[i], inner, m_controls, 3, 20);
      const int menu = boxes[b].menus[i];
      if (menu == kTextFace || menu == kHeaderFace)
        FillFaces(*combo);
      else
        FillSizes(*combo);
      menus[menu] = combo;
      cells.push_back({combo->baseWidget(), i, 0, true, 0});
    }
    LayoutCells(cells);
    XtManageChild(inner);
    m_cells.push_back({frame, 0, b, true, 0});
  }
  Layout();
}

// --- Margins ------------------------------------------------------------

CPOPageMargins::~CPOPageMargins() {
  if (m_unit != nullptr) m_unit->RemoveListener(this);
}

namespace {
// A titled frame of the margins page with its inner form, whose widgets
// stand at per cents of its size.
Widget MarginFrame(Widget page, const char* frame, const char* title, const char* form,
                   Widget* frameWidget) {
  Widget f = XtVaCreateManagedWidget(frame, xmFrameWidgetClass, page, nullptr);
  XtVaCreateManagedWidget(title, xmLabelWidgetClass, f, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  *frameWidget = f;
  return XtVaCreateManagedWidget(form, xmFormWidgetClass, f, XmNmarginWidth, 0, XmNmarginHeight,
                                 0, XmNfractionBase, 100, nullptr);
}

// A line of a margins frame: the label right-aligned, ending at 49 per
// cent of the width, and its field after it with its top where `top`
// puts it (pixels from the top, or a per cent of the height).
void MarginLine(Widget label, Widget field, int top, bool percent) {
  if (percent)
    TopAt(field, top);
  else
    XtVaSetValues(field, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, top, nullptr);
  XtVaSetValues(field, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label, XmNleftOffset,
                kBesideGap, nullptr);
  XtVaSetValues(label, XmNalignment, XmALIGNMENT_END, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 4, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 49,
                XmNrightOffset, 0, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                field, XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, field,
                nullptr);
}
}  // namespace

void CPOPageMargins::create(Widget parent) {
  CreateForm(parent, true);
  // Four frames in two rows and two columns: the right column from 51 per
  // cent of the width, the lower row from 34 per cent of the height.
  constexpr int kEdge = 8, kGap = 4;
  Widget frames[4] = {};
  Widget unitForm = MarginFrame(_w, "frame", "label", "form1", &frames[0]);
  m_unit = Choice("cmbUnit", unitForm, m_controls, 2, 15);
  FillUnits(*m_unit);
  m_unit->AddListener(this);
  unitList = m_unit;
  FromCorner(m_unit->baseWidget(), 10, 10);

  // Each count by the label of the pages it counts: "Column:" by the
  // pages one above the other, "Row:" by those side by side.
  Widget sheetForm = MarginFrame(_w, "frame1", "label1", "form2", &frames[1]);
  Widget columnLabel = Label("label2", sheetForm);
  m_rows = Number("numRow", sheetForm, m_controls, 2, 1);
  Widget rowLabel = Label("label3", sheetForm);
  m_columns = Number("numColumn", sheetForm, m_controls, 2, 1);
  MarginLine(columnLabel, m_rows->baseWidget(), 6, false);
  MarginLine(rowLabel, m_columns->baseWidget(), 53, true);

  const char* labels[8] = {"label5", "label6", "label7", "label8",
                           "label13", "label12", "label11", "label10"};
  const char* names[8] = {"floatMTop", "floatMBottom", "floatMLeft", "floatMRight",
                          "floatIMTop", "floatIMBottom", "floatIMLeft", "floatIMRight"};
  const char* frameNames[2][3] = {{"frame2", "label4", "form3"}, {"frame3", "label9", "form4"}};
  // The lines 17 pixels from the top, then at 31, 55 and 78 per cent.
  const int tops[4] = {17, 31, 55, 78};
  for (int f = 0; f < 2; ++f) {
    Widget inner =
        MarginFrame(_w, frameNames[f][0], frameNames[f][1], frameNames[f][2], &frames[2 + f]);
    for (int line = 0; line < 4; ++line) {
      const int i = f * 4 + line;
      Widget label = Label(labels[i], inner);
      CFloatField* field = Make<CFloatField>(names[i], inner, m_controls);
      field->SetColumns(6);
      field->SetMaxLength(5);
      m_margins[i] = field;
      MarginLine(label, field->baseWidget(), tops[line], line > 0);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const bool right = i % 2 == 1, lower = i / 2 == 1;
    Widget w = frames[i];
    if (right)
      XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 51, XmNleftOffset,
                    0, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, kEdge, nullptr);
    else
      XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, kEdge,
                    XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 51, XmNrightOffset,
                    kGap, nullptr);
    if (lower)
      XtVaSetValues(w, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 34, XmNtopOffset, 0,
                    XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, kEdge, nullptr);
    else
      XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, kEdge,
                    XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 34,
                    XmNbottomOffset, kGap, nullptr);
  }
}

void CPOPageMargins::UpdateControls() {
  m_columns->SetValue(static_cast<uint16_t>(columns));
  m_rows->SetValue(static_cast<uint16_t>(rows));
  for (int i = 0; i < 8; ++i) m_margins[i]->SetFloat(margins[i]);
}

int CPOPageMargins::ReadControls() {
  columns = m_columns->GetValue();
  rows = m_rows->GetValue();
  for (int i = 0; i < 8; ++i) {
    if (!m_margins[i]->GetFloat(margins[i])) {
      CAlert::ShowError(CWindowCore::GetActiveShell(), kInvalidNumber, kErrorTitle);
      return 0;
    }
  }
  return 1;
}

void CPOPageMargins::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged &&
      param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(m_unit)))
    OnUnitChanged();
}
