// CFloatField: a text field for decimal numbers. Its separator is the
// first character of message 4359, whatever the process locale says;
// typed or pasted characters other than digits and one separator are
// dropped. GetFloat: false for an empty or malformed text; SetFloat writes
// three decimals.
#ifndef QV_CONTROLS_CFLOATFIELD_H
#define QV_CONTROLS_CFLOATFIELD_H

#include "controls/CTextField.h"

class CFloatField : public CTextField {
 public:
  explicit CFloatField(const char* name);
  const char* className() override;
  bool GetFloat(float& value);
  void SetFloat(float value);

 protected:
  void FilterInput(const char* current, XmTextPosition start, XmTextPosition end,
                   const char* insert, char** kept) override;
};

#endif
