// The list of people under a title and a caption.
#include "people/CShowUsers.h"

#include <Xm/Xm.h>

#include <memory>

#include "foundation/KDR_String.h"
#include "people/PeopleDialogSupport.h"
#include "ui/CWindowCore.h"

namespace {
// Shows a list of people in a modal dialog that returns nothing to its caller. Run and RunWithSet
// differ in the container they take and otherwise follow the same steps: build, set texts, fill
// the list, call the hook, run. RunOnActiveShell supplies the parent for RunWithSet.
constexpr uint16_t kHelpTopic = 10214;
// The message shown as caption when the caller passes 0.
constexpr uint16_t kBlank = 1131;
}  // namespace

void (*CShowUsers::s_onCreated)(CShowUsers* dialog) = nullptr;

CShowUsers::CShowUsers(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_ShowUsersDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

CShowUsers::~CShowUsers() {
  destroyWidget();
  m_form = nullptr;
  delete list_names;
}

void CShowUsers::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 340, 300);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  data_caption = peopledlg::TopCaption("data_caption", m_form);
  // The two buttons mirror each other about position 50: 15 matches 85 and 42 matches 58.
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 15, 42);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 58, 85);
  list_names = peopledlg::MakeList<VELAPI_xItemId>("list_names", m_form, true, 3);
  peopledlg::FillBetween(list_names->GetWidget(), data_caption, btn_ok);
  // No listener is added, since selecting or activating a row has no effect on this dialog.
  list_names->Manage();
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // There is no Cancel button, so the form gets a default button alone.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

KDR_TListBox<VELAPI_xItemId>* CShowUsers::GetListBox() { return list_names; }

// The caption text is set before the form is widened, because the width is worked out from that
// text. Caption 0 becomes 1131, whereas the title id is passed on unchanged.
void CShowUsers::SetTexts(uint16_t titleId, uint16_t captionId) {
  peopledlg::SetTitle(m_form, titleId);
  peopledlg::SetText(data_caption, KDR_String().LoadString(captionId != 0 ? captionId : kBlank));
  // As wide as the caption needs to show its text whole in its two rows.
  peopledlg::WidenForTopCaption(m_form, data_caption);
}

void CShowUsers::OkCB(Widget, XtPointer client, XtPointer) {
  // The value just ends the modal loop; the Run methods ignore it.
  static_cast<CShowUsers*>(client)->SetResult(2);
}

void CShowUsers::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

void CShowUsers::Run(Widget parent, const KDR_ItemMap& users, uint16_t titleId,
                     uint16_t captionId) {
  std::unique_ptr<CShowUsers> dialog(new CShowUsers("CShowUsers", parent));
  dialog->SetTexts(titleId, captionId);
  // Filled before the dialog is shown, so an exception here leaves without a window having popped
  // up.
  dialog->ShowUserMap(users);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

void CShowUsers::RunWithSet(Widget parent, KDR_ItemSet& users, uint16_t titleId,
                            uint16_t captionId) {
  std::unique_ptr<CShowUsers> dialog(new CShowUsers("CShowUsers", parent));
  dialog->SetTexts(titleId, captionId);
  // Same sequence as in Run, with a set in place of the map; a change to one usually belongs in
  // the other.
  dialog->ShowUserSet(users);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

void CShowUsers::RunOnActiveShell(KDR_ItemSet& users, uint16_t titleId, uint16_t captionId) {
  RunWithSet(CWindowCore::GetActiveShell(), users, titleId, captionId);
}

void CShowUsers::OnResize() {
  // The list may not exist yet at the first resize.
  if (list_names != nullptr) list_names->AdjustColumns();
}

void CShowUsers::OnBeforePopup() { OnResize(); }
