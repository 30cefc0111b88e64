#include "print/dialogs/CPOPages.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "controls/CFloatField.h"
#include "controls/CNumberField.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "foundation/KDR_String.h"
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
// The margins page's side labels stand in from their headings.
constexpr int kMarginIndent = 18;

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

// A list to choose from; the caller fills it, then fits its width to the
// items.
CU32ComboBox* Choice(const char* name, Widget form, std::vector<BxUIComponent*>& owned,
                     int visible) {
  CU32ComboBox* combo = new CU32ComboBox(name);
  owned.push_back(combo);
  combo->create(form);
  combo->SetTextEditable(false);
  combo->SetVisibleItemCount(visible);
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
}  // namespace

CPOPageForm::~CPOPageForm() {
  // The widgets go with the page's form; the controls after it.
  destroyWidget();
  for (BxUIComponent* c : m_controls) delete c;
}

void CPOPageForm::CreateForm(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNmarginWidth, kMargin, XmNmarginHeight, kMargin, nullptr);
  installDestroyHandler();
}

Widget CPOPageForm::AddToggle(const char* name, uint32_t* flag, int column, int row) {
  Widget t = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, _w, XmNalignment,
                                     XmALIGNMENT_BEGINNING, nullptr);
  m_cells.push_back({t, column, row, true, 0});
  m_toggles.emplace_back(t, flag);
  return t;
}

