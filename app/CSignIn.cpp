/*
 * Builds and runs the modal Motif sign-in dialog and carries the requests of its base logic,
 * KDR_SignInDialog, to the widgets. Run makes the dialog, centres it and enters RunModal, whose
 * event loop spins until a result is set. Button callbacks and control messages lead into the
 * logic, which reads and fills the fields through the overrides here; EndSignedIn sets result 2
 * and EndFailed result 3, and either one ends the loop. The user search and the local
 * configuration are reached through two hooks shared by all dialogs, which must be set beforehand.
 */
#include "app/CSignIn.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include "app/CommandHooks.h"
#include "controls/CPasswordField.h"
#include "controls/CU32ComboBox.h"
#include "data/KDR_Database.h"
#include "data/KDR_LocalConfig.h"
#include "foundation/KDR_String.h"
#include "people/CNameVariants.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "foundation/CFile.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"

namespace {

constexpr uint16_t kHelpTopic = 10215;
constexpr uint16_t kBlankTitle = 1131;
constexpr int kLogoIcon = 214;

// The hook lives in a function-local static, so it is constructed on first use and can be set even
// while other static objects are still being initialised.
CSignIn::SearchUserHook& SearchHook() {
  static CSignIn::SearchUserHook hook;
  return hook;
}

CSignIn::LocalConfigHook& LocalConfigHookRef() {
  static CSignIn::LocalConfigHook hook;
  return hook;
}

// Reads the Boolean resource useSmallIcons of the "preferences" subobject under the topmost shell.
// The search climbs to the root widget first, so the answer is the same whichever widget is
// passed. With nothing set in the resource database the immediate default False applies.
bool SmallIcons(Widget w) {
  static XtResource resource = {const_cast<char*>("useSmallIcons"),
                                const_cast<char*>("UseSmallIcons"), XtRBoolean, sizeof(Boolean),
                                0, XtRImmediate, reinterpret_cast<XtPointer>(False)};
  Widget top = w;
  while (XtParent(top) != nullptr) top = XtParent(top);
  Boolean value = False;
  XtGetSubresources(top, &value, const_cast<char*>("preferences"),
                    const_cast<char*>("Preferences"), &resource, 1, nullptr, 0);
  return value != False;
}

}  // namespace

void CSignIn::SetSearchUserHook(SearchUserHook hook) { SearchHook() = std::move(hook); }
const CSignIn::SearchUserHook& CSignIn::GetSearchUserHook() { return SearchHook(); }
void CSignIn::SetLocalConfigHook(LocalConfigHook hook) { LocalConfigHookRef() = std::move(hook); }
const CSignIn::LocalConfigHook& CSignIn::GetLocalConfigHook() { return LocalConfigHookRef(); }

// Answers 1 only when the loop ended with result 2 and the logic reports a sign-on, otherwise 0.
// `changed` may be null and is written only when the answer is 1.
int CSignIn::Run(Widget parent, uint32_t* changed) {
  CSignIn* dialog = new CSignIn("CSignIn", parent);
  int result = 0;
  try {
    Widget form = dialog->baseWidget();
    // Managed and realised, the form has its size.
    dialog->manage();
    XtRealizeWidget(dialog->GetShell());
    Dimension width = 0, height = 0;
    XtVaGetValues(form, XmNwidth, &width, XmNheight, &height, nullptr);
    Screen* screen = XtScreen(form);
    // Half of the space left over goes on each side: a form 400 wide on a screen of 1280 starts at
    // x = 440. A form larger than the screen gives a negative start, which the signed Position can
    // hold.
    const int x = (WidthOfScreen(screen) - static_cast<int>(width)) / 2;
    const int y = (HeightOfScreen(screen) - static_cast<int>(height)) / 2;
    // With XmNdefaultPosition left on, the form would choose its own place when managed and
    // override the coordinates given here.
    XtVaSetValues(form, XmNdefaultPosition, False, XmNx, static_cast<Position>(x), XmNy,
                  static_cast<Position>(y), nullptr);
    XtVaSetValues(dialog->GetShell(), XmNx, static_cast<Position>(x), XmNy,
                  static_cast<Position>(y), nullptr);
    result = dialog->RunModal(dialog) == 2 ? (dialog->IsSignedIn() ? 1 : 0) : 0;
    if (result == 1 && changed != nullptr) dialog->GetChanged(*changed);
  } catch (...) {
    // Whatever is thrown while the dialog runs goes on to the caller, but the dialog and its
    // widgets are removed first.
    delete dialog;
    throw;
  }
  delete dialog;
  return result;
}

