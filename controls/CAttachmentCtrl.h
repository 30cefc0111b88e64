// CAttachmentCtrl: the attachment panel: the buttons "btn_attach",
// "btn_saveas" and "btn_remove", the attached file's name "label_name"
// and an icon button "btn_select" showing the file's picture. It
// broadcasts 50 for Attach, 51 for Save As (also from the icon button,
// while Save As is sensitive) and 52 for Remove, with the panel.
#ifndef QV_CONTROLS_CATTACHMENTCTRL_H
#define QV_CONTROLS_CATTACHMENTCTRL_H

#include <Xm/Xm.h>

#include "data/KDR_Attachment.h"
#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CAttachmentCtrl : public BxUIComponent, public CBroadcaster {
 public:
  explicit CAttachmentCtrl(const char* name);
  ~CAttachmentCtrl() override;
  const char* className() override;
  virtual void create(Widget parent);

  // The sensitivity of the three buttons.
  void SetButtons(bool attach, bool saveAs, bool remove);
  // Shows the name with the picture of the type, or hides both for an
  // empty name.
  void ShowName(const KDR_String& name, const KDR_AttachType& type);

  Widget GetAttachButton() const { return m_attach; }
  Widget GetSaveAsButton() const { return m_saveAs; }
  Widget GetRemoveButton() const { return m_remove; }
  Widget GetIconButton() const { return m_icon; }
  Widget GetNameLabel() const { return m_name; }

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);
  Widget m_attach = nullptr;
  Widget m_saveAs = nullptr;
  Widget m_remove = nullptr;
  Widget m_icon = nullptr;
  Widget m_name = nullptr;
  Pixmap m_picture = XmUNSPECIFIED_PIXMAP;
  Pixmap m_mask = XmUNSPECIFIED_PIXMAP;
};

#endif
