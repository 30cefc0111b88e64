// The combo boxes by value type: unsigned and signed 32-bit values and
// address-book ids, each a TComboBox with the setters its callers use.
#ifndef QV_CONTROLS_CU32COMBOBOX_H
#define QV_CONTROLS_CU32COMBOBOX_H

#include <cstdint>

#include "controls/TComboBox.h"
#include "lib/api/velapi_ids.h"

class CU32ComboBox : public TComboBox<unsigned int> {
 public:
  explicit CU32ComboBox(const char* name) : TComboBox<unsigned int>(name) {}
  const char* className() override { return "CU32ComboBox"; }
  // 1: typing allowed.
  void set_cu32combobox_editable(int on) { SetTextEditable(on != 0); }
  // 1: a text field shown (set before create).
  void set_cu32combobox_useTextField(int on) { SetUseTextField(on != 0); }
  void set_cu32combobox_visibleItemCount(int count) { SetVisibleItemCount(count); }
  // The drop-down arrow's sensitivity.
  void SetArrowSensitive(bool sensitive);
};

class CS32ComboBox : public TComboBox<int> {
 public:
  explicit CS32ComboBox(const char* name) : TComboBox<int>(name) {}
  const char* className() override { return "CS32ComboBox"; }
  void set_cs32combobox_editable(int on) { SetTextEditable(on != 0); }
  void set_cs32combobox_useTextField(int on) { SetUseTextField(on != 0); }
  void set_cs32combobox_visibleItemCount(int count) { SetVisibleItemCount(count); }
};

// Address-book ids compare by number and node.
inline bool operator==(const VELAPI_xAddressBookId& a, const VELAPI_xAddressBookId& b) {
  return a.number == b.number && a.node == b.node;
}

class CXABIDComboBox : public TComboBox<VELAPI_xAddressBookId> {
 public:
  explicit CXABIDComboBox(const char* name) : TComboBox<VELAPI_xAddressBookId>(name) {}
  const char* className() override { return "CXABIDComboBox"; }
  void set_cxabidcombobox_useTextField(int on) { SetUseTextField(on != 0); }
};

#endif