// create must come before Init, which is handed the name control. The listeners are added only
// after Init, so what Init changes is not reported through them; the search sensitivity is
// therefore set by hand from the server now in the box.
CSignIn::CSignIn(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_SignInDialog(GetDatabaseOf(this)) {
  create(m_shell);
  Init(m_nameCtrl);
  m_signedIn = 0;
  m_serverBox->AddListener(this);
  m_nameCtrl->AddListener(this);
  KDR_String server;
  GetServer(server);
  m_nameCtrl->SetSearchSensitive(!IsOffLineServer(server));
}

// Calls neither create nor Init, so the dialog has no widgets yet.
CSignIn::CSignIn(const char* name)
    : BxUIComponent(name), CDialog(name, nullptr, true), KDR_SignInDialog(GetDatabaseOf(this)) {}

// Takes the CDialog pointer because it runs in the constructor's initialiser list, before the
// KDR_SignInDialog part exists; the CDialog part must already be constructed by then.
KDR_Database* CSignIn::GetDatabaseOf(CDialog* dialog) { return dialog->GetDatabase(); }

CSignIn::~CSignIn() {
  StopListening();
  // The form goes in one piece, with the widgets of the name control, the
  // password field and the server box; the components are deleted after
  // it, and the logo's pixmap once no label shows it.
  Display* display = _w != nullptr ? XtDisplay(_w) : nullptr;
  destroyWidget();
  m_logo = nullptr;
  // The dialog frees the pixmap it got from the icon table. XmUNSPECIFIED_PIXMAP is only a marker,
  // not a pixmap on the server, and must not be passed to XFreePixmap.
  if (m_logoPixmap != 0 && m_logoPixmap != XmUNSPECIFIED_PIXMAP && display != nullptr)
    XFreePixmap(display, m_logoPixmap);
  m_logoPixmap = 0;
  delete m_nameCtrl;
  delete m_passwordField;
  delete m_serverBox;
  m_nameCtrl = nullptr;
  m_passwordField = nullptr;
  m_serverBox = nullptr;
}

const char* CSignIn::className() { return "CSignIn"; }

void CSignIn::create(Widget parent) {
  // The class lines ("CSignIn.s_user.labelString") below the shell.
  setDefaultResources(XtParent(parent) != nullptr ? XtParent(parent) : parent, _name);
  // XmNautoUnmanage is off because the form would otherwise vanish on a button press, even when
  // the sign-on is refused and the user has to try again. RunModal unmanages it after the loop.
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNmarginWidth, 0, XmNmarginHeight, 0,
                        XmNautoUnmanage, False, XmNresizePolicy, XmRESIZE_GROW, XmNnoResize, True,
                        nullptr);
  installDestroyHandler();

  m_fields = XtVaCreateManagedWidget("fields", xmFormWidgetClass, _w, XmNresizePolicy,
                                     XmRESIZE_GROW, XmNtopAttachment, XmATTACH_FORM,
                                     XmNtopOffset, 2, XmNleftAttachment, XmATTACH_FORM,
                                     XmNleftOffset, 2, nullptr);
  m_labelUser = XtVaCreateManagedWidget("s_user", xmLabelWidgetClass, m_fields, XmNalignment,
                                        XmALIGNMENT_END, nullptr);
  m_labelPassword = XtVaCreateManagedWidget("s_password", xmLabelWidgetClass, m_fields,
                                            XmNalignment, XmALIGNMENT_END, nullptr);
  m_labelServer = XtVaCreateManagedWidget("s_serverName", xmLabelWidgetClass, m_fields,
                                          XmNalignment, XmALIGNMENT_END, nullptr);

  m_nameCtrl = new CNameSignIn("edit_name");
  m_nameCtrl->create(m_fields);
  m_nameCtrl->SetColumns(30);
  m_nameCtrl->SetMaxLength(67);
  m_nameCtrl->manage();

  m_passwordField = new CPasswordField("edit_password");
  m_passwordField->create(m_fields);
  m_passwordField->SetMaxLength(15);
  m_passwordField->SetColumns(30);
  m_passwordField->manage();

  m_serverBox = new CU32ComboBox("combo_server");
  m_serverBox->set_cu32combobox_useTextField(1);
  m_serverBox->create(m_fields);
  m_serverBox->set_cu32combobox_editable(1);
  m_serverBox->SetColumns(30);
  m_serverBox->SetMaxLength(64);
  m_serverBox->manage();

  // The name control starts at 35 percent of the width, and the password field and server box copy
  // its left edge, so moving the name control moves the whole column. The server box is also tied
  // to the bottom and so closes the height of the fields form.
  Widget name = m_nameCtrl->baseWidget();
  Widget password = m_passwordField->baseWidget();
  Widget server = m_serverBox->baseWidget();
  XtVaSetValues(name, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_POSITION, XmNleftPosition, 35, XmNrightAttachment, XmATTACH_FORM,
                nullptr);
  XtVaSetValues(password, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, name, XmNtopOffset, 8,
                XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, name, nullptr);
  XtVaSetValues(server, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, password, XmNtopOffset,
                10, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, name,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  // The offset lifts the label's bottom edge above that of the name control: 8 pixels with small
  // icons, 13 without.
  const int userOffset = SmallIcons(_w) ? 8 : 13;
  XtVaSetValues(m_labelUser, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, name,
                XmNrightOffset, 5, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, name, XmNbottomOffset, userOffset,
                nullptr);
  // This label and the next copy the right edge of the user label, so only that one is tied to the
  // fields.
  XtVaSetValues(m_labelPassword, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget,
                m_labelUser, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, password, XmNbottomOffset, 6, nullptr);
  XtVaSetValues(m_labelServer, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget,
                m_labelUser, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, server, XmNbottomOffset, 6, nullptr);

  // Discarding multiple clicks makes a double click on OK count once, so it does not start a
  // second sign-on. The fixed size holds whatever the label text needs.
  auto button = [&](const char* widgetName) {
    return XtVaCreateManagedWidget(widgetName, xmPushButtonWidgetClass, _w, XmNwidth, 100,
                                   XmNheight, 30, XmNrecomputeSize, False, XmNmultiClick,
                                   XmMULTICLICK_DISCARD, XmNnavigationType, XmTAB_GROUP, nullptr);
  };
  m_okButton = button("btn_ok");
  m_cancelButton = button("btn_cancel");
  m_helpButton = button("btn_help");
  // OK starts insensitive; SetServer and message 27 enable it once a user and a server are given.
  XtVaSetValues(m_okButton, XmNsensitive, False, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, m_fields, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 15, nullptr);
  XtVaSetValues(m_cancelButton, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_okButton,
                XmNtopOffset, 10, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                m_okButton, nullptr);
  XtVaSetValues(m_helpButton, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_cancelButton,
                XmNtopOffset, 10, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                m_cancelButton, nullptr);

  // The 50 pixels below Cancel leave room for Help: its gap of 10 and height of 30 end at 40,
  // which leaves 10 free above the logo. A change to the button height or gaps must be followed
  // here.
  m_logo = XtVaCreateManagedWidget("s_logo", xmLabelWidgetClass, _w, XmNlabelType, XmPIXMAP,
                                   XmNheight, 42, XmNrecomputeSize, False, XmNleftAttachment,
                                   XmATTACH_FORM, XmNleftOffset, 2, XmNrightAttachment,
                                   XmATTACH_FORM, XmNrightOffset, 2, XmNbottomAttachment,
                                   XmATTACH_FORM, XmNbottomOffset, 2, XmNtopAttachment,
                                   XmATTACH_WIDGET, XmNtopWidget, m_cancelButton, XmNtopOffset,
                                   50, nullptr);
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app != nullptr && app->GetIconTable() != nullptr) {
    Pixel background = 0;
    // The icon is requested for the form's actual background colour, which the resources may have
    // changed.
    XtVaGetValues(_w, XmNbackground, &background, nullptr);
    m_logoPixmap = app->GetIconTable()->GetIconOnBackground(kLogoIcon, background);
    if (m_logoPixmap != XmUNSPECIFIED_PIXMAP)
      XtVaSetValues(m_logo, XmNlabelPixmap, m_logoPixmap, nullptr);
  }

  SetDefaultButtonKeepingWidths(_w, m_okButton, {m_okButton, m_cancelButton, m_helpButton});
  // Makes the Escape key act like a press of Cancel.
  XtVaSetValues(_w, XmNcancelButton, m_cancelButton, nullptr);
  XtAddCallback(m_okButton, XmNactivateCallback, OkCallback, this);
  XtAddCallback(m_cancelButton, XmNactivateCallback, CancelCallback, this);
  XtAddCallback(m_helpButton, XmNactivateCallback, HelpCallback, this);
  XtAddCallback(_w, XmNhelpCallback, HelpRequestCallback, this);
}

