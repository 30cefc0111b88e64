// The choice of an address book.
#include "addressbook/CChooseAdBook.h"

#include <Xm/Xm.h>

#include <memory>

#include "foundation/KDR_String.h"
#include "people/PeopleDialogSupport.h"

namespace {
// Shows a modal list of address books and hands back the one picked. Run builds the dialog, sets
// its title, fills it through Init and enters the modal loop; the selection is read only when the
// loop ends with 2. Messages from the list keep OK's sensitivity in step with the selection, and
// an activated row presses OK itself, so both ways of choosing end in OnOk.
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;
}  // namespace

void (*CChooseAdBook::s_onCreated)(CChooseAdBook* dialog) = nullptr;

// The call to create runs this class's version even when a derived class overrides it, because the
// derived part does not exist yet.
CChooseAdBook::CChooseAdBook(const char* name, Widget parent)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_ChooseAdBookDialog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The widgets are destroyed first, while the list object they belong to still exists; list_books
// is owned here.
CChooseAdBook::~CChooseAdBook() {
  destroyWidget();
  m_form = nullptr;
  delete list_books;
}

void CChooseAdBook::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 410, 290);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  s_caption = peopledlg::Label("s_caption", m_form);
  XtVaSetValues(s_caption, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 2, 31);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 35, 63);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 68, 96);
  for (Widget b : {btn_ok, btn_cancel, btn_help}) XtVaSetValues(b, XmNbottomOffset, 12, nullptr);
  // Nothing is selected yet; UpdateOkButton turns OK on with the first selection.
  XtSetSensitive(btn_ok, False);
  list_books = peopledlg::MakeList<VELAPI_xAddressBookId>("list_books", m_form, false, 3);
  // Tied to the caption above and the buttons below, the list takes up the space when the dialog
  // is resized.
  XtVaSetValues(list_books->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_caption, XmNtopOffset, 13, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, btn_cancel, XmNbottomOffset, 10, nullptr);
  list_books->Manage();
  list_books->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // Return then presses OK and Escape presses Cancel.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CChooseAdBook::SetTitle(uint32_t mode) { peopledlg::SetTitle(m_form, TitleOf(mode)); }

KDR_TListBox<VELAPI_xAddressBookId>* CChooseAdBook::GetListBox() { return list_books; }

// Only the returned flag counts; the row number is not used.
void CChooseAdBook::UpdateOkButton() {
  uint16_t row = 0;
  peopledlg::SetSensitive(btn_ok, list_books->GetSelectedRow(row));
}

void CChooseAdBook::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSelected || message == kDeselected)
    UpdateOkButton();
  else if (message == kActivated)
    peopledlg::Press(btn_ok);
  else
    CDialog::ListenToMessage(message, param);
}

void CChooseAdBook::OnOk() {
  // OK chooses the selected row; without one it waits.
  VELAPI_xAddressBookId id{};
  if (GetSelectedBook(id)) SetResult(2);
}

void CChooseAdBook::OnCancel() { SetResult(3); }

// A mode whose topic is 0 shows no help.
void CChooseAdBook::OnHelp() {
  if (const uint16_t topic = HelpTopicOf(GetMode())) peopledlg::ShowHelp(m_form, topic);
}

void CChooseAdBook::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CChooseAdBook*>(client)->OnOk();
}

void CChooseAdBook::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CChooseAdBook*>(client)->OnCancel();
}

void CChooseAdBook::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CChooseAdBook*>(client)->OnHelp();
}

// A resize can arrive before create has made the list, hence the null test.
void CChooseAdBook::OnResize() {
  if (list_books != nullptr) list_books->AdjustColumns();
}

void CChooseAdBook::OnBeforePopup() { OnResize(); }

bool CChooseAdBook::Run(Widget parent, KDR_AddressBookMap* books, VELAPI_xAddressBookId& chosen,
                        uint32_t mode) {
  std::unique_ptr<CChooseAdBook> dialog(new CChooseAdBook("CChooseAdBook", parent));
  dialog->SetTitle(mode);
  dialog->Init(books, mode);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // A result other than 2, such as the 3 of OnCancel, leaves `chosen` as the caller set it.
  if (dialog->RunModal(dialog.get()) != 2) return false;
  VELAPI_xAddressBookId id{};
  if (!dialog->GetSelectedBook(id)) return false;
  chosen = id;
  return true;
}
