// The "Details of Conflict" dialog.
#include "scheduling/CConflictDetails.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <memory>

#include "foundation/KDR_String.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
constexpr uint16_t kHelpTopic = 10017;

// The buffer fits every value: at most a sign, ten digits and the terminator, 12 of the 16 bytes.
void SetNumber(Widget label, uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(n));
  peopledlg::SetLabel(label, KDR_String(text));
}
}  // namespace

void (*CConflictDetails::s_onShown)(CConflictDetails* dialog) = nullptr;

// A null database selects the one from KDR_Database::GetDatabase.
CConflictDetails::CConflictDetails(const char* name, Widget parent, KDR_Database* database)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_ConflictDetailDlog(database != nullptr ? database : KDR_Database::GetDatabase()) {
  create(m_shell);
}

// Destroys the widgets before deleting the two list objects, which belong to this class.
CConflictDetails::~CConflictDetails() {
  destroyWidget();
  m_form = nullptr;
  delete list_people;
  delete list_entries;
}

// Lays out two columns under the date row: people from position 2 to 49, entries from 51 to 98.
// Each column is headed by a narrow count label and its caption, with the list reaching down to
// the buttons. The buttons are therefore made before the lists.
void CConflictDetails::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 540, 320);
  _w = m_form;
  installDestroyHandler();
  // Help asked for on the form and the Help button below share one callback.
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  s_conflictDate = scheddlg::LabelUnder("s_conflictDate", m_form, nullptr, 2, 30);
  s_date = scheddlg::LabelUnder("s_date", m_form, nullptr, 31, 98);
  s_numInConflict = scheddlg::LabelUnder("s_numInConflict", m_form, s_conflictDate, 2, 8);
  s_people = scheddlg::LabelUnder("s_people", m_form, s_conflictDate, 9, 49);
  s_numEntries = scheddlg::LabelUnder("s_numEntries", m_form, s_conflictDate, 51, 57);
  s_entries = scheddlg::LabelUnder("s_entries", m_form, s_conflictDate, 58, 98);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 25, 48);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 52, 75);
  list_people = peopledlg::MakeList<VELAPI_xItemId>("list_people", m_form, true, 3);
  scheddlg::Between(list_people->GetWidget(), s_people, btn_ok, 2, 49);
  list_people->Manage();
  list_entries = peopledlg::MakeList<unsigned int>("list_entries", m_form, false, 3);
  scheddlg::Between(list_entries->GetWidget(), s_entries, btn_ok, 51, 98);
  list_entries->Manage();
  list_people->AddListener(this);
  list_entries->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

void CConflictDetails::OnResize() {
  if (list_people != nullptr) list_people->AdjustColumns();
  if (list_entries != nullptr) list_entries->AdjustColumns();
}

int CConflictDetails::ShowNoConflicts() {
  CAlert::ShowInformation(CWindowCore::GetActiveShell(), 4420, 4421);
  return 1;
}

// Takes the counts from the rows now in the lists and only stores them; ShowHeader must follow to
// make them visible. With 3 people and 5 entry rows, the members become 3 and 5 and the labels
// then read "3" and "5".
void CConflictDetails::UpdateCounts() {
  m_numInConflict = list_people->GetRowCount();
  m_numEntries = list_entries->GetRowCount();
}

// Writes out the stored date text and counts without looking at the lists, so stale counts would
// be shown as they are.
void CConflictDetails::ShowHeader() {
  peopledlg::SetLabel(s_date, m_dateText);
  SetNumber(s_numInConflict, m_numInConflict);
  SetNumber(s_numEntries, m_numEntries);
}

KDR_TListBox<VELAPI_xItemId>& CConflictDetails::GetPeopleList() { return *list_people; }

KDR_TListBox<unsigned int>& CConflictDetails::GetEntryList() { return *list_entries; }

// Message 21 from the people list loads the entries of the selected person, guarded because that
// can fail. The same message from the entry list changes no rows here and just brings the counts
// in the header up to date. Everything else is left to CDialog.
void CConflictDetails::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == 21 && param == reinterpret_cast<uintptr_t>(list_people)) {
    scheddlg::Guarded([this] { ShowEntries(); });
  } else if (message == 21 && param == reinterpret_cast<uintptr_t>(list_entries)) {
    UpdateCounts();
    ShowHeader();
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

// The counts and header are refreshed before the result is set, so they match the lists when the
// dialog closes.
void CConflictDetails::OkCB(Widget, XtPointer client, XtPointer) {
  CConflictDetails* self = static_cast<CConflictDetails*>(client);
  self->UpdateCounts();
  self->ShowHeader();
  self->SetResult(2);
}

// The widget that raised the callback is passed on, which may be the form or the button; the
// client pointer isn't needed.
void CConflictDetails::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

int CConflictDetails::Run(Widget parent, KDR_Database* database,
                          const VELAPI_xInstanceId* instance, BK_LIST* items, uint32_t start,
                          uint32_t duration) {
  int answer = 0;
  scheddlg::Guarded([&] {
    std::unique_ptr<CConflictDetails> dialog(
        new CConflictDetails("CConflictDetails", parent, database));
    // Load depends on this data, so the order matters.
    dialog->SetData(instance, items, start, duration);
    // Nonzero means there is nothing to show; the return leaves the lambda, the dialog is deleted
    // and answer stays 0.
    if (dialog->Load() != 0) return;
    if (s_onShown != nullptr) s_onShown(dialog.get());
    answer = dialog->RunModal(dialog.get()) == 2 ? 1 : 0;
  });
  return answer;
}