// Shows the shell, handles events until a result is set, then hides it and returns the result. The
// widgets stay alive, so the caller can still query the dialog afterwards.
int CSignIn::RunModal(BxUIComponent* component) {
  InstallTextFieldTranslations(m_shell);
  if (component != nullptr) component->manage();
  XtPopup(m_shell, XtGrabExclusive);
  KDR_String user;
  if (m_nameCtrl != nullptr) m_nameCtrl->GetText(user);
  // With a user name already filled in, the password is what remains to be typed, so it gets the
  // focus. This follows the popup because a widget that is not yet visible cannot take the focus.
  if (!user.IsEmpty() && m_passwordField != nullptr) {
    XmProcessTraversal(m_passwordField->baseWidget(), XmTRAVERSE_CURRENT);
    XmProcessTraversal(m_passwordField->baseWidget(), XmTRAVERSE_CURRENT);
  }
  // Cleared just before the loop, since a result left from an earlier run would end it at once.
  m_result = 0;
  CWindowCore::BeginModalLoop();
  XtAppContext context = XtWidgetToApplicationContext(m_shell);
  while (m_result == 0) XtAppProcessEvent(context, XtIMAll);
  CWindowCore::EndModalLoop();
  XtPopdown(m_shell);
  if (component != nullptr) component->unmanage();
  return m_result;
}

