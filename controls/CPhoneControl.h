// CPhoneControl: a telephone number in four fields, "edit_countryCode",
// "edit_areaCode", "edit_phoneNumber" and "edit_extension" (at most 5, 5,
// 20 and 5 characters) under the labels "Code", "Area", "Phone Number"
// and "Ext.". Any change the user makes in a field is broadcast as 32 with
// the control; setting the fields sends nothing.
#ifndef QV_CONTROLS_CPHONECONTROL_H
#define QV_CONTROLS_CPHONECONTROL_H

#include "controls/CTextField.h"
#include "lib/api/velapi_addrbook.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CPhoneControl : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  explicit CPhoneControl(const char* name);
  ~CPhoneControl() override;
  const char* className() override;
  virtual void create(Widget parent);

  // The three fields into the 33-byte record (each cut to its size).
  void GetPhone(VELAPI_ABPhone& phone);
  void SetPhone(const VELAPI_ABPhone& phone);
  void GetExtension(KDR_String& text);
  void SetExtension(const KDR_String& text);
  // Sensitive and editable, or not and emptied.
  void EnableExtension(bool enable);
  void SetEditable(bool editable);
  CTextField& Field(int i) { return *m_fields[i]; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  CTextField* m_fields[4];
  Widget m_labels[4] = {};
};

#endif
