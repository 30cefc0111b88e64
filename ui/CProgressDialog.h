// CProgressDialog: runs a job step by step from a toolkit work procedure
// inside a modal loop, with a caption, one bar and a Cancel button that
// asks the job's question before it stops the job. Its KDR_ProgressDlog
// part holds the job (KDR_ProgressDlog.h); its Run runs and
// deletes the dialog.
//
// Results of the modal loop: 2 the job finished, 3 the user cancelled it
// (or a step failed). While the cancel question is up the work procedure
// keeps being called but does no step. The window manager's close is
// disabled.
//
// Widgets (names are resource names): an XmForm named by the component
// with `data_caption` (XmLabel) at the top, `frame` (XmFrame) below it
// holding the bar `Progress`, and `btn_cancel` (XmPushButton), the form's
// cancel button, at the bottom.
#ifndef QV_UI_CPROGRESSDIALOG_H
#define QV_UI_CPROGRESSDIALOG_H

#include <X11/Intrinsic.h>

#include <exception>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"
#include "foundation/KDR_ProgressDlog.h"

class CProgressDialog : public BxUIComponent, public CDialog, public KDR_ProgressDlog {
 public:
  enum : int { kResultFinished = 2, kResultCancelled = 3 };

  // Builds the widgets over `parent` (the application's top-level shell
  // when null).
  explicit CProgressDialog(Widget parent);
  // Removes the work procedure when it is still installed.
  ~CProgressDialog() override;

  // The setters store the value and show it: total and position on the
  // bar, the title on the shell, the caption and button label on their
  // widgets. The question is only stored.
  using KDR_ProgressDlog::SetButtonLabel;
  using KDR_ProgressDlog::SetCaption;
  using KDR_ProgressDlog::SetTitle;
  void SetTotal(uint32_t total) override;
  void SetPosition(uint32_t position) override;
  void SetTitle(const KDR_String& text) override;
  void SetCaption(const KDR_String& text) override;
  void SetButtonLabel(const KDR_String& text) override;
  // The modal loop; deletes the dialog (see KDR_ProgressDlog::Run).
  bool Run() override;
  // The question as a Yes/No box over the active window.
  bool ConfirmCancel() override;
  // "completeValue" the total (1 when 0); "value" the position when it is
  // not 0.
  void SetProgress();

  // The window manager's close does nothing here.
  void Close() override {}

  // One call of the work procedure; true when the procedure is done.
  bool WorkStep();
  // The Cancel button: asks the question; on Yes ends the loop with 3.
  void OnCancel();
  // A failure a step threw (rethrown by Run), or null.
  std::exception_ptr TakeFailure();

  const char* className() override { return "CProgressDialog"; }
  virtual void create(Widget parent);

  Widget GetForm() const { return m_form; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetCaptionLabel() const { return data_caption; }
  Widget GetProgress() const { return Progress; }
  bool IsWorkProcInstalled() const { return m_workProc != 0; }

 protected:
  Widget m_form = nullptr;
  Widget btn_cancel = nullptr;
  Widget data_caption = nullptr;
  Widget frame = nullptr;
  Widget Progress = nullptr;
  XtWorkProcId m_workProc = 0;
  uint32_t m_inCancel = 0;
  std::exception_ptr m_failure;

 private:
  void RemoveWorkProc();
  void Finish(int result);
  static Boolean WorkProc(XtPointer clientData);
  static void MapCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
};

#endif
