// The Motif re-sign-in dialog and the whole re-sign-in.
#include "app/CReSignIn.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <new>

#include "app/CSignIn.h"
#include "app/CVerifyPasswd.h"
#include "controls/CPasswordField.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "ui/CAlert.h"
#include "ui/CCaption.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CUtils.h"

namespace {
constexpr uint16_t kHelpTopic = 10268;
constexpr uint16_t kBlankTitle = 1131;
}  // namespace

// Called by Run once Prepare has succeeded, just before the modal loop starts. Null when nobody is
// to be told.
void (*CReSignIn::s_onShown)(CReSignIn* dialog) = nullptr;

// Builds all widgets at once, even though Run may finish without showing them. m_shell comes from
// the CDialog base, which is why create can use it here.
CReSignIn::CReSignIn(const char* name, Widget parent)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_ReSignInDialog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

CReSignIn::~CReSignIn() {
  // The form first, in one piece; the field's and the caption's widgets
  // go with it.
  destroyWidget();
  delete edit_password;
  delete cap_server;
}

void CReSignIn::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // Created unmanaged, so nothing appears yet. With XmNautoUnmanage off, pressing a button does
  // not take the form down by itself; the callbacks decide when the dialog ends.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNx, 640, XmNy, 275, XmNwidth,
                            403, XmNheight, 152, XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNresizePolicy, XmRESIZE_NONE, nullptr);
  _w = m_form;
  installDestroyHandler();

  auto button = [&](const char* name, int y) {
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, m_form, XmNx, 285, XmNy, y,
                                   XmNwidth, 100, XmNheight, 30, XmNmultiClick,
                                   XmMULTICLICK_DISCARD, XmNnavigationType, XmTAB_GROUP,
                                   XmNrecomputeSize, False, XmNrightAttachment, XmATTACH_FORM,
                                   XmNrightOffset, 8, nullptr);
  };
  btn_ok = button("btn_ok", 10);
  XtVaSetValues(btn_ok, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
  // The attachments, not the y values, decide the final place: created at y 56, this button goes 6
  // pixels below the bottom edge of btn_ok.
  btn_cancel = button("btn_cancel", 56);
  XtVaSetValues(btn_cancel, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, btn_ok,
                XmNtopOffset, 6, nullptr);
  btn_help = button("btn_help", 104);
  XtVaSetValues(btn_help, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8, nullptr);

  s_password = XtVaCreateManagedWidget("s_password", xmLabelWidgetClass, m_form, XmNx, 10,
                                       XmNy, 40, XmNtopAttachment, XmATTACH_FORM,
                                       XmNtopOffset, 40, XmNleftAttachment, XmATTACH_FORM,
                                       XmNleftOffset, 10, nullptr);
  s_serverDescriptor = XtVaCreateManagedWidget(
      "s_serverDescriptor", xmLabelWidgetClass, m_form, XmNx, 10, XmNy, 92, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, s_password, XmNtopOffset, 35, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 10, nullptr);

  edit_password = new CPasswordField("edit_password");
  edit_password->create(m_form);
  edit_password->SetColumns(20);
  edit_password->SetMaxLength(15);
  // The top is measured from the label's own top: 40 - 6 = 34, which centres the taller field on
  // the label's line. Left and right edges are attached to the label and btn_ok, so the field
  // takes the width between them.
  XtVaSetValues(edit_password->GetTextWidget(), XmNx, 100, XmNy, 34, XmNtopAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, s_password, XmNtopOffset, -6,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_password, XmNleftOffset,
                23, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_ok,
                XmNrightOffset, 31, nullptr);
  edit_password->manage();

  cap_server = new CCaption("cap_server");
  cap_server->create(m_form);
  XtVaSetValues(cap_server->baseWidget(), XmNx, 100, XmNy, 92, XmNtopAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, s_serverDescriptor, XmNtopOffset, 0,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_serverDescriptor,
                XmNleftOffset, 37, nullptr);
  cap_server->manage();

  XtAddCallback(btn_ok, XmNactivateCallback, OkCallback, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCallback, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCallback, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);

  // Handed over only now that both objects have their widgets.
  SetCaption(cap_server);
  SetPasswordField(edit_password);
  KDR_String name;
  if (KDR_Database* db = KDR_Database::GetDatabase()) db->GetUserName(name);
  SetShellTitle(m_shell, name);
}

KDR_String CReSignIn::GetPassword() {
  KDR_String text;
  edit_password->GetPassword(text);
  return text;
}

