// Access to a property's parameters by token code.
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// Finds, reads, counts and adds a property's parameters by token code. Collect does the search for
// both functions that return parameters; the text getter builds on VCARD_getParameter, and the
// copying getter on the text getter. A code outside the parameter class is refused with
// VCARD_WRONG_CLASS and a trace report. Results never exceed the caller's size, and an end mark
// follows them only when a slot is left.
const char kWrongClass[] = "Attempted to count code 0x%X as a parameter";

bool CheckParameterCode(VCARD_Context* context, uint32_t code,
                        const char* function) {
  if (VCARD_isClass(code, 3)) return true;
  VCARD_traceReport(context, function, VCARD_WRONG_CLASS, kWrongClass, code);
  return false;
}

// The parameters of the list with the code, in list order.
uint32_t Collect(vParameter* list, uint32_t code, vParameter** array,
                 uint32_t size, uint32_t* count) {
  uint32_t n = 0;
  bool full = false;
  for (vParameter* a = list; a != nullptr; a = a->next) {
    if (a->code != code) continue;
    // Tested before storing, so an exact fit is not reported as full. With size 2, two matches
    // return 0, while a third returns VCARD_ARRAY_FULL with count 2 and the first two in the
    // array.
    if (n == size) {
      full = true;
      break;
    }
    array[n++] = a;
  }
  *count = n;
  if (full) return VCARD_ARRAY_FULL;
  // When the matches fill the array there is no null at its end, so callers must go by the count.
  if (n < size) array[n] = nullptr;
  return n == 0 ? VCARD_NOT_FOUND : 0;
}

}  // namespace

