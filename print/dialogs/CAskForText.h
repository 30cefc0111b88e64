// CAskForText: a small modal dialog that asks for one line of text (at
// most 32 characters): a title, a prompt, a field with an initial text, OK
// and Cancel. Leading white space is dropped as it is typed, and OK is
// sensitive only while the field is not empty.
//
// Widgets: s_prompt, text, btn_cancel, btn_ok.
#ifndef QV_PRINT_DIALOGS_CASKFORTEXT_H
#define QV_PRINT_DIALOGS_CASKFORTEXT_H

#include <X11/Intrinsic.h>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CTextField;

class CAskForText : public BxUIComponent, public CDialog {
 public:
  // 1 with the text in *result when OK ended the dialog, else 0 (*result
  // untouched).
  static int Run(Widget parent, const KDR_String& prompt, const KDR_String& title,
                 KDR_String* result, const KDR_String& initial);
  CAskForText(const char* name, Widget parent, KDR_String* result);
  ~CAskForText() override;
  static void (*s_onCreated)(CAskForText* dialog);

  const char* className() override { return "CAskForText"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnBeforePopup() override;
  virtual void OnCancel();
  virtual void OnOk();
  CTextField* GetField() const { return m_field; }
  Widget GetOkButton() const { return btn_ok; }

 private:
  void UpdateOk();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);

  KDR_String* m_result;
  CTextField* m_field = nullptr;
  Widget m_form = nullptr;
  Widget s_prompt = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
};

#endif
