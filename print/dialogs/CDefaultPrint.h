// CDefaultPrint: the modal "Print Dialog" every print command opens: the
// printer configuration and the layout, Setup..., Options..., Preview...
// and OK, which hands the request, the layout and the configuration to
// "Print Status" (through a temporary file for the printer command, or
// into the file confirmed in "Select File"). Closing the dialog however it
// ended makes its layout and configuration the ones in use.
//
// The agenda print dialog adds its controls through CreateExtraControls
// and ReadExtraControls. The preview and the layout options dialog are
// reached through hooks; while one is empty its button is insensitive.
//
// Widgets: btn_ok, btn_cancel, btn_help, btn_preview; frame1/lblPrinter1/
// formSetup with cmbPrinterName and btn_setup; frame4/lblLayout1/
// formOptions with cmbLayoutName and btn_options.
#ifndef QV_PRINT_DIALOGS_CDEFAULTPRINT_H
#define QV_PRINT_DIALOGS_CDEFAULTPRINT_H

#include <X11/Intrinsic.h>

#include <functional>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PrintSetupDialog.h"
#include "ui/CDialog.h"

class CU32ComboBox;

class CDefaultPrint : public BxUIComponent,
                      public KDR_PrintSetupDialog,
                      public CDialog,
                      public CPrinterConfigPopup {
 public:
  // The preview of a request on a sheet (page units, landscape flag).
  using PreviewHook = std::function<void(Widget parent, KDR_PrintingOptions* options,
                                         KDR_PagesToPrint* request, int32_t width,
                                         int32_t height, int landscape)>;
  // The layout options dialog for a request.
  using OptionsHook = std::function<void(Widget parent, KDR_PagesToPrint* request)>;
  static void SetPreviewHook(PreviewHook hook);
  static const PreviewHook& GetPreviewHook();
  static void SetOptionsHook(OptionsHook hook);
  static const OptionsHook& GetOptionsHook();
  // A test may watch each print dialog once it is built.
  static void (*s_onCreated)(CDefaultPrint* dialog);

  static void Print(Widget parent, KDR_PagesToPrint* request, int create);
  static void PrintAs(Widget parent, KDR_PagesToPrint* request, const KDR_String& name,
                      int create);

  CDefaultPrint(const char* name, Widget parent, KDR_PagesToPrint* request, int create);
  ~CDefaultPrint() override;

  const char* className() override { return "CDefaultPrint"; }
  virtual void create(Widget parent);
  virtual void CreateExtraControls(Widget form);
  virtual void OnPreview();
  virtual void OnHelp();
  virtual void OnCancel();
  virtual void OnPrint();
  virtual void OnOptions();
  virtual void OnSetup();
  virtual void ReadExtraControls();
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // The printer and layout lists filled: the dialog as wide as their
  // longest names need.
  void OnBeforePopup() override;

  void Initialize();
  void SetFileName(KDR_String name);
  void SetFormHeight(int height);
  const KDR_String& GetFileName() const { return m_fileName; }
  CU32ComboBox* GetLayoutCombo() const { return m_layoutCombo; }
  CU32ComboBox* GetPrinterCombo() const { return m_printerCombo; }
  Widget GetForm() const { return m_form; }
  KDR_PagesToPrint* GetRequest() const { return m_request; }

 protected:
  void SetRequest(KDR_PagesToPrint* request) { m_request = request; }
  Widget m_form = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_help = nullptr;
  Widget btn_preview = nullptr;
  Widget btn_setup = nullptr;
  Widget btn_options = nullptr;
  Widget frame1 = nullptr;
  Widget frame4 = nullptr;

 private:
  void WriteCurrentIds();
  static void ButtonCB(Widget, XtPointer, XtPointer);

  CU32ComboBox* m_layoutCombo = nullptr;
  CU32ComboBox* m_printerCombo = nullptr;
  KDR_PagesToPrint* m_request;
  KDR_String m_fileName;
};

#endif
