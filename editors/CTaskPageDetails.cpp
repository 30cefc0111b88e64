// The Details page of the task dialog on Motif.
#include "editors/CTaskPageDetails.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include "controls/CAttachmentCtrl.h"
#include "controls/CScrolledText.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Attachment.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

// Shows a task's comments and attachment on one form and carries values between those controls and
// the fields inherited from KDR_TaskPageDetails. create builds the controls and has to run before
// Init, FillFields or ReadFields, which use them unchecked. FillFields copies fields to controls
// and ReadFields copies the comments back. The attachment panel's buttons arrive as messages in
// ListenToMessage, which starts the matching inherited action.
CTaskPageDetails::CTaskPageDetails(const char* name) : BxUIComponent(name) {}

// Only the two control objects are deleted; s_comments is a plain widget and belongs to the form.
// Both pointers are null if create never ran.
CTaskPageDetails::~CTaskPageDetails() {
  delete text_comments;
  delete attachment;
}

void CTaskPageDetails::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_NONE,
                        XmNwidth, 560, XmNheight, 200, XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  s_comments = XtVaCreateManagedWidget("s_comments", xmLabelWidgetClass, _w, XmNalignment,
                                       XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                       XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM,
                                       XmNleftOffset, 10, nullptr);
  text_comments = new CScrolledText("text_comments");
  text_comments->create(_w);
  // The bottom edge sits at 52 % of the form: 104 pixels at the initial height of 200. The
  // attachment panel starts from the same position plus 8, at 112, so moving the divide means
  // changing both numbers.
  XtVaSetValues(text_comments->baseWidget(), XmNwidth, 536, XmNheight, 112, XmNtopAttachment,
                XmATTACH_WIDGET, XmNtopWidget, s_comments, XmNtopOffset, 4, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_POSITION,
                XmNbottomPosition, 52, nullptr);
  text_comments->manage();
  attachment = new CAttachmentCtrl("attachment");
  attachment->create(_w);
  XtVaSetValues(attachment->baseWidget(), XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
                52, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_FORM, XmNbottomOffset, 6, nullptr);
  attachment->manage();
  attachment->AddListener(this);
}

// In view mode the comments become read-only here; which attachment buttons are offered is decided
// in FillFields.
void CTaskPageDetails::Init(KDR_TaskDialog* dialog) {
  KDR_TaskPageDetails::Init(dialog);
  text_comments->SetEditable(dialog->GetMode() != KDR_TASK_VIEW);
}

// Only the comments are read back. The attachment has no field to collect, as its changes come in
// through ListenToMessage.
int CTaskPageDetails::ReadFields() {
  text_comments->GetText(m_comments);
  return 1;
}

void CTaskPageDetails::FillFields() {
  text_comments->SetText(m_comments);
  KDR_Database* db = m_dialog->GetDatabase();
  const bool online = db->IsOnlineAsPerson();
  const int32_t mode = m_dialog->GetMode();
  // At most Save As and Remove are on together, and Attach excludes both. Editing online with an
  // unchanged attachment gives Save As and Remove; once it is changed, only Remove stays. Viewing
  // online gives Save As alone. Offline, all three are off.
  bool attach = false, saveAs = false, remove = false;
  if (m_attachmentState == KDR_TASK_ATTACHED) {
    remove = online && mode != KDR_TASK_VIEW;
    saveAs = online && (mode == KDR_TASK_VIEW || (mode == KDR_TASK_EDIT && !IsAttachmentChanged()));
  } else {
    attach = mode != KDR_TASK_VIEW && online && db->GetAllowAttachments() != 0;
  }
  attachment->SetButtons(attach, saveAs, remove);
  // The pointer is tested as well as the state because the type is read through it. In the other
  // case an empty name is passed, so a name shown earlier does not linger after a removal.
  if (m_attachmentState == KDR_TASK_ATTACHED && m_attachment != nullptr)
    attachment->ShowName(m_attachmentName, m_attachment->GetAttachType());
  else
    attachment->ShowName(KDR_String(), KDR_AttachType());
}

void CTaskPageDetails::FocusComments() {
  Widget text = text_comments->GetTextWidget();
  XmProcessTraversal(text, XmTRAVERSE_CURRENT);
  XtVaSetValues(text, XmNcursorPositionVisible, True, nullptr);
}

void CTaskPageDetails::ListenToMessage(uint32_t message, uintptr_t) {
  // The attachment's transfers reach the data layer: a failure is reported
  // here, inside the toolkit's callback, and the page stays as it is.
  try {
    switch (message) {
      case kMsgAttach:
        Attach();
        break;
      case kMsgSaveAs:
        SaveAttachmentAs();
        break;
      case kMsgRemove:
        RemoveAttachment();
        break;
      default:
        break;
    }
  } catch (int kind) {
    // Failures of other kinds are swallowed here too, since nothing may be thrown back into the
    // toolkit.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
}
