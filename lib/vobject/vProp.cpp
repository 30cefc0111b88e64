// vProperty records: life cycle, copies, accessors and the cached ENCODING
// and VALUE attributes.
#include <cstdlib>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

// Manages property records that own a name, a value list and a parameter list, and works out
// encoding and value type from the parameters. Both results are looked up on first request and
// then kept in the record, so the parameters should be in place before either is asked for.
// Parameters point back to their property, and the functions that attach them keep that link
// right. As with parameters, a failed construction leaves the lists passed in with the caller.
vProperty* VLIB_new_vProperty(uint32_t code, const char* name, vValue* values,
                              vParameter* parameters, vProperty* next) {
  vProperty* p = static_cast<vProperty*>(calloc(1, sizeof(vProperty)));
  char* copy = (p != nullptr) ? VLIB_dupText(name) : nullptr;
  if (p == nullptr || copy == nullptr) {
    free(p);
    VLIB_reportError("VLIB_new_vProperty()", VLIB_NO_MEMORY,
                     "Not enough core");
    return nullptr;
  }
  p->name = copy;
  p->code = code;
  p->encoding = VLIB_ENC_UNLOOKED;
  p->valueType = VLIB_TYPE_UNLOOKED;
  p->values = values;
  p->parameters = parameters;
  p->next = next;
  p->owner = nullptr;
  // Done only once nothing can fail any more, so a failed call leaves the caller's parameters
  // untouched.
  for (vParameter* a = parameters; a != nullptr; a = a->next) a->owner = p;
  return p;
}

void VLIB_destroy_vPropertyList(vProperty** list) {
  if (list == nullptr) return;
  vProperty* p = *list;
  while (p != nullptr) {
    vProperty* next = p->next;
    free(p->name);
    VLIB_destroy_vValueList(&p->values);
    VLIB_destroy_vParameterList(&p->parameters);
    free(p);
    p = next;
  }
  *list = nullptr;
}

vProperty* VLIB_copy_vProperty(const vProperty* property) {
  if (property == nullptr) return nullptr;
  vValue* values = nullptr;
  vParameter* parameters = nullptr;
  if (property->values != nullptr) {
    values = VLIB_copy_vValueList(property->values);
    if (values == nullptr) return nullptr;
  }
  if (property->parameters != nullptr) {
    parameters = VLIB_copy_vParameterList(property->parameters);
    if (parameters == nullptr) {
      // No record holds the copied values yet, so they have to be freed here.
      VLIB_destroy_vValueList(&values);
      return nullptr;
    }
  }
  vProperty* copy = VLIB_new_vProperty(property->code, property->name, values,
                                       parameters, nullptr);
  if (copy == nullptr) {
    VLIB_destroy_vValueList(&values);
    VLIB_destroy_vParameterList(&parameters);
    return nullptr;
  }
  // The value type may have been set through VLIB_setPropertyValueType() and not come from a
  // parameter, so it is carried over. The encoding starts unlooked and is found again from the
  // copied parameters.
  copy->valueType = property->valueType;
  return copy;
}