void CSignIn::Close() { CDialog::Close(); }

bool CSignIn::FileExists(const char* path) { return CFile::Exists(path); }

// --- Buttons ---------------------------------------------------------------------------------

void CSignIn::OnOK() {
  // The logic may already have set the result here, but the widgets live until Run deletes the
  // dialog, so they can still be used. Putting the server text back through SetServer also
  // refreshes the state of OK.
  KDR_SignInDialog::OnOK();
  KDR_String server;
  GetServer(server);
  SetServer(server);
}

void CSignIn::OnCancel() { EndFailed(); }

void CSignIn::OnHelp() {
  if (CommandHooks::Get().showHelp) CommandHooks::Get().showHelp(_w, kHelpTopic);
}

void CSignIn::OnHelpRequest() { OnHelp(); }

// The client data must be the CSignIn pointer itself, as create registers it: the class has
// several bases, and a pointer to one of them passed through XtPointer would come back wrong.
void CSignIn::OkCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CSignIn*>(data)->OnOK();
}
void CSignIn::CancelCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CSignIn*>(data)->OnCancel();
}
void CSignIn::HelpCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CSignIn*>(data)->OnHelp();
}
void CSignIn::HelpRequestCallback(Widget, XtPointer data, XtPointer) {
  static_cast<CSignIn*>(data)->OnHelpRequest();
}

// Messages 27, 33 and 36 are dealt with here and do not reach CDialog; all others are passed on.
void CSignIn::ListenToMessage(uint32_t message, uintptr_t param) {
  KDR_String server;
  GetServer(server);
  switch (message) {
    // OK needs a user that is not blank and a server. Searching needs a server too, but not the
    // off-line one.
    case 27: {
      KDR_String user;
      if (m_nameCtrl != nullptr) m_nameCtrl->GetText(user);
      if (m_okButton != nullptr)
        XtSetSensitive(m_okButton,
                       !KDR_NameCtrl::IsBlank(user) && !server.IsEmpty() ? True : False);
      if (m_nameCtrl != nullptr)
        m_nameCtrl->SetSearchSensitive(!server.IsEmpty() && !IsOffLineServer(server));
      break;
    }
    case 33:
      OnSearch();
      // The server is read again because the text fetched on entry dates from before the search.
      // SetServer then sets OK according to the name the search may have filled in.
      GetServer(server);
      SetServer(server);
      break;
    case 36:
      break;
    default:
      CDialog::ListenToMessage(message, param);
      break;
  }
}

bool CSignIn::IsOKSensitive() const {
  // XtIsSensitive also looks at the ancestors, so the answer is false while a parent is
  // insensitive, whatever the button's own setting.
  return m_okButton != nullptr && XtIsSensitive(m_okButton);
}

// --- The logic's operations ---------------------------------------------------------------------

void CSignIn::GetPassword(KDR_String& password) {
  if (m_passwordField != nullptr)
    m_passwordField->GetPassword(password);
  else
    password = "";
}

void CSignIn::GetServer(KDR_String& server) {
  if (m_serverBox != nullptr)
    m_serverBox->GetText(server);
  else
    server = "";
}

void CSignIn::GetServerList(std::vector<KDR_String>& list) {
  list.clear();
  if (m_serverBox == nullptr) return;
  for (uint16_t i = 0; i < m_serverBox->GetItemCount(); ++i) {
    KDR_String text;
    m_serverBox->GetItemText(i, text);
    list.push_back(text);
  }
}

void CSignIn::SetPassword(const KDR_String& password) {
  if (m_passwordField != nullptr) m_passwordField->SetPassword(password);
}

