// CNumberField: a text field that takes digits only (typed and pasted
// text keeps its digits). GetValue: the leading digits as a 16-bit number,
// 65535 for anything larger; SetValue writes the number with "%d".
#ifndef QV_CONTROLS_CNUMBERFIELD_H
#define QV_CONTROLS_CNUMBERFIELD_H

#include <cstdint>

#include "controls/CTextField.h"

class CNumberField : public CTextField {
 public:
  explicit CNumberField(const char* name);
  const char* className() override;
  uint16_t GetValue();
  void SetValue(uint16_t value);

 protected:
  void FilterInput(const char* current, XmTextPosition start, XmTextPosition end,
                   const char* insert, char** kept) override;
};

#endif