// An empty list is allowed and gives VCARD_NOT_FOUND with a count of 0.
uint32_t VCARD_getParameterFromList(VCARD_Context* context, vParameter* list,
                                    uint32_t code, vParameter** array,
                                    uint32_t size, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (array == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_getParameterFromList");
  *count = 0;
  if (!CheckParameterCode(context, code, "VCARD_getParameterFromList")) {
    return VCARD_WRONG_CLASS;
  }
  return Collect(list, code, array, size, count);
}

uint32_t VCARD_getParameter(VCARD_Context* context, vProperty* property,
                            uint32_t code, vParameter** array, uint32_t size,
                            uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || array == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getParameter");
  *count = 0;
  if (!CheckParameterCode(context, code, "VCARD_getParameter")) {
    return VCARD_WRONG_CLASS;
  }
  if (property->parameters == nullptr) return VCARD_NOT_FOUND;
  return Collect(property->parameters, code, array, size, count);
}

// Gives the first value of each matching parameter. The texts are not copies and must not be
// freed; VCARD_getParameterValueCopy is there for texts that have to outlive the property.
uint32_t VCARD_getParameterValue(VCARD_Context* context, vProperty* property,
                                 uint32_t code, const char** texts,
                                 uint32_t size, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || texts == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  *count = 0;
  // The extra element keeps the request above zero bytes when size is 0; calloc may answer such a
  // request with null, which would look like lack of memory.
  vParameter** found =
      static_cast<vParameter**>(calloc(size + 1, sizeof(vParameter*)));
  if (found == nullptr) {
    VLIB_reportError("VCARD_getParameterValue", VCARD_NO_MEMORY,
                     "Out of memory");
    return VCARD_NO_MEMORY;
  }
  uint32_t n = 0;
  uint32_t rc = VCARD_getParameter(context, property, code, found, size, &n);
  // Runs whatever rc says, so that with VCARD_ARRAY_FULL the caller still gets the texts that
  // fitted.
  for (uint32_t i = 0; i < n; ++i) {
    texts[i] = VLIB_getNthValueText(found[i]->values, 0);
  }
  if (n < size) texts[n] = nullptr;
  free(found);
  *count = n;
  return rc;
}

// The caller owns each text and releases it with free().
uint32_t VCARD_getParameterValueCopy(VCARD_Context* context,
                                     vProperty* property, uint32_t code,
                                     char** texts, uint32_t size,
                                     uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || texts == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  *count = 0;
  const char** found =
      static_cast<const char**>(calloc(size + 1, sizeof(char*)));
  if (found == nullptr) {
    VLIB_reportError("VCARD_getParameterValueCopy", VCARD_NO_MEMORY,
                     "Out of memory");
    return VCARD_NO_MEMORY;
  }
  uint32_t n = 0;
  uint32_t rc =
      VCARD_getParameterValue(context, property, code, found, size, &n);
  for (uint32_t i = 0; i < n; ++i) {
    texts[i] = VLIB_dupText(found[i]);
    if (texts[i] == nullptr) {
      // It is all or nothing: the copies made so far are released and *count stays 0, so the
      // caller has nothing to clean up.
      for (uint32_t j = 0; j < i; ++j) {
        free(texts[j]);
        texts[j] = nullptr;
      }
      free(found);
      VLIB_reportError("VCARD_getParameterValueCopy", VCARD_NO_MEMORY,
                       "Out of memory");
      return VCARD_NO_MEMORY;
    }
  }
  if (n < size) texts[n] = nullptr;
  free(found);
  *count = n;
  return rc;
}

// Gives the token code of each matching parameter's first value. A value that is missing or not
// recognised still takes a slot, as VCARD_PVAL_UNKNOWN, so positions follow the matching
// parameters. The status returned is that of the last match, so earlier unknown values show only
// in the codes.
uint32_t VCARD_getParameterValueId(VCARD_Context* context, vProperty* property,
                                   uint32_t code, uint32_t* codes,
                                   uint32_t size, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || codes == nullptr || count == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getParameterValueId");
  *count = 0;
  if (!CheckParameterCode(context, code, "VCARD_getParameterValueId")) {
    return VCARD_WRONG_CLASS;
  }
  if (property->parameters == nullptr) return VCARD_NOT_FOUND;
  uint32_t n = 0;
  uint32_t last = VCARD_NOT_FOUND;
  for (vParameter* a = property->parameters; a != nullptr; a = a->next) {
    if (a->code != code) continue;
    if (n == size) {
      *count = n;
      return VCARD_ARRAY_FULL;
    }
    const char* text = VLIB_getNthValueText(a->values, 0);
    uint32_t id = VCARD_PVAL_UNKNOWN;
    if (text == nullptr) {
      last = VCARD_NOT_FOUND;
    } else {
      last = VCARD_identifyToken(context, text, 0x3600, &id);
      // Set again because a failed lookup may have changed id.
      if (last != 0) id = VCARD_PVAL_UNKNOWN;
    }
    codes[n++] = id;
  }
  *count = n;
  if (n < size) codes[n] = 0;
  return last;
}

// A property without parameters gives VCARD_NOT_FOUND, but one whose parameters have other codes
// gives 0 with a count of 0, so callers should look at both.
uint32_t VCARD_countParameter(VCARD_Context* context, vProperty* property,
                              uint32_t code, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_countParameter");
  *count = 0;
  if (!CheckParameterCode(context, code, "VCARD_countParameter")) {
    return VCARD_WRONG_CLASS;
  }
  if (property->parameters == nullptr) return VCARD_NOT_FOUND;
  for (vParameter* a = property->parameters; a != nullptr; a = a->next) {
    if (a->code == code) ++*count;
  }
  return 0;
}

uint32_t VCARD_addParameter(VCARD_Context* context, vProperty* property,
                            uint32_t code, const char* text) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr || text == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_addParameter");
  if (!CheckParameterCode(context, code, "VCARD_addParameter")) {
    return VCARD_WRONG_CLASS;
  }
  const char* name = "";
  // An ordinary TYPE value gets an empty name, as vCard 2.1 lets it stand alone, for example
  // TEL;HOME. A value starting with X, and every other parameter, carries the name registered for
  // its code.
  if (code != VCARD_PARM_TYPE || text[0] == 'X' || text[0] == 'x') {
    uint32_t rc = VCARD_getTokenString(context, code, &name);
    if (rc != 0) return rc;
  }
  vValue* v = VLIB_new_vValue(VLIB_TYPE_TEXT, text, -1, nullptr);
  if (v == nullptr) {
    VLIB_reportError("VCARD_addParameter", VCARD_VALUE_FAILED,
                     "Failed to create vCard value");
    return VCARD_VALUE_FAILED;
  }
  vParameter* a = VLIB_new_vParameter(code, name, v, nullptr);
  if (a == nullptr) {
    // No parameter was made to take over the value, so it is released here.
    VLIB_destroy_vValueList(&v);
    VLIB_reportError("VCARD_addParameter", VCARD_PARAMETER_FAILED,
                     "Failed to create a vCard parameter");
    return VCARD_PARAMETER_FAILED;
  }
  VLIB_addPropertyParameter(property, a);
  return 0;
}

// Looks up the text registered for valueCode and adds it like any other text. A code without a
// registered text adds nothing, so extension codes must be registered in the context first.
uint32_t VCARD_addParameterId(VCARD_Context* context, vProperty* property,
                              uint32_t code, uint32_t valueCode) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (property == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_addParameterId");
  if (!CheckParameterCode(context, code, "VCARD_addParameterId")) {
    return VCARD_WRONG_CLASS;
  }
  const char* name = nullptr;
  uint32_t rc = VCARD_getTokenString(context, valueCode, &name);
  if (rc != 0) {
    VCARD_traceReport(context, "VCARD_addParameterId", rc, "VCARD error", 0);
    return rc;
  }
  return VCARD_addParameter(context, property, code, name);
}
