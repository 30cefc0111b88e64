// CUploadReconcile: the reconciliation dialog of the upload. It shows the
// caption, the off-line and the server's copy described, the question and
// the entry's icon; Yes lets the upload delete or overwrite the server's
// copy, No leaves it. Closing the window is no answer: Run then raises the
// quiet code KDR_CODE_CANCELLED and the upload ends with the entry still queued.
//
// Widgets (names are resource names): the form `CUploadReconcile` with
// `data_icon`, `data_caption`, `s_offline` over `data_offline`, `s_host`
// over `data_host`, `s_action` over `data_action`, `btn_yes` and `btn_No`.
#ifndef QV_OFFLINE_CUPLOADRECONCILE_H
#define QV_OFFLINE_CUPLOADRECONCILE_H

#include <X11/Intrinsic.h>

#include "offline/core/KDR_ReconcileDlg.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CScrolledText;

class CUploadReconcile : public BxUIComponent, public CDialog, public KDR_ReconcileDlg {
 public:
  enum { kResultYes = 2, kResultNo = 3 };

  CUploadReconcile(const char* name, Widget parent);
  ~CUploadReconcile() override;

  // The dialog named "CUploadReconcile" over `parent`, filled, run and
  // destroyed: true for Yes, false for No; closed, it raises KDR_CODE_CANCELLED.
  static bool Run(Widget parent, const KDR_String& caption, const KDR_String& offline,
                  const KDR_String& host, const KDR_String& action, uint16_t icon);
  // Called with each new dialog before it runs (tests).
  static void (*s_onCreated)(CUploadReconcile* dialog);

  const char* className() override { return "CUploadReconcile"; }
  virtual void create(Widget parent);
  void Fill() override;

  Widget GetForm() const { return m_form; }
  Widget GetYesButton() const { return btn_yes; }
  Widget GetNoButton() const { return btn_No; }
  Widget GetIconLabel() const { return data_icon; }
  Widget GetCaptionLabel() const { return data_caption; }
  Widget GetActionText() const { return data_action; }
  CScrolledText* GetOfflineText() const { return data_offline; }
  CScrolledText* GetHostText() const { return data_host; }

 private:
  static void YesCallback(Widget, XtPointer, XtPointer);
  static void NoCallback(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget data_icon = nullptr;
  Widget data_caption = nullptr;
  Widget s_offline = nullptr;
  Widget s_host = nullptr;
  Widget s_action = nullptr;
  Widget data_action = nullptr;
  Widget btn_yes = nullptr;
  Widget btn_No = nullptr;
  CScrolledText* data_offline = nullptr;
  CScrolledText* data_host = nullptr;
  Pixmap m_iconPixmap = 0;
};

#endif
