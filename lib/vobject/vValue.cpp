// vValue records: life cycle, copies and accessors.
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

// Builds, copies, reads and frees singly linked lists of values, each of which owns a heap copy of
// its bytes. VLIB_copy_vValueList makes every node through VLIB_new_vValue, and
// VLIB_destroy_vValueList frees a node together with its text. The accessors accept a null value
// and hand out the inner pointer, which stays owned by the list.
vValue* VLIB_new_vValue(uint32_t code, const void* bytes, int32_t length,
                        vValue* next) {
  vValue* v = static_cast<vValue*>(calloc(1, sizeof(vValue)));
  size_t n = 0;
  uint32_t recorded = 0;
  if (bytes != nullptr) {
    if (length < 0) {
      n = strlen(static_cast<const char*>(bytes));
      // A measured text counts its NUL: "abc" with length -1 records 4, with length 3 it records
      // 3.
      recorded = static_cast<uint32_t>(n + 1);
    } else {
      n = static_cast<size_t>(length);
      recorded = static_cast<uint32_t>(length);
    }
  }
  char* text = (v != nullptr) ? VLIB_dupBytes(bytes, n) : nullptr;
  if (v == nullptr || text == nullptr) {
    // Either allocation may have failed; free ignores a null pointer.
    free(v);
    VLIB_reportError("VLIB_new_vValue()", VLIB_NO_MEMORY, "Not enough core");
    return nullptr;
  }
  v->text = text;
  v->code = code;
  v->marker = 0;
  v->length = recorded;
  v->next = next;
  return v;
}

void VLIB_destroy_vValueList(vValue** list) {
  if (list == nullptr) return;
  vValue* v = *list;
  while (v != nullptr) {
    // The link is read before its node is freed.
    vValue* next = v->next;
    free(v->text);
    free(v);
    v = next;
  }
  *list = nullptr;
}

vValue* VLIB_copy_vValueList(const vValue* list) {
  vValue* head = nullptr;
  // Points at the link to fill next, so nodes are appended in order without walking the list.
  vValue** tail = &head;
  for (const vValue* v = list; v != nullptr; v = v->next) {
    vValue* copy = VLIB_new_vValue(v->code, v->text,
                                   static_cast<int32_t>(v->length), nullptr);
    if (copy == nullptr) {
      // Frees the partial copy; null is also the result for an empty list.
      VLIB_destroy_vValueList(&head);
      return nullptr;
    }
    // The bytes held may be shorter than the recorded length (a value made
    // from a text counts its NUL): keep the recorded length as it was.
    copy->length = v->length;
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

const char* VLIB_getValueText(const vValue* v) { return v ? v->text : nullptr; }
int32_t VLIB_getValueLength(const vValue* v) {
  return v ? static_cast<int32_t>(v->length) : -1;
}
uint32_t VLIB_getValueMarker(const vValue* v) { return v ? v->marker : 0; }

const char* VLIB_getNthValueText(const vValue* list, uint32_t n) {
  for (const vValue* v = list; v != nullptr; v = v->next) {
    if (n == 0) return v->text;
    --n;
  }
  return nullptr;
}

uint32_t VLIB_setValueText(vValue* v, const char* text) {
  if (v == nullptr) return 0;
  // Copied before the old text is freed, so a failure leaves the value unchanged.
  char* copy = VLIB_dupText(text);
  if (copy == nullptr) return VLIB_NO_MEMORY;
  free(v->text);
  v->text = copy;
  return 0;
}

void VLIB_setValueCode(vValue* v, uint32_t code) {
  if (v) v->code = code;
}
void VLIB_setValueMarker(vValue* v, uint32_t marker) {
  if (v) v->marker = marker;
}
