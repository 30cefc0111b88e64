// CPrintToFile: the modal "Select File" dialog that asks for the output
// file of a file configuration. OK accepts the typed path only when it can
// be written (KDR_CheckPrintFile); the caller's pointer then designates a
// new file for it. Cancel leaves the caller's pointer as it was.
//
// Widgets: label, fileNameSelect (with its browse button), btn_cancel,
// btn_ok.
#ifndef QV_PRINT_DIALOGS_CPRINTTOFILE_H
#define QV_PRINT_DIALOGS_CPRINTTOFILE_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CFile;
class CFileSelectionField;

class CPrintToFile : public BxUIComponent, public CDialog {
 public:
  // True when OK accepted a file: *file then designates it (the one passed
  // in is not touched; the caller deletes both).
  static bool Run(Widget parent, CFile** file);
  CPrintToFile(const char* name, Widget parent);
  ~CPrintToFile() override;
  static void (*s_onCreated)(CPrintToFile* dialog);

  const char* className() override { return "CPrintToFile"; }
  virtual void create(Widget parent);
  void Initialize(CFile** file);
  void OnBeforePopup() override;
  virtual void OnCancel();
  virtual void OnOk();
  bool AcceptFile();
  CFileSelectionField* GetField() const { return m_field; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);

  CFileSelectionField* m_field = nullptr;
  CFile** m_fileOut = nullptr;
  Widget m_form = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
};

#endif
