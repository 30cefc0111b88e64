// CTaskPageDetails: the Details page of the task dialog on Motif, over
// KDR_TaskPageDetails: the label `s_comments`, the comment text
// `text_comments` and the attachment panel `attachment` (Attach, Save As,
// Remove), in the form `tab_details`. A failure of the data layer while
// saving an attachment into a file is reported and the page stays.
#ifndef QV_EDITORS_CTASKPAGEDETAILS_H
#define QV_EDITORS_CTASKPAGEDETAILS_H

#include <X11/Intrinsic.h>

#include "editors/core/KDR_TaskPageDetails.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CAttachmentCtrl;
class CScrolledText;

class CTaskPageDetails : public BxUIComponent, public KDR_TaskPageDetails, public CListener {
 public:
  explicit CTaskPageDetails(const char* name);
  ~CTaskPageDetails() override;
  const char* className() override { return "CTaskPageDetails"; }
  virtual void create(Widget parent);

  void Init(KDR_TaskDialog* dialog) override;
  int ReadFields() override;
  void FillFields() override;
  void FocusComments() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CScrolledText* GetCommentsText() const { return text_comments; }
  CAttachmentCtrl* GetAttachmentCtrl() const { return attachment; }

 private:
  Widget s_comments = nullptr;
  CScrolledText* text_comments = nullptr;
  CAttachmentCtrl* attachment = nullptr;
};

#endif
