// Representation types of the widget set.
#include "widgets/QobRepType.h"

#include <Xm/RepType.h>

#include "widgets/QobAssert.h"
#include "widgets/QobDefs.h"

namespace {

// Registers `name` once; a second call finds it registered and does nothing.
void RegisterType(const char* name, const char* const* value_names, unsigned char count) {
  if (XmRepTypeGetId(const_cast<char*>(name)) != XmREP_TYPE_INVALID) return;
  // The null argument stands for the value list. Without one, Motif numbers the names
  // consecutively from 0, so a name's position in its array is its resource value. Registering
  // also installs Motif's converter from strings to that value.
  XmRepTypeRegister(const_cast<char*>(name), const_cast<String*>(value_names), nullptr, count);
}

// Position is value here and in the arrays below: box_none is 0, box_plain 1, box_shadow 2.
// Inserting or reordering names changes what stored bytes mean, so the order must agree with the
// constants in QobDefs.h.
const char* const kBoxType[] = {"box_none", "box_plain", "box_shadow"};
const char* const kButtonLayout[] = {
    "button_label_only",  "button_label_on_bottom", "button_label_on_left",
    "button_label_on_right", "button_label_on_top", "button_pixmap_only"};
// buffer_shared comes first, so a zeroed byte means the shared buffer.
const char* const kBufferType[] = {"buffer_shared", "buffer_none", "buffer_private"};
const char* const kButtonType[] = {"button_none", "button_push", "button_raise",
                                   "button_toggle"};
const char* const kAccentType[] = {"accent_box", "accent_none", "accent_underline"};
const char* const kRulesType[] = {"rules_date", "rules_option", "rules_text"};
const char* const kLocationType[] = {
    "location_east",       "location_north",      "location_north_east",
    "location_north_west", "location_south",      "location_south_east",
    "location_south_west", "location_west"};

}  // namespace

// The literal counts must equal the array lengths, because Motif reads that many name pointers. A
// new name needs its count raised here too.
void QobRepTypeRegisterBoxType() { RegisterType(QobRBoxType, kBoxType, 3); }
void QobRepTypeRegisterButtonLayout() { RegisterType(QobRButtonLayout, kButtonLayout, 6); }
void QobRepTypeRegisterBufferType() { RegisterType(QobRBufferType, kBufferType, 3); }
void QobRepTypeRegisterButtonType() { RegisterType(QobRButtonType, kButtonType, 4); }
void QobRepTypeRegisterAccentType() { RegisterType(QobRAccentType, kAccentType, 3); }
void QobRepTypeRegisterRulesType() { RegisterType(QobRRulesType, kRulesType, 3); }
void QobRepTypeRegisterLocationType() { RegisterType(QobRLocationType, kLocationType, 8); }

void QobRepTypeRegisterAll() {
  QobRepTypeRegisterLocationType();
  QobRepTypeRegisterRulesType();
  QobRepTypeRegisterAccentType();
  QobRepTypeRegisterBoxType();
  QobRepTypeRegisterBufferType();
  QobRepTypeRegisterButtonLayout();
  QobRepTypeRegisterButtonType();
}

Boolean QobRepTypeCheck(Widget w, const char* type_name, unsigned char* address,
                        unsigned char fallback) {
  QOB_REQUIRE(address != nullptr);
  QOB_REQUIRE(type_name != nullptr);
  XmRepTypeId id = XmRepTypeGetId(const_cast<char*>(type_name));
  // The id test comes first so that an unregistered type does not reach Motif's validator. A valid
  // byte is left untouched: with three buffer types, 2 passes, while 3 is replaced by the
  // fallback, which is not itself checked.
  if (id != XmREP_TYPE_INVALID && XmRepTypeValidValue(id, *address, w)) return True;
  *address = fallback;
  return False;
}
