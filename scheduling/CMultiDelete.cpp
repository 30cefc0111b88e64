// The "Delete Entries" dialog and the plain delete question.
#include "scheduling/CMultiDelete.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
// Settles which instances are to be deleted, by a yes or no question or by a modal list. Both
// forms of Run empty the answer, stop listening, let the base KDR_MultiDeleteDialog fill the list
// through Init or Fill, and leave the rest to Decide. Decide listens again, then either asks about
// one entry or runs the dialog, where the buttons call the base and set result 2 or 3. Nothing is
// deleted here; the caller gets the set and a 1 or 0.
constexpr uint16_t kHelpTopic = 10156;
constexpr uint16_t kBlank = 1131;
}  // namespace

void (*CMultiDelete::s_onShown)(CMultiDelete* dialog) = nullptr;

CMultiDelete::CMultiDelete(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_MultiDeleteDialog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

CMultiDelete::~CMultiDelete() {
  // The widgets are destroyed before the list object that was created on them.
  destroyWidget();
  m_form = nullptr;
  delete list_events;
}

void CMultiDelete::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 460, 320);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  s_select = scheddlg::LabelUnder("s_select", m_form, nullptr, 2, 98);
  // The buttons are made before the list because the list is placed between s_select and
  // btn_delete.
  btn_delete = peopledlg::BottomButton(m_form, "btn_delete", 2, 24);
  btn_deleteAll = peopledlg::BottomButton(m_form, "btn_deleteAll", 26, 50);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 52, 74);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 76, 98);
  list_events = new TIconArrayListBox<VELAPI_xInstanceId>("list_events");
  list_events->Create(m_form);
  list_events->SetIconColumns(2);
  list_events->SetSelectionMode(1);
  scheddlg::Between(list_events->GetWidget(), s_select, btn_delete, 2, 98);
  list_events->Manage();
  list_events->AddListener(this);
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);
  XtAddCallback(btn_deleteAll, XmNactivateCallback, DeleteAllCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_delete, XmNcancelButton, btn_cancel, nullptr);
}

void CMultiDelete::FitToLines() {
  // Meaningful only once the list is filled, as the width comes from its texts; with nothing to
  // measure the dialog keeps its size.
  const int need = list_events->GetComponent()->WidthForColumnTexts(2);
  if (need <= 0) return;
  Dimension width = 0;
  XtVaGetValues(m_form, XmNwidth, &width, nullptr);
  // The list spans the form from 2 to 98 percent of its width; the dialog
  // stays on the screen.
  int wanted = (need * 100 + 95) / 96;
  wanted = std::min(wanted, WidthOfScreen(XtScreen(m_form)) - 40);
  // The dialog is only ever widened here, so short lines leave the width from create.
  if (wanted > width) XtVaSetValues(m_form, XmNwidth, static_cast<Dimension>(wanted), nullptr);
}

void CMultiDelete::OnResize() {
  if (list_events != nullptr) list_events->AdjustColumns(2);
}

KDR_TIconArrayListBox<VELAPI_xInstanceId>& CMultiDelete::GetList() { return *list_events; }

int CMultiDelete::AskQuestion(uint16_t messageId) {
  // The alert answers 0 for yes, while the base expects 1, so the value is turned round here.
  // Decide calls the alert directly and therefore tests for 0.
  return CAlert::AskQuestion(CWindowCore::GetActiveShell(), messageId, kBlank, 0, false) == 0 ? 1
                                                                                             : 0;
}

void CMultiDelete::EnableDelete() { peopledlg::SetSensitive(btn_delete, true); }

void CMultiDelete::DisableDelete() { peopledlg::SetSensitive(btn_delete, false); }

