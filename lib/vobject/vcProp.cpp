// Access to a card's properties by token code.
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// The class check shared by the entry points that take a code, some of them through
// VCARD_getProperty. A property code has class 2, as 0x3216 does; 0x3307 has class 3 and fails.
// The report appears only while tracing, so callers must return VCARD_WRONG_CLASS themselves.
bool CheckPropertyCode(VCARD_Context* context, uint32_t code,
                       const char* function, const char* message) {
  if (VCARD_isClass(code, 2)) return true;
  VCARD_traceReport(context, function, VCARD_WRONG_CLASS, message, code);
  return false;
}

// The card's properties of the code in a new array of size + 1 slots that
// the caller frees, and the search's code; with no memory for the array,
// reported under `function`, *found stays null.
uint32_t FindAll(VCARD_Context* context, vComponent* card, uint32_t code,
                 uint32_t size, const char* function, vProperty*** found,
                 uint32_t* n) {
  vProperty** array =
      static_cast<vProperty**>(calloc(size + 1, sizeof(vProperty*)));
  if (array == nullptr) {
    VLIB_reportError(function, VCARD_NO_MEMORY, "Out of memory");
    return VCARD_NO_MEMORY;
  }
  *found = array;
  // From here on *found is set even if the search fails, so callers must free it once they are
  // past their null check.
  return VCARD_getProperty(context, card, code, array, size, n);
}

}  // namespace

// Counts exact code matches over the whole list. A card with no properties at all gives
// VCARD_NOT_FOUND, but one that has properties and none of this code gives 0 with *count 0, so
// callers must look at both.
uint32_t VCARD_countProperty(VCARD_Context* context, vComponent* card,
                             uint32_t code, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_countProperty");
  if (!CheckPropertyCode(context, code, "VCARD_countProperty",
                         "Attempted to count code 0x%X as a property")) {
    return VCARD_WRONG_CLASS;
  }
  *count = 0;
  if (card->properties == nullptr) return VCARD_NOT_FOUND;
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->code == code) ++*count;
  }
  return 0;
}

// Collects pointers to the card's own properties in list order, valid only while the card keeps
// them. When an argument or the code is refused, *count is not written, which is why the callers
// of FindAll start n at 0.
uint32_t VCARD_getProperty(VCARD_Context* context, vComponent* card,
                           uint32_t code, vProperty** array, uint32_t size,
                           uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || array == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getProperty");
  if (!CheckPropertyCode(context, code, "VCARD_getProperty",
                         "Attempted to get code 0x%X as a property")) {
    return VCARD_WRONG_CLASS;
  }
  uint32_t n = 0;
  bool full = false;
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->code != code) continue;
    // The array counts as full only when one more match turns up: two matches with size 2 return
    // 0, a third returns VCARD_ARRAY_FULL with the first two kept.
    if (n == size) {
      full = true;
      break;
    }
    array[n++] = p;
  }
  *count = n;
  if (full) return VCARD_ARRAY_FULL;
  // The closing null needs a free slot, so with an exactly filled array the caller must rely on
  // *count.
  if (n < size) array[n] = nullptr;
  return n == 0 ? VCARD_NOT_FOUND : 0;
}

// Gets the properties through FindAll and hands out the text of each one's first value. The texts
// still belong to the card and must not be freed. With VCARD_ARRAY_FULL the first size entries are
// usable.
uint32_t VCARD_getPropertyValue(VCARD_Context* context, vComponent* card,
                                uint32_t code, const char** texts,
                                uint32_t* lengths, uint32_t size,
                                uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || texts == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getPropertyValue");
  *count = 0;
  vProperty** found = nullptr;
  uint32_t n = 0;
  uint32_t rc = FindAll(context, card, code, size, "VCARD_getPropertyValue", &found, &n);
  if (found == nullptr) return rc;
  for (uint32_t i = 0; i < n; ++i) {
    vValue* v = found[i]->values;
    texts[i] = v ? v->text : nullptr;
    if (lengths != nullptr) lengths[i] = v ? v->length : 0;
  }
  if (n < size) {
    texts[n] = nullptr;
    if (lengths != nullptr) lengths[n] = 0;
  }
  free(found);
  *count = n;
  return rc;
}

// Like VCARD_getPropertyValue, but with copies that the caller frees. A property without values
// yields an empty string of length 0, so inside the loop a null entry can only mean a failed copy.
uint32_t VCARD_getPropertyValueCopy(VCARD_Context* context, vComponent* card,
                                    uint32_t code, char** texts,
                                    uint32_t* lengths, uint32_t size,
                                    uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || texts == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getPropertyValueCopy");
  *count = 0;
  vProperty** found = nullptr;
  uint32_t n = 0;
  uint32_t rc = FindAll(context, card, code, size, "VCARD_getPropertyValueCopy", &found, &n);
  if (found == nullptr) return rc;
  for (uint32_t i = 0; i < n; ++i) {
    vValue* v = found[i]->values;
    uint32_t length = v ? v->length : 0;
    texts[i] = v ? VLIB_dupBytes(v->text, length) : VLIB_dupText("");
    if (lengths != nullptr) lengths[i] = length;
    // All or nothing: if the third copy fails, the first two are freed and cleared, and *count is
    // still 0 from the start.
    if (texts[i] == nullptr) {
      for (uint32_t j = 0; j < i; ++j) {
        free(texts[j]);
        texts[j] = nullptr;
      }
      free(found);
      VLIB_reportError("VCARD_getPropertyValueCopy", VCARD_NO_MEMORY,
                       "Out of memory");
      return VCARD_NO_MEMORY;
    }
  }
  if (n < size) {
    texts[n] = nullptr;
    if (lengths != nullptr) lengths[n] = 0;
  }
  free(found);
  *count = n;
  return rc;
}

