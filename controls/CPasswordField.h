// CPasswordField: a masked text field. The typed text lives only in this
// object: the widget holds one masking character (the first of message
// 18003) per typed character, so nothing of the password can be selected
// or copied from it. Clear and the destructor wipe the kept text.
#ifndef QV_CONTROLS_CPASSWORDFIELD_H
#define QV_CONTROLS_CPASSWORDFIELD_H

#include <string>

#include "controls/CTextField.h"

class CPasswordField : public CTextField {
 public:
  explicit CPasswordField(const char* name);
  ~CPasswordField() override;
  const char* className() override;
  void create(Widget parent) override;

  // The typed text (empty when nothing was typed).
  void GetPassword(KDR_String& password) const;
  // Keeps the text; the field shows its mask while it is managed.
  void SetPassword(const KDR_String& password);
  // Empties the field and wipes the kept text.
  void Clear();
  // The widget's text is the mask: reading it gives no password.
  void SetText(const KDR_String& text) override;

 protected:
  void FilterInput(const char* current, XmTextPosition start, XmTextPosition end,
                   const char* insert, char** kept) override;

 private:
  void Wipe();
  std::string m_password;
  char m_mask = '*';
};

#endif