void CMultiDelete::ListenToMessage(uint32_t message, uintptr_t param) {
  if ((message == 21 || message == 22) && param == reinterpret_cast<uintptr_t>(list_events)) {
    // SyncSelection may itself change the selection, and the messages from that would lead
    // straight back here. Listening resumes after Guarded, so a failure caught there does not
    // leave the dialog deaf to later clicks.
    StopListening();
    scheddlg::Guarded([this] { SyncSelection(false); });
    StartListening();
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CMultiDelete::DeleteCB(Widget, XtPointer client, XtPointer) {
  CMultiDelete* self = static_cast<CMultiDelete*>(client);
  scheddlg::Guarded([self] {
    // Only an answer of 1 sets a result. Otherwise, for instance when the user declines a
    // question, the dialog stays up with its selection.
    if (self->Delete() == 1) self->SetResult(2);
  });
}

void CMultiDelete::DeleteAllCB(Widget, XtPointer client, XtPointer) {
  CMultiDelete* self = static_cast<CMultiDelete*>(client);
  scheddlg::Guarded([self] {
    if (self->DeleteAll() == 1) self->SetResult(2);
  });
}

void CMultiDelete::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CMultiDelete*>(client)->SetResult(3);
}

void CMultiDelete::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

int CMultiDelete::Decide(CMultiDelete* dialog, Widget parent, bool needed, int ask,
                         const VELAPI_xInstanceId& first, KDR_InstanceSet& answer) {
  // Run switched listening off while the list was being filled; from here on selection changes
  // must reach SyncSelection.
  dialog->StartListening();
  // The plain question is used when the base needs no list or when the caller insists with ask 1.
  // Refusing it returns 0 before anything is added here.
  if (!needed || ask == 1) {
    const KDR_String title = dialog->GetTitle(first);
    KDR_String question;
    question.FormatMessage(4335, title.GetBuffer());
    if (CAlert::AskQuestion(parent, question, kBlank, 0, false) != 0) return 0;
    VELAPI_Event event;
    VELAPI_EventInstance instance;
    dialog->KDR_MultiDeleteDialog::m_database->EvInstGetByIdAnyNodeRaw(first, &event, &instance, nullptr);
    answer.Add(first);
    return 1;
  }
  // The order matters: the width is set after the list is filled and before the dialog appears.
  // Result 2 from either delete button becomes 1; cancel, with 3, becomes 0.
  dialog->FitToLines();
  if (s_onShown != nullptr) s_onShown(dialog);
  return dialog->RunModal(dialog) == 2 ? 1 : 0;
}

int CMultiDelete::Run(Widget parent, const VELAPI_xInstanceId& instance,
                      KDR_InstanceSet& answer, int ask) {
  // Stays 0 if the guarded block fails before Decide returns, so a failure reads as nothing to
  // delete.
  int result = 0;
  answer.DeleteAll();
  scheddlg::Guarded([&] {
    std::unique_ptr<CMultiDelete> dialog(new CMultiDelete("CMultiDelete", parent));
    // Filling the list would otherwise send selection messages to a dialog that is not ready for
    // them.
    dialog->StopListening();
    const bool needed = dialog->Init(instance, answer);
    result = Decide(dialog.get(), parent, needed, ask, instance, answer);
  });
  return result;
}

int CMultiDelete::Run(Widget parent, KDR_InstanceMap& selected, KDR_InstanceSet& answer,
                      int ask) {
  int result = 0;
  answer.DeleteAll();
  scheddlg::Guarded([&] {
    std::unique_ptr<CMultiDelete> dialog(new CMultiDelete("CMultiDelete", parent));
    dialog->StopListening();
    // The first selected instance by start names the entry in the question.
    std::vector<std::pair<uint32_t, VELAPI_xInstanceId>> order;
    VELAPI_xInstanceId id{};
    VELAPI_EventInstance record;
    for (bool more = selected.IterStart(id, record); more;
         more = selected.IterContinue(id, record))
      order.emplace_back(record.start, id);
    // The map need not iterate by start time, so the instances are sorted. Starts of 300, 100 and
    // 200 put the one at 100 in front; equal starts keep the map's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool needed = dialog->Fill(selected, answer);
    // With nothing selected there is no front element to name, so the run ends with 0.
    if (order.empty()) return;
    result = Decide(dialog.get(), parent, needed, ask, order.front().second, answer);
  });
  return result;
}
