// The Details page of the task dialog: comment and attachment.
#include "editors/core/KDR_TaskPageDetails.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Attachment.h"
#include "data/KDR_Database.h"

KDR_TaskPageDetails::~KDR_TaskPageDetails() = default;

// The attachment is bound to the task before LoadComments runs, because LoadComments asks it
// whether a file is attached and under what name. A new task passes true for skipRead.
void KDR_TaskPageDetails::Init(KDR_TaskDialog* dialog) {
  m_dialog = dialog;
  m_attachment = dialog->GetAttachment();
  m_attachmentState =
      m_attachment != nullptr && m_attachment->IsAttached() ? KDR_TASK_ATTACHED
                                                            : KDR_TASK_NO_ATTACHMENT;
  const bool skipRead = dialog->GetMode() == KDR_TASK_NEW;
  if (m_attachment != nullptr) m_attachment->SetTask(dialog->GetTask()->xTaskId, skipRead);
  dialog->SetDetailsPage(this);
  LoadComments();
}

void KDR_TaskPageDetails::LoadComments() {
  CBusyCursor busy;
  busy.Begin();
  if (m_dialog->GetMode() != KDR_TASK_NEW) {
    KDR_Database* db = m_dialog->GetDatabase();
    const VELAPI_xTaskId id = m_dialog->GetTask()->xTaskId;
    // Emptied first, so that a task with a comment size of 0 does not keep earlier text.
    m_comments = "";
    if (db->TaskCommentSizeGet(id) != 0) db->TaskCommentGet(id, m_comments);
  }
  // A file chosen but not yet uploaded is marked sent, so it is shown as attached too.
  if (m_attachment != nullptr && (m_attachment->IsAttached() || m_attachment->IsSent())) {
    m_attachmentName = m_attachment->GetName();
    m_attachmentState = KDR_TASK_ATTACHED;
  }
  busy.End();
}

int KDR_TaskPageDetails::OnShow() {
  FillFields();
  if (m_dialog->GetMode() == KDR_TASK_VIEW) m_dialog->FocusTitle();
  else FocusComments();
  return 1;
}

// ReadFields comes first because the closing FillFields writes the widgets again: comment text
// typed meanwhile would be lost.
void KDR_TaskPageDetails::Attach() {
  ReadFields();
  if (m_attachment == nullptr || !m_attachment->SelectFile(1)) return;
  // This mark is what makes SaveAttachment upload the file; RemoveAttachment takes it away.
  m_attachment->SetSent(1);
  m_attachmentName = m_attachment->GetName();
  m_filePath = m_attachment->GetFilePath();
  m_attachmentState = KDR_TASK_ATTACHED;
  m_attachmentChanged = 1;
  FillFields();
}

void KDR_TaskPageDetails::RemoveAttachment() {
  ReadFields();
  if (m_attachment != nullptr) m_attachment->SetSent(0);
  m_attachmentName = "";
  m_filePath = "";
  m_attachmentState = KDR_TASK_NO_ATTACHMENT;
  m_attachmentChanged = 1;
  FillFields();
}

void KDR_TaskPageDetails::SaveAttachmentAs() {
  ReadFields();
  if (m_attachment == nullptr) return;
  // A large attachment is asked about first; true means the user declined.
  if (!(m_attachment->IsLarge() && m_attachment->ShowSize())) {
    // The local file to save into; none when the user cancels.
    const KDR_String previous = m_attachment->GetFilePath();
    // The path is emptied so that an empty one after SaveAs means no file was chosen. The previous
    // path is then put back; otherwise the attachment is fetched into the new one.
    m_attachment->SetFilePath(KDR_String());
    m_attachment->SaveAs();
    if (m_attachment->GetFilePath().IsEmpty()) m_attachment->SetFilePath(previous);
    else m_attachment->Fetch();
  }
  FillFields();
}

// Binds the attachment to the id passed here, which replaces the one bound in Init, before it
// uploads. Without the sent mark nothing is done.
void KDR_TaskPageDetails::SaveAttachment(const VELAPI_xTaskId& id, bool skipRead) {
  if (m_attachment == nullptr || !m_attachment->IsSent()) return;
  m_attachment->SetTask(id, skipRead);
  m_attachment->Save();
}
