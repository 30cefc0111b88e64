#include "print/dialogs/CPOPages.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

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
constexpr int kRowHeight = 34;

void Place(Widget w, int column, int row) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12 + row * kRowHeight, nullptr);
  if (column == 0)
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12, nullptr);
  else
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 50 * column, nullptr);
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

CU32ComboBox* Choice(const char* name, Widget form, std::vector<BxUIComponent*>& owned,
                     int columns, int visible) {
  CU32ComboBox* combo = new CU32ComboBox(name);
  owned.push_back(combo);
  combo->create(form);
  combo->SetTextEditable(false);
  combo->SetColumns(columns);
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
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();
}

Widget CPOPageForm::AddToggle(const char* name, uint32_t* flag, int column, int row) {
  Widget t = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, _w, XmNalignment,
                                     XmALIGNMENT_BEGINNING, nullptr);
  Place(t, column, row);
  m_toggles.emplace_back(t, flag);
  return t;
}

CTimeControl* CPOPageForm::AddTimeBeside(const char* label, const char* name, int column,
                                         int row) {
  Widget l = AddLabel(label, column, row);
  CTimeControl* control = Make<CTimeControl>(name, _w, m_controls);
  PlaceBeside(control->baseWidget(), l);
  return control;
}

Widget CPOPageForm::AddLabel(const char* name, int column, int row) {
  Widget l = XtVaCreateManagedWidget(name, xmLabelWidgetClass, _w, nullptr);
  Place(l, column, row);
  XtVaSetValues(l, XmNtopOffset, 18 + row * kRowHeight, nullptr);
  return l;
}

void CPOPageForm::PlaceBeside(Widget w, Widget label) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, label,
                XmNtopOffset, -6, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                XmNleftOffset, 8, nullptr);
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
    Widget label = AddLabel(labels[i], 0, i);
    CU32ComboBox* combo = Choice(names[i], _w, m_controls, 45, 8);
    FillColumnChoices(*combo);
    XtVaSetValues(combo->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                  label, XmNtopOffset, -6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 100,
                  nullptr);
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
}

int CPOPageMonthly::ReadControls() {
  ReadToggles();
  return 1;
}

// --- Multi-week ---------------------------------------------------------

void CPOPageMultiWeek::create(Widget parent) {
  CreateForm(parent);
  Widget label = AddLabel("s_numWeeks", 0, 0);
  m_weeks = Number("edit_numWeeks", _w, m_controls, 2, 1);
  PlaceBeside(m_weeks->baseWidget(), label);
  AddToggle("btn_startTime", &startTime, 0, 1);
  AddToggle("btn_endTime", &endTime, 1, 1);
  AddToggle("btn_workDays", &workDaysOnly, 0, 2);
  AddToggle("btn_overflow", &overflowPages, 1, 2);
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
  Widget most = AddLabel("s_maxAttendees", 1, 0);
  m_attendees = Number("numAttendees", _w, m_controls, 5, 5);
  PlaceBeside(m_attendees->baseWidget(), most);
  AddToggle("togDescription", &descriptions, 0, 1);
  Widget chars = AddLabel("s_maxChars", 1, 1);
  m_chars = Number("numMaxChars", _w, m_controls, 5, 5);
  PlaceBeside(m_chars->baseWidget(), chars);
  AddToggle("togOwner", &owner, 0, 2);
  AddToggle("togImportanceLevel", &importance, 1, 2);
  AddToggle("togDayEvents", &dayEvents, 0, 3);
  AddToggle("togTasks", &tasks, 0, 4);
  AddToggle("togEmptyDays", &emptyDays, 1, 4);
  AddToggle("togEndTime", &endTime, 0, 5);
  AddToggle("togBoxed", &boxes, 1, 5);
  AddToggle("togTitle", &titleOnOwnLine, 0, 6);
  AddToggle("togPreserveFormatting", &keepFormatting, 1, 6);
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
  Widget chars = AddLabel("s_maxChar1", 1, 0);
  m_chars = Number("numMaxChar1", _w, m_controls, 5, 5);
  PlaceBeside(m_chars->baseWidget(), chars);
  AddToggle("togStartDate", &startDate, 0, 1);
  AddToggle("togDueDate", &dueDate, 0, 2);
  AddToggle("togCompletionDate", &completionDate, 0, 3);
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
    Widget label = AddLabel(rows[i].label, 0, i);
    CU32ComboBox* combo = Choice(rows[i].combo, _w, m_controls, 20, 3);
    if (rows[i].faces)
      FillFaces(*combo);
    else
      FillSizes(*combo);
    XtVaSetValues(combo->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                  label, XmNtopOffset, -6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 130,
                  nullptr);
    menus[rows[i].menu] = combo;
  }
}

// --- Margins ------------------------------------------------------------

CPOPageMargins::~CPOPageMargins() {
  if (m_unit != nullptr) m_unit->RemoveListener(this);
}

void CPOPageMargins::create(Widget parent) {
  CreateForm(parent);
  Widget unit = AddLabel("label", 0, 0);
  m_unit = Choice("cmbUnit", _w, m_controls, 15, 2);
  PlaceBeside(m_unit->baseWidget(), unit);
  FillUnits(*m_unit);
  m_unit->AddListener(this);
  unitList = m_unit;
  // Each number stands by the label of what it edits.
  Widget columnLabel = AddLabel("label2", 1, 0);
  m_columns = Number("numColumn", _w, m_controls, 2, 1);
  PlaceBeside(m_columns->baseWidget(), columnLabel);
  Widget rowLabel = AddLabel("label3", 1, 1);
  m_rows = Number("numRow", _w, m_controls, 2, 1);
  PlaceBeside(m_rows->baseWidget(), rowLabel);
  AddLabel("label4", 0, 2);
  AddLabel("label9", 1, 2);
  const char* labels[8] = {"label5", "label6", "label7", "label8",
                           "label13", "label12", "label11", "label10"};
  const char* names[8] = {"floatMTop", "floatMBottom", "floatMLeft", "floatMRight",
                          "floatIMTop", "floatIMBottom", "floatIMLeft", "floatIMRight"};
  for (int i = 0; i < 8; ++i) {
    Widget label = AddLabel(labels[i], i < 4 ? 0 : 1, 3 + i % 4);
    XtVaSetValues(label, XmNleftOffset, 30, nullptr);
    CFloatField* field = Make<CFloatField>(names[i], _w, m_controls);
    field->SetColumns(6);
    field->SetMaxLength(5);
    XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                  label, XmNtopOffset, -6, nullptr);
    if (i < 4)
      XtVaSetValues(field->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 110,
                    nullptr);
    else
      XtVaSetValues(field->baseWidget(), XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
                    70, nullptr);
    m_margins[i] = field;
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