uint32_t VCARD_getSinglePropertyValue(VCARD_Context* context,
                                      vProperty* property, const char** text,
                                      uint32_t* length) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || text == nullptr || length == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getSinglePropertyValue");
  if (property->values == nullptr) {
    *text = nullptr;
    *length = 0;
    return 1;
  }
  *text = property->values->text;
  *length = property->values->length;
  return 0;
}

uint32_t VCARD_getSinglePropertyValueCopy(VCARD_Context* context,
                                          vProperty* property, char** text,
                                          uint32_t* length) {
  const char* value = nullptr;
  uint32_t rc = VCARD_getSinglePropertyValue(
      context, property, &value, length);
  // Can wait until here because the call above writes to the local value and not to text. That
  // call has already checked context, property and length.
  if (text == nullptr) return VCARD_MISSING_ARG;
  *text = nullptr;
  if (rc != 0) return rc;
  *text = VLIB_dupBytes(value, *length);
  return *text == nullptr ? VCARD_NO_MEMORY : 0;
}

// Makes the value, then the property around it, and touches the card last, so a failure leaves the
// card unchanged. The code must have a name in the token table. *property is the element now in
// the card's list, not a separate object to free.
uint32_t VCARD_addProperty(VCARD_Context* context, vComponent* card,
                           uint32_t code, const void* bytes, int32_t length,
                           vProperty** property) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_addProperty");
  if (property != nullptr) *property = nullptr;
  if (!CheckPropertyCode(context, code, "VCARD_addProperty",
                         "Attempted to add code 0x%X as a property")) {
    return VCARD_WRONG_CLASS;
  }
  const char* name = nullptr;
  uint32_t rc = VCARD_getTokenString(context, code, &name);
  if (rc != 0) return rc;
  uint32_t type = VLIB_CODE_VALUE;
  VCARD_getDefaultPropertyDatatype(context, code, &type);
  vValue* v = VLIB_new_vValue(type, bytes, length, nullptr);
  if (v == nullptr) {
    VLIB_reportError("VCARD_addProperty", VCARD_VALUE_FAILED,
                     "Failed to create vCard value");
    return VCARD_VALUE_FAILED;
  }
  vProperty* p = VLIB_new_vProperty(code, name, v, nullptr, nullptr);
  if (p == nullptr) {
    // No property has taken over the value yet, so it must be destroyed here.
    VLIB_destroy_vValueList(&v);
    VLIB_reportError("VCARD_addProperty", VCARD_PROPERTY_FAILED,
                     "Failed to create a vCard property");
    return VCARD_PROPERTY_FAILED;
  }
  VLIB_appendComponentProperty(card, p);
  if (property != nullptr) *property = p;
  return 0;
}

uint32_t VCARD_deleteProperty(VCARD_Context* context, vComponent* card,
                              uint32_t code, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_deleteProperty");
  if (!CheckPropertyCode(context, code, "VCARD_deleteProperty",
                         "Attempted to delete code 0x%X as a property")) {
    return VCARD_WRONG_CLASS;
  }
  uint32_t n = 0;
  // link is the address of the pointer that leads to the current element, so the head needs no
  // special case. Deleting TEL from TEL, FN, TEL moves the head to FN, steps link to FN's next and
  // sets that to null; n ends at 2.
  vProperty** link = &card->properties;
  while (*link != nullptr) {
    vProperty* p = *link;
    if (p->code != code) {
      link = &p->next;
      continue;
    }
    *link = p->next;
    // The destroy call takes a list, so the element is cut off first; otherwise the properties
    // behind it would go too.
    p->next = nullptr;
    VLIB_destroy_vPropertyList(&p);
    ++n;
  }
  if (count != nullptr) *count = n;
  return n == 0 ? VCARD_NOT_FOUND : 0;
}

// Splits text in place at semicolons. The entries point into text, so the caller frees only the
// array and keeps text alive while using them. Backslash pairs are stepped over and left as they
// are: a\;b;c gives a\;b and c. An empty text gives one empty entry.
uint32_t VCARD_getFieldEntriesFromCopy(VCARD_Context* context, char* text,
                                       char*** array, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (text == nullptr || array == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getFieldEntriesFromCopy");
  *array = nullptr;
  *count = 0;
  uint32_t fields = 1;
  for (const char* p = text; *p != '\0'; ++p) {
    // The test of p[1] keeps a lone backslash at the end from carrying p past the terminator. The
    // second loop must follow the same rules, since out is sized from this count.
    if (*p == '\\' && p[1] != '\0') {
      ++p;
    } else if (*p == ';') {
      ++fields;
    }
  }
  char** out = static_cast<char**>(calloc(fields + 1, sizeof(char*)));
  if (out == nullptr) {
    VLIB_reportError("VCARD_getFieldEntriesFromCopy", VCARD_NO_MEMORY,
                     "Out of memory");
    return VCARD_NO_MEMORY;
  }
  uint32_t n = 0;
  out[n++] = text;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
    } else if (*p == ';') {
      *p = '\0';
      out[n++] = p + 1;
    }
  }
  out[n] = nullptr;
  *array = out;
  *count = n;
  return 0;
}
