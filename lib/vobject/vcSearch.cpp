// Search of a card's properties by the values of a parameter (TYPE).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// The values one parameter gives: a bare parameter (TEL;WORK) its value; a
// named one (TEL;TYPE=WORK,VOICE, or TYPE=WORK;TYPE=VOICE) each of its
// values, and in each the texts between commas.
std::vector<std::string> ParameterTexts(const vParameter* a) {
  std::vector<std::string> out;
  // Only the first value of a bare parameter counts, and it is taken whole, with no split at
  // commas and no trimming.
  if (a->code == VCARD_PARM_BARE || a->name == nullptr || a->name[0] == '\0') {
    const char* text = VLIB_getNthValueText(a->values, 0);
    if (text != nullptr) out.emplace_back(text);
    return out;
  }
  for (const vValue* v = a->values; v != nullptr; v = v->next) {
    if (v->text == nullptr) continue;
    std::string text = v->text;
    size_t start = 0;
    for (;;) {
      size_t comma = text.find(',', start);
      // Without a further comma, comma is npos and the count is huge, which substr cuts to the end
      // of the string. "WORK, VOICE" gives WORK and VOICE once the blanks are trimmed.
      std::string piece = text.substr(start, comma - start);
      size_t b = piece.find_first_not_of(" \t");
      size_t e = piece.find_last_not_of(" \t");
      out.push_back(b == std::string::npos ? "" : piece.substr(b, e - b + 1));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

// Whether the property is chosen; false also when it has no parameter of the
// code or the last of their values is not identified.
bool Chosen(VCARD_Context* context, vProperty* p, uint32_t parameterCode,
            uint32_t mode, const uint32_t* wanted, uint32_t wantedCount) {
  // Both counters run over all parameters of the code, so TYPE=WORK;TYPE=VOICE and TYPE=WORK,VOICE
  // come out alike.
  uint32_t matched = 0;
  uint32_t extra = 0;
  uint32_t last = VCARD_NOT_FOUND;
  bool any = false;
  for (vParameter* a = p->parameters; a != nullptr; a = a->next) {
    if (a->code != parameterCode) continue;
    any = true;
    std::vector<std::string> texts = ParameterTexts(a);
    // A parameter without texts counts as one extra, which rules out modes 1 and 3; as the last
    // one it rules out mode 2 as well.
    if (texts.empty()) {
      last = VCARD_NOT_FOUND;
      ++extra;
      continue;
    }
    for (const std::string& text : texts) {
      uint32_t id = VCARD_PVAL_UNKNOWN;
      // The hint 0x3600 limits the lookup to class 6, so URL resolves to 0x360A and not to the
      // property 0x3223.
      last = VCARD_identifyToken(context, text.c_str(), 0x3600, &id);
      if (last != 0) id = VCARD_PVAL_UNKNOWN;
      bool found = false;
      for (uint32_t i = 0; i < wantedCount; ++i) {
        if (wanted[i] == id) found = true;
      }
      if (found) {
        ++matched;
      } else {
        ++extra;
      }
    }
  }
  if (!any || last != 0) return false;
  // Mode 1 wants the given codes and nothing else, mode 2 allows others beside them, mode 3
  // accepts a part of them. With WORK and VOICE wanted, TYPE=WORK,VOICE,PREF has matched 2 and
  // extra 1 and passes mode 2 only; TYPE=WORK has 1 and 0 and passes mode 3 only.
  switch (mode) {
    case 1: return matched == wantedCount && extra == 0;
    case 2: return matched == wantedCount;
    case 3: return matched <= wantedCount && extra == 0;
    default: return false;
  }
}

// Reports when any flag is set, not just VCARD_FLAG_TRACE.
void ReportSearch(VCARD_Context* context, const char* function,
                  uint32_t status) {
  if (context->flags != 0) VLIB_reportError(function, status, "");
}

// The chosen properties in a new array of size + 1 slots that the caller
// frees. On failure the step is reported under `function`, *found stays null
// and the code is returned; a full array is no failure.
uint32_t FindChosen(VCARD_Context* context, vComponent* card,
                    uint32_t propertyCode, uint32_t parameterCode,
                    uint32_t mode, const uint32_t* wanted,
                    uint32_t wantedCount, uint32_t size, const char* function,
                    vProperty*** found, uint32_t* n) {
  vProperty** array =
      static_cast<vProperty**>(calloc(size + 1, sizeof(vProperty*)));
  if (array == nullptr) {
    if (context->flags & VCARD_FLAG_TRACE) {
      VLIB_reportError(function, VCARD_NO_MEMORY, "Out of memory");
    }
    return VCARD_NO_MEMORY;
  }
  uint32_t rc =
      VCARD_getPropertyByType(context, card, propertyCode, parameterCode, mode,
                              wanted, wantedCount, array, size, n);
  // VCARD_NOT_FOUND ends here too, leaving *found null. Having properties of the code but choosing
  // none is no failure: the status is 0 and *n is 0.
  if (rc != 0 && rc != VCARD_ARRAY_FULL) {
    free(array);
    ReportSearch(context, function, rc);
    return rc;
  }
  *found = array;
  return rc;
}

}  // namespace

// Runs Chosen on the properties of the code and stores pointers to the card's own elements. No
// closing null is written, so callers must go by *count. VCARD_NOT_FOUND means that no property
// has the code; if some do but none fits, the status is 0 with *count 0.
uint32_t VCARD_getPropertyByType(VCARD_Context* context, vComponent* card,
                                 uint32_t propertyCode, uint32_t parameterCode,
                                 uint32_t mode, const uint32_t* wanted,
                                 uint32_t wantedCount, vProperty** array,
                                 uint32_t size, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || array == nullptr || count == nullptr ||
      (wanted == nullptr && wantedCount > 0)) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_getPropertyByType");
  *count = 0;
  if (!VCARD_isClass(propertyCode, 2)) {
    VCARD_traceReport(context, "VCARD_getPropertyByType", VCARD_WRONG_CLASS,
                      "Attempted to get code 0x%X as a property",
                      propertyCode);
    return VCARD_WRONG_CLASS;
  }
  bool anyOfCode = false;
  uint32_t n = 0;
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->code != propertyCode) continue;
    anyOfCode = true;
    if (!Chosen(context, p, parameterCode, mode, wanted, wantedCount)) {
      continue;
    }
    // True only with size 0, when the first choice has no slot to go to; for larger arrays the
    // test after the store returns first.
    if (n == size) {
      *count = n;
      return VCARD_ARRAY_FULL;
    }
    array[n++] = p;
    // The search ends as soon as the last slot is taken, so two matches with size 2 already give
    // VCARD_ARRAY_FULL, where VCARD_getProperty would return 0.
    if (n == size) {
      *count = n;
      return VCARD_ARRAY_FULL;
    }
  }
  *count = n;
  return anyOfCode ? 0 : VCARD_NOT_FOUND;
}