// Sets OK itself, so the button is right after a change made by the program and does not depend on
// message 27 arriving.
void CSignIn::SetServer(const KDR_String& server) {
  if (m_serverBox != nullptr) m_serverBox->SetText(server);
  KDR_String user;
  if (m_nameCtrl != nullptr) m_nameCtrl->GetText(user);
  if (m_okButton != nullptr)
    XtSetSensitive(m_okButton, !user.IsEmpty() && !server.IsEmpty() ? True : False);
}

// Adds to what the box already holds without clearing it, so it expects an empty box. The first
// entry becomes the selection and the text; an empty list only greys the arrow.
void CSignIn::SetServerList(const std::vector<KDR_String>& list) {
  if (m_serverBox == nullptr) return;
  for (const KDR_String& entry : list) m_serverBox->Add(entry, 0u);
  m_serverBox->SetArrowSensitive(!list.empty());
  if (!list.empty()) {
    m_serverBox->SelectIndex(0);
    m_serverBox->SetText(list.front());
  }
}

// Moves a server to the top without doubling it: with A, B, C in the box, adding C gives C, A, B.
// The loop stops at the first match, as deleting shifts the later indexes.
void CSignIn::AddServer(const KDR_String& server) {
  if (m_serverBox == nullptr) return;
  for (uint16_t i = 0; i < m_serverBox->GetItemCount(); ++i) {
    KDR_String text;
    m_serverBox->GetItemText(i, text);
    if (text == server) {
      m_serverBox->DeleteItem(i);
      break;
    }
  }
  m_serverBox->Insert(0, server, 0u);
}

void CSignIn::EndSignedIn() {
  // Set before the result because Run asks for both: result 2 without a sign-on still counts as 0.
  m_signedIn = 1;
  SetResult(2);
}

void CSignIn::EndFailed() { SetResult(3); }

void CSignIn::SetFocusField(int field) {
  Widget target = nullptr;
  if (field == kSignInFieldUser && m_nameCtrl != nullptr && m_nameCtrl->GetTextField() != nullptr)
    target = m_nameCtrl->GetTextField()->baseWidget();
  else if (field == kSignInFieldPassword && m_passwordField != nullptr)
    target = m_passwordField->baseWidget();
  else if (field == kSignInFieldServer && m_serverBox != nullptr)
    target = m_serverBox->GetTextWidget() != nullptr ? m_serverBox->GetTextWidget()
                                                     : m_serverBox->baseWidget();
  // Stops for an unknown field or a missing control. Past this point the control belonging to
  // `field` exists, which is why the selections below need no null test of their own.
  if (target == nullptr) return;
  XmProcessTraversal(target, XmTRAVERSE_CURRENT);
  XmProcessTraversal(target, XmTRAVERSE_CURRENT);
  if (field == kSignInFieldUser) m_nameCtrl->GetTextField()->SelectAll();
  if (field == kSignInFieldPassword) m_passwordField->SelectAll();
}

void CSignIn::ShowMessage(int kind) {
  // Indexed by the message kind, so the order must match the kSignIn constants, and the table
  // needs an entry for every kind up to kSignInNotForStore. The two store owner kinds take their
  // text from GetStoreOwnerMessage instead.
  static const uint16_t kMessages[] = {3012, 3013, 3020, 2736, 3021, 3018,
                                       22833, 22834, 1182, 22392, 22392};
  if (kind < 0 || kind > kSignInNotForStore) return;
  Widget parent = m_shell;
  if (kind == kSignInNoPassword) {
    CAlert::ShowInformation(parent, kMessages[kind], kBlankTitle);
  } else if (kind == kSignInNotStoreOwner || kind == kSignInNotForStore) {
    CAlert::ShowError(parent, GetStoreOwnerMessage(), kBlankTitle);
  } else {
    CAlert::ShowError(parent, kMessages[kind], kBlankTitle);
  }
}

bool CSignIn::AskQuestion(uint16_t messageId) {
  // Only the alert's answer 0 counts as agreement; any other answer gives false.
  return CAlert::AskQuestion(m_shell, messageId, kBlankTitle) == 0;
}

bool CSignIn::SearchUser(VELAPI_xItemId& itemId) {
  // Without a hook the search counts as unsuccessful and itemId is left as it was.
  if (!SearchHook()) return false;
  return SearchHook()(m_shell, itemId);
}

bool CSignIn::RunLocalConfig(lsConfig& config) {
  if (!LocalConfigHookRef()) return false;
  // GetDatabase is qualified because CDialog has a method of that name as well.
  return LocalConfigHookRef()(m_shell, KDR_SignInDialog::GetDatabase(), config);
}