vProperty* VLIB_copy_vPropertyList(const vProperty* list) {
  vProperty* head = nullptr;
  vProperty** tail = &head;
  for (const vProperty* p = list; p != nullptr; p = p->next) {
    vProperty* copy = VLIB_copy_vProperty(p);
    if (copy == nullptr) {
      // One failed copy discards the whole new list, so a shortened list is never returned.
      VLIB_destroy_vPropertyList(&head);
      return nullptr;
    }
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

const char* VLIB_getPropertyName(const vProperty* p) {
  return p ? p->name : nullptr;
}
uint32_t VLIB_getPropertyCode(const vProperty* p) {
  return p ? p->code : VLIB_CODE_PROPERTY;
}
// Reads the stored value without starting a lookup; VLIB_propertyEncoding() is the call that fills
// it.
uint32_t VLIB_getPropertyEncodingCache(const vProperty* p) {
  return p ? p->encoding : 0;
}
uint32_t VLIB_getPropertyValueTypeCache(const vProperty* p) {
  return p ? p->valueType : VLIB_TYPE_UNLOOKED;
}
vValue* VLIB_getPropertyValues(const vProperty* p) {
  return p ? p->values : nullptr;
}
vParameter* VLIB_getPropertyParameters(const vProperty* p) {
  return p ? p->parameters : nullptr;
}
vProperty* VLIB_getPropertyNext(const vProperty* p) {
  return p ? p->next : nullptr;
}

void VLIB_setPropertyCode(vProperty* p, uint32_t code) {
  if (p) p->code = code;
}
void VLIB_setPropertyValueType(vProperty* p, uint32_t type) {
  if (p) p->valueType = type;
}
// Only relinks: the records that followed before are not freed and stay the caller's concern.
void VLIB_setPropertyNext(vProperty* p, vProperty* next) {
  if (p) p->next = next;
}
void VLIB_setPropertyValues(vProperty* p, vValue* list) {
  if (p == nullptr) return;
  // The property owns its values, so the old list goes unless it is the very list being set.
  if (p->values != list) VLIB_destroy_vValueList(&p->values);
  p->values = list;
}
void VLIB_setPropertyParameters(vProperty* p, vParameter* list) {
  if (p == nullptr) return;
  if (p->parameters != list) VLIB_destroy_vParameterList(&p->parameters);
  p->parameters = list;
  // A list that was copied or just parsed has no owner yet, so each record is pointed at this
  // property.
  for (vParameter* a = list; a != nullptr; a = a->next) a->owner = p;
  // The cached encoding came from the old parameters.
  p->encoding = VLIB_ENC_UNLOOKED;
}

uint32_t VLIB_addPropertyParameter(vProperty* p, vParameter* parameter) {
  if (p == nullptr || parameter == nullptr) return VLIB_MISSING_ARG;
  // Overwrites the parameter's own link, so pass a single record, not the head of a list. The
  // property owns it from here on, and as the new head it is found before older ones of the same
  // name.
  parameter->next = p->parameters;
  parameter->owner = p;
  p->parameters = parameter;
  return 0;
}

vParameter* VLIB_findPropertyParameter(const vProperty* p, const char* name) {
  if (p == nullptr || name == nullptr) return nullptr;
  for (vParameter* a = p->parameters; a != nullptr; a = a->next) {
    // Bare parameters are stored with an empty name and are passed over. The first match wins, and
    // since the parser stores parameters last first, "ENCODING=8BIT;ENCODING=Q" yields Q.
    if (a->name != nullptr && a->name[0] != '\0' &&
        VLIB_equalNoCase(a->name, name)) {
      return a;
    }
  }
  return nullptr;
}

const char* VLIB_getPropertyParameterValue(const vProperty* p,
                                           const char* name) {
  vParameter* a = VLIB_findPropertyParameter(p, name);
  if (a == nullptr || a->values == nullptr) return nullptr;
  // Gives the first value only, and the text still belongs to the parameter: it must not be freed
  // or used after those values are replaced.
  return a->values->text;
}

uint32_t VLIB_propertyEncoding(vProperty* p) {
  if (p == nullptr) return 0;
  // Stored values of 2 and above count as settled; lower ones are looked up again on the next
  // call.
  if (p->encoding < 2) {
    const char* value = VLIB_getPropertyParameterValue(p, "ENCODING");
    p->encoding = (value == nullptr) ? VLIB_ENC_NONE
                                     : VLIB_lookupToken(value, 0x500);
  }
  return p->encoding;
}

uint32_t VLIB_propertyValueType(vProperty* p) {
  if (p == nullptr) return VLIB_TYPE_UNLOOKED;
  if (p->valueType == VLIB_TYPE_UNLOOKED) {
    const char* value = VLIB_getPropertyParameterValue(p, "VALUE");
    // A missing VALUE is stored as VLIB_TYPE_NONE, which keeps "looked up, none there" apart from
    // "not looked up yet".
    p->valueType = (value == nullptr) ? VLIB_TYPE_NONE
                                      : VLIB_lookupToken(value, 0x100);
  }
  return p->valueType;
}
