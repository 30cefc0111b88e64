// CPrintStatus: the modal "Print Status" dialog that produces a printout
// through KDR_PrintDriver: one sheet per work-procedure call, then the end
// of the document and the printer command, whose outcome the status text
// shows. Cancel (or a window-manager close) while writing removes the
// work procedure and the partly written file; OK after a printer run
// removes the temporary file. Failures are reported ("CPrintStatus" 100
// building the jobs, 200 a sheet, the end or the command) and leave OK
// sensitive; nothing leaves a callback as an exception.
//
// Widgets: txtPageNumber, txtFileName, swinStatus, btn_cancel, btn_ok.
#ifndef QV_PRINT_DIALOGS_CPRINTSTATUS_H
#define QV_PRINT_DIALOGS_CPRINTSTATUS_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "print/dialogs/KDR_PrintDriver.h"
#include "ui/CDialog.h"

class CFile;
class CPrinterConfig;
class CScrolledText;
class KDR_PagesToPrint;
class KDR_PrintingOptions;

class CPrintStatus : public BxUIComponent, public CDialog {
 public:
  static int Run(Widget parent, KDR_PrintingOptions* options, KDR_PagesToPrint* request,
                 CPrinterConfig* config, CFile* output);
  CPrintStatus(const char* name, Widget parent, KDR_PrintingOptions* options,
               KDR_PagesToPrint* request, CPrinterConfig* config, CFile* output);
  ~CPrintStatus() override;
  // A test may watch the dialog once it is built.
  static void (*s_onCreated)(CPrintStatus* dialog);

  const char* className() override { return "CPrintStatus"; }
  virtual void create(Widget parent);
  void OnBeforePopup() override;
  void Close() override;
  virtual void StartPrinting();
  virtual void OnCancel();
  virtual void OnOk();

  KDR_PrintDriver& GetDriver() { return m_driver; }
  CScrolledText* GetStatusText() const { return m_statusText; }
  Widget GetOkButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }
  // The longest single work-procedure call so far, in microseconds.
  long GetLongestCall() const { return m_longestCall; }

 private:
  static Boolean PrintNextPage(XtPointer self);
  bool PrintOne();
  void Finished();
  void ShowPage();
  void RemoveWorkProc();
  bool RemoveOutput();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);

  CPrinterConfig* m_config;
  CFile* m_output;
  KDR_PrintDriver m_driver;
  CScrolledText* m_statusText = nullptr;
  XtWorkProcId m_workProcId = 0;
  long m_longestCall = 0;
  Widget m_form = nullptr;
  Widget txtPageNumber = nullptr;
  Widget txtFileName = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_ok = nullptr;
};

#endif