uint32_t VCARD_getPropertyByTypeParm(VCARD_Context* context, vComponent* card,
                                     uint32_t propertyCode, uint32_t mode,
                                     const uint32_t* wanted,
                                     uint32_t wantedCount, vProperty** array,
                                     uint32_t size, uint32_t* count) {
  return VCARD_getPropertyByType(context, card, propertyCode, VCARD_PARM_TYPE,
                                 mode, wanted, wantedCount, array, size, count);
}

// Reduces each property found by VCARD_getPropertyByType to its first value. The texts belong to
// the card and must not be freed. card and wanted are checked by that function, whose status is
// passed on.
uint32_t VCARD_getPropertyValueByType(VCARD_Context* context, vComponent* card,
                                      uint32_t propertyCode,
                                      uint32_t parameterCode, uint32_t mode,
                                      const uint32_t* wanted,
                                      uint32_t wantedCount, const char** texts,
                                      uint32_t* lengths, uint32_t size,
                                      uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (texts == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  *count = 0;
  vProperty** found = nullptr;
  uint32_t n = 0;
  uint32_t rc = FindChosen(context, card, propertyCode, parameterCode, mode,
                           wanted, wantedCount, size,
                           "VCARD_getPropertyValueByType", &found, &n);
  if (found == nullptr) return rc;
  for (uint32_t i = 0; i < n; ++i) {
    vValue* v = found[i]->values;
    texts[i] = v ? v->text : nullptr;
    if (lengths != nullptr) lengths[i] = v ? v->length : 0;
  }
  free(found);
  *count = n;
  return rc;
}

uint32_t VCARD_getPropertyValueByTypeParm(
    VCARD_Context* context, vComponent* card, uint32_t propertyCode,
    uint32_t mode, const uint32_t* wanted, uint32_t wantedCount,
    const char** texts, uint32_t* lengths, uint32_t size, uint32_t* count) {
  return VCARD_getPropertyValueByType(context, card, propertyCode,
                                      VCARD_PARM_TYPE, mode, wanted,
                                      wantedCount, texts, lengths, size, count);
}

// Gives copies that the caller frees. A chosen property without values gets a null text and length
// 0, unlike in VCARD_getPropertyValueCopy, which gives an empty string, so callers must allow for
// null entries.
uint32_t VCARD_getPropertyValueCopyByType(
    VCARD_Context* context, vComponent* card, uint32_t propertyCode,
    uint32_t parameterCode, uint32_t mode, const uint32_t* wanted,
    uint32_t wantedCount, char** texts, uint32_t* lengths, uint32_t size,
    uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (texts == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  *count = 0;
  vProperty** found = nullptr;
  uint32_t n = 0;
  uint32_t rc = FindChosen(context, card, propertyCode, parameterCode, mode,
                           wanted, wantedCount, size,
                           "VCARD_getPropertyValueCopyByType", &found, &n);
  if (found == nullptr) return rc;
  for (uint32_t i = 0; i < n; ++i) {
    vValue* v = found[i]->values;
    texts[i] = nullptr;
    if (lengths != nullptr) lengths[i] = v ? v->length : 0;
    if (v == nullptr) continue;  // no copy for a property without values
    texts[i] = VLIB_dupBytes(v->text, v->length);
    // The earlier copies are freed and *count stays 0, so the caller has nothing to release.
    if (texts[i] == nullptr) {
      for (uint32_t j = 0; j < i; ++j) {
        free(texts[j]);
        texts[j] = nullptr;
      }
      free(found);
      return VCARD_NO_MEMORY;
    }
  }
  free(found);
  *count = n;
  return rc;
}
