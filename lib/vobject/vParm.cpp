// vParameter records: life cycle, copies and accessors.
#include <cstdlib>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

// Builds, copies, changes and frees linked parameter records, each owning its name and its value
// list. A new record takes over the value list only on success, so a caller that gets null back
// still has to free that list. Copies are deep and start without an owner; the property that
// receives them sets it.
vParameter* VLIB_new_vParameter(uint32_t code, const char* name,
                                vValue* values, vParameter* next) {
  vParameter* a = static_cast<vParameter*>(calloc(1, sizeof(vParameter)));
  char* copy = (a != nullptr) ? VLIB_dupText(name) : nullptr;
  if (a == nullptr || copy == nullptr) {
    free(a);
    VLIB_reportError("VLIB_new_vParameter()", VLIB_NO_MEMORY,
                     "Not enough core");
    return nullptr;
  }
  a->name = copy;
  a->code = code;
  a->values = values;
  a->next = next;
  a->owner = nullptr;
  return a;
}

void VLIB_destroy_vParameterList(vParameter** list) {
  if (list == nullptr) return;
  vParameter* a = *list;
  while (a != nullptr) {
    // Read the link before the record that holds it is freed.
    vParameter* next = a->next;
    free(a->name);
    VLIB_destroy_vValueList(&a->values);
    free(a);
    a = next;
  }
  *list = nullptr;
}

vParameter* VLIB_copy_vParameter(const vParameter* parameter) {
  if (parameter == nullptr) return nullptr;
  vValue* values = nullptr;
  if (parameter->values != nullptr) {
    values = VLIB_copy_vValueList(parameter->values);
    // A parameter without values is valid, so null counts as failure only when there was a list to
    // copy.
    if (values == nullptr) return nullptr;
  }
  vParameter* copy =
      VLIB_new_vParameter(parameter->code, parameter->name, values, nullptr);
  if (copy == nullptr) VLIB_destroy_vValueList(&values);
  return copy;
}

vParameter* VLIB_copy_vParameterList(const vParameter* list) {
  vParameter* head = nullptr;
  vParameter** tail = &head;
  for (const vParameter* a = list; a != nullptr; a = a->next) {
    vParameter* copy = VLIB_copy_vParameter(a);
    if (copy == nullptr) {
      // Drops the copies made so far, so the caller gets the whole list or null. An empty source
      // gives null too; the caller has to check the source to tell them apart.
      VLIB_destroy_vParameterList(&head);
      return nullptr;
    }
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

const char* VLIB_getParameterName(const vParameter* a) {
  return a ? a->name : nullptr;
}
uint32_t VLIB_getParameterCode(const vParameter* a) {
  return a ? a->code : VLIB_CODE_PARAMETER;
}
vValue* VLIB_getParameterValues(const vParameter* a) {
  return a ? a->values : nullptr;
}
vParameter* VLIB_getParameterNext(const vParameter* a) {
  return a ? a->next : nullptr;
}

uint32_t VLIB_setParameterName(vParameter* a, const char* name) {
  if (a == nullptr) return 0;
  // Copying before the old name is freed keeps that name when memory runs out, and lets the caller
  // pass a->name itself.
  char* copy = VLIB_dupText(name);
  if (copy == nullptr) return VLIB_NO_MEMORY;
  free(a->name);
  a->name = copy;
  return 0;
}
void VLIB_setParameterCode(vParameter* a, uint32_t code) {
  if (a) a->code = code;
}
void VLIB_setParameterValues(vParameter* a, vValue* list) {
  if (a == nullptr) return;
  // Setting the list already held must not free it.
  if (a->values != list) VLIB_destroy_vValueList(&a->values);
  a->values = list;
}
