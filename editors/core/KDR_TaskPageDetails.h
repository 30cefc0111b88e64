// KDR_TaskPageDetails: the Details page of the task dialog: the comment
// text and the attachment. It loads the stored comment, lets the user
// attach a file, remove the attachment or save it into a local file, and
// hands text and attachment to KDR_TaskDialog::Save, which writes them.
#ifndef QV_EDITORS_CORE_KDR_TASKPAGEDETAILS_H
#define QV_EDITORS_CORE_KDR_TASKPAGEDETAILS_H

#include <cstdint>

#include "editors/core/KDR_TaskDialog.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"

class KDR_Attachment;

enum : uint32_t { KDR_TASK_ATTACHED = 1, KDR_TASK_NO_ATTACHMENT = 2 };

class KDR_TaskPageDetails : public KDR_TaskPageBase {
 public:
  ~KDR_TaskPageDetails() override;
  // In the SetDialog slot: binds the attachment to the task, registers the
  // page with the dialog and loads the comment.
  void SetDialog(KDR_TaskDialog* dialog) override { Init(dialog); }
  virtual void Init(KDR_TaskDialog* dialog);
  int OnShow() override;
  virtual void GetCommentsText(KDR_String& text) const { text = m_comments; }
  virtual bool HasComments() const { return !m_comments.IsEmpty(); }
  // Uploads the file chosen for the task, when one was.
  virtual void SaveAttachment(const VELAPI_xTaskId& id, bool skipRead);
  virtual void FocusComments() = 0;
  virtual void Attach();
  virtual void RemoveAttachment();
  virtual void SaveAttachmentAs();
  virtual void LoadComments();

  uint32_t GetAttachmentState() const { return m_attachmentState; }
  bool IsAttachmentChanged() const { return m_attachmentChanged != 0; }
  KDR_Attachment* GetAttachment() const { return m_attachment; }

  // The fields (the Motif page reads and writes them).
  KDR_String m_comments;
  KDR_String m_attachmentName;
  KDR_Attachment* m_attachment = nullptr;
  KDR_String m_filePath;
  uint32_t m_attachmentState = KDR_TASK_NO_ATTACHMENT;
  uint32_t m_attachmentChanged = 0;
};

#endif