// Maps a result kind to its message. The case where no password is needed is information, not an
// error, so it returns before the common error call; an unknown kind shows nothing.
void CReSignIn::ShowMessage(int kind) {
  uint16_t message = 0;
  switch (kind) {
    case kReSignInPasswordRequired: message = 3020; break;
    case kReSignInNoPasswordRequired:
      CAlert::ShowInformation(m_form, 2736, kBlankTitle);
      return;
    case kReSignInWrongPassword: message = 3021; break;
    case kReSignInUnknownUser: message = 3018; break;
    case kReSignInServerAttemptsOut: message = 22833; break;
    case kReSignInOfflineAttemptsOut: message = 22834; break;
    default: return;
  }
  CAlert::ShowError(m_form, message, kBlankTitle);
}

bool CReSignIn::RunDownload(const KDR_DownloadFlags& flags) {
  auto& hook = CDatabaseHooks::Get().runDownload;
  // An unset hook counts as a download that did not succeed.
  return hook ? hook(m_shell, flags) : false;
}

void CReSignIn::OnBeforePopup() { edit_password->SetFocus(); }

// Returns true when the session may go on. There are three ways through: the full sign-in, an
// upload check without a password for a store made under a special id, and this dialog's own
// password check. The database must exist before the call, as db is used at once.
bool CReSignIn::Run(Widget parent, bool toLocal, bool addressBook) {
  KDR_Database* db = KDR_Database::GetDatabase();
  bool special = KDR_Database::IsSpecialItemId(db->GetItemRecord().ItemKey);
  KDR_String server = db->GetReSignInServerText();
  // Made before the way is chosen, because CheckOfflineChanges and Prepare are called on it even
  // when it is not shown.
  CReSignIn* dialog = new (std::nothrow) CReSignIn("CReSignIn", parent);
  if (dialog == nullptr) KDR_Except::MemoryException();
  bool result = false;
  try {
    // An ordinary user with no server text and toLocal false gets the full sign-in; the same user
    // with toLocal true goes to the password check. A special id gets the sign-in in both cases,
    // but addressBook rules it out altogether.
    if (!addressBook && ((server.IsEmpty() && !toLocal) || special)) {
      uint32_t changed = 0;
      if (CSignIn::Run(parent, &changed) != 0) {
        Display* display = XtDisplay(parent);
        XFlush(display);
        // True discards the queued events, so clicks and keys left over from the sign-in do not
        // reach the windows behind it.
        XSync(display, True);
        // Going from a special id to an ordinary one counts as a change even if the sign-in did
        // not report one.
        if (special && !KDR_Database::IsSpecialItemId(db->GetItemRecord().ItemKey)) changed = 1;
        // The nested call passes addressBook as true, which bars this branch, so the recursion
        // goes one level deep.
        result = changed != 0 ? dialog->CheckOfflineChanges() : Run(parent, true, true);
      }
    } else {
      VELAPI_xItemId owner = {0, 0};
      if (!special && db->LocalStoreExists()) {
        KDR_String host;
        KDR_String name;
        try {
          db->LocalStoreOwnerGet(owner, host, name);
        } catch (int) {
          // An unreadable store is not one made off-line; the store check
          // of Prepare deals with it.
          owner = {0, 0};
        }
      }
      // The owner is still {0, 0} when there is no local store or the user has a special id, and
      // the call then goes on to Prepare.
      if (KDR_Database::IsSpecialItemId(owner)) {
        result = dialog->CheckOfflineChanges();
      } else if (dialog->Prepare(toLocal, addressBook)) {
        if (s_onShown != nullptr) s_onShown(dialog);
        // Only result 2 counts as success; CancelCallback sets 3, which makes Run return false.
        result = dialog->RunModal(dialog) == 2;
      } else {
        // Prepare returned false, so no password is asked for. That is still a success unless the
        // store was refused.
        result = !dialog->IsStoreRefused();
      }
    }
  } catch (...) {
    // Frees the dialog and its widgets before the failure goes on to the caller.
    delete dialog;
    throw;
  }
  delete dialog;
  return result;
}

void CReSignIn::RegisterReSignIn() {
  // The hook's third argument is ignored and false is passed instead, so a re-sign-in started
  // through the hook can still lead to the full sign-in.
  CDatabaseHooks::Get().runReSignIn = [](Widget parent, bool toLocal, bool) {
    return Run(parent, toLocal, false);
  };
}

void CReSignIn::OkCallback(Widget, XtPointer self, XtPointer) {
  try {
    static_cast<CReSignIn*>(self)->OnOK();
  } catch (int) {
    // Reported where it happened; a failure must not unwind through the
    // toolkit. The dialog ends as failed.
    static_cast<CReSignIn*>(self)->EndFailed();
  }
}
void CReSignIn::CancelCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CReSignIn*>(self)->SetResult(3);
}
void CReSignIn::HelpCallback(Widget, XtPointer self, XtPointer) {
  ShowSessionHelp(static_cast<CReSignIn*>(self)->m_form, kHelpTopic);
}