CTimeControl* CPOPageForm::AddTimeBeside(const char* label, const char* name, int column,
                                         int row) {
  AddLabel(label, column, row);
  CTimeControl* control = Make<CTimeControl>(name, _w, m_controls);
  AddControl(control->baseWidget(), column, row);
  return control;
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

void CPOPageForm::Layout() {
  const size_t count = m_cells.size();
  if (count == 0) return;
  std::vector<int> widths(count), heights(count);
  int rows = 0;
  for (size_t i = 0; i < count; ++i) {
    SizeOf(m_cells[i].widget, widths[i], heights[i]);
    rows = std::max(rows, m_cells[i].row + 1);
  }
  auto hasControl = [&](int column, int row) {
    for (const Cell& c : m_cells)
      if (!c.lead && c.column == column && c.row == row) return true;
    return false;
  };
  auto hasColumn = [&](int column, int row) {
    for (const Cell& c : m_cells)
      if (c.column == column && c.row == row) return true;
    return false;
  };
  // Per column, the lead that reaches furthest among the rows with a
  // control in that column: the controls line up after it.
  int widestLead[2] = {-1, -1};
  int leadReach[2] = {0, 0};
  for (size_t i = 0; i < count; ++i) {
    const Cell& c = m_cells[i];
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
    const Cell& c = m_cells[i];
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
    const int r = m_cells[i].row;
    if (tallest[r] < 0 || heights[i] > rowHeight[r]) {
      rowHeight[r] = heights[i];
      tallest[r] = static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const Cell& c = m_cells[i];
    Widget above = nullptr;
    for (int r = c.row - 1; r >= 0 && above == nullptr; --r)
      if (tallest[r] >= 0) above = m_cells[tallest[r]].widget;
    const int centre = (rowHeight[c.row] - heights[i]) / 2;
    if (above == nullptr)
      XtVaSetValues(c.widget, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, centre, nullptr);
    else
      XtVaSetValues(c.widget, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above,
                    XmNtopOffset, kRowGap + centre, nullptr);
    if (!c.lead && widestLead[c.column] >= 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                    m_cells[widestLead[c.column]].widget, XmNleftOffset, kBesideGap, nullptr);
    } else if (c.column == 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, c.indent, nullptr);
    } else if (firstReachCell >= 0) {
      XtVaSetValues(c.widget, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                    m_cells[firstReachCell].widget, XmNleftOffset, kColumnGap + c.indent,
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

void CPOPageDaily::create(Widget parent) {
  CreateForm(parent);
  const char* labels[3] = {"label", "label1", "label2"};
  const char* names[3] = {"cmbColumn1", "cmbColumn2", "cmbColumn3"};
  for (int i = 0; i < 3; ++i) {
    AddLabel(labels[i], 0, i);
    CU32ComboBox* combo = Choice(names[i], _w, m_controls, 8);
    FillColumnChoices(*combo);
    combo->FitToItems();
    AddControl(combo->baseWidget(), 0, i);
    columns[i] = combo;
  }
  startControl = AddTimeBeside("label4", "startTime", 0, 3);
  endControl = AddTimeBeside("label5", "endTime", 1, 3);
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
  startControl = AddTimeBeside("label4", "startTime", 0, 0);
  endControl = AddTimeBeside("label5", "endTime", 1, 0);
  AddToggle("togWorkDaysOnly", &workDaysOnly, 0, 1);
  AddToggle("togDayEventsAndNotes", &dayEventsAndNotes, 1, 1);
  AddToggle("togStartTime", &startTime, 0, 2);
  AddToggle("togEndTime", &endTime, 1, 2);
  AddToggle("togLocation", &location, 0, 3);
  AddToggle("togDescription", &description, 1, 3);
  AddToggle("togGrayShading", &grayShading, 0, 4);
  AddToggle("togOverflowPages", &overflowPages, 1, 4);
  Layout();
}

int CPOPageWeekly::ReadControls() {
  ReadToggles();
  return 1;
}

void CPOPageWeekly::ShowErrorMessage(uint16_t messageId) { ShowError(messageId); }

// --- Monthly ------------------------------------------------------------

void CPOPageMonthly::create(Widget parent) {
  CreateForm(parent);
  AddToggle("togStartTime", &startTime, 0, 0);
  AddToggle("togEndTime", &endTime, 1, 0);
  AddToggle("togWorkDaysOnly", &workDaysOnly, 0, 1);
  AddToggle("togOverflowPages", &overflowPages, 1, 1);
  Layout();
}

int CPOPageMonthly::ReadControls() {
  ReadToggles();
  return 1;
}

// --- Multi-week ---------------------------------------------------------

void CPOPageMultiWeek::create(Widget parent) {
  CreateForm(parent);
  AddLabel("s_numWeeks", 0, 0);
  m_weeks = Number("edit_numWeeks", _w, m_controls, 2, 1);
  AddControl(m_weeks->baseWidget(), 0, 0);
  AddToggle("btn_startTime", &startTime, 0, 1);
  AddToggle("btn_endTime", &endTime, 1, 1);
  AddToggle("btn_workDays", &workDaysOnly, 0, 2);
  AddToggle("btn_overflow", &overflowPages, 1, 2);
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
  CreateForm(parent);
  AddToggle("togAttendees", &attendees, 0, 0);
  AddLabel("s_maxAttendees", 1, 0);
  m_attendees = Number("numAttendees", _w, m_controls, 5, 5);
  AddControl(m_attendees->baseWidget(), 1, 0);
  AddToggle("togDescription", &descriptions, 0, 1);
  AddLabel("s_maxChars", 1, 1);
  m_chars = Number("numMaxChars", _w, m_controls, 5, 5);
  AddControl(m_chars->baseWidget(), 1, 1);
  AddToggle("togOwner", &owner, 0, 2);
  AddToggle("togImportanceLevel", &importance, 1, 2);
  AddToggle("togDayEvents", &dayEvents, 0, 3);
  AddToggle("togTasks", &tasks, 0, 4);
  AddToggle("togEmptyDays", &emptyDays, 1, 4);
  AddToggle("togEndTime", &endTime, 0, 5);
  AddToggle("togBoxed", &boxes, 1, 5);
  AddToggle("togTitle", &titleOnOwnLine, 0, 6);
  AddToggle("togPreserveFormatting", &keepFormatting, 1, 6);
  Layout();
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
  CreateForm(parent);
  AddToggle("togTaskComment", &comment, 0, 0);
  AddLabel("s_maxChar1", 1, 0);
  m_chars = Number("numMaxChar1", _w, m_controls, 5, 5);
  AddControl(m_chars->baseWidget(), 1, 0);
  AddToggle("togStartDate", &startDate, 0, 1);
  AddToggle("togDueDate", &dueDate, 0, 2);
  AddToggle("togCompletionDate", &completionDate, 0, 3);
  Layout();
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
  struct Row {
    const char* label;
    const char* combo;
    int menu;
    bool faces;
  } rows[4] = {{"label1", "cmbTextFontName", kTextFace, true},
               {"s_textSize", "cmbTextFontSize", kTextSize, false},
               {"label", "cmbHeaderFontName", kHeaderFace, true},
               {"s_headerSize", "cmbHeaderFontSize", kHeaderSize, false}};
  for (int i = 0; i < 4; ++i) {
    AddLabel(rows[i].label, 0, i);
    CU32ComboBox* combo = Choice(rows[i].combo, _w, m_controls, 3);
    if (rows[i].faces)
      FillFaces(*combo);
    else
      FillSizes(*combo);
    combo->FitToItems();
    AddControl(combo->baseWidget(), 0, i);
    menus[rows[i].menu] = combo;
  }
  Layout();
}

// --- Margins ------------------------------------------------------------

CPOPageMargins::~CPOPageMargins() {
  if (m_unit != nullptr) m_unit->RemoveListener(this);
}

void CPOPageMargins::create(Widget parent) {
  CreateForm(parent);
  AddLabel("label", 0, 0);
  m_unit = Choice("cmbUnit", _w, m_controls, 2);
  FillUnits(*m_unit);
  m_unit->FitToItems();
  AddControl(m_unit->baseWidget(), 0, 0);
  m_unit->AddListener(this);
  unitList = m_unit;
  // Each number stands by the label of what it edits.
  AddLabel("label2", 1, 0);
  m_columns = Number("numColumn", _w, m_controls, 2, 1);
  AddControl(m_columns->baseWidget(), 1, 0);
  AddLabel("label3", 1, 1);
  m_rows = Number("numRow", _w, m_controls, 2, 1);
  AddControl(m_rows->baseWidget(), 1, 1);
  // The margins and the internal margins in two columns under their
  // headings, each field by its side's label.
  AddLabel("label4", 0, 2);
  AddLabel("label9", 1, 2);
  const char* labels[8] = {"label5", "label6", "label7", "label8",
                           "label13", "label12", "label11", "label10"};
  const char* names[8] = {"floatMTop", "floatMBottom", "floatMLeft", "floatMRight",
                          "floatIMTop", "floatIMBottom", "floatIMLeft", "floatIMRight"};
  for (int i = 0; i < 8; ++i) {
    const int column = i < 4 ? 0 : 1, row = 3 + i % 4;
    AddLabel(labels[i], column, row, kMarginIndent);
    CFloatField* field = Make<CFloatField>(names[i], _w, m_controls);
    field->SetColumns(6);
    field->SetMaxLength(5);
    AddControl(field->baseWidget(), column, row);
    m_margins[i] = field;
  }
  Layout();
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
