// Import of a card from a text buffer, and the default TYPE parameters.
#include <cstdio>

#include "lib/base/errlog.h"
#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vparse.h"

// Parses one card out of a buffer, verifies it and fills in default TYPE parameters unless the
// context's flag turns that off. The unread rest and its length go back to the caller, who can
// start the next card there. Import from a file or a callback only answers VCARD_NOT_AVAILABLE.
// The routine for default types is used by the export as well.
uint32_t VCARD_importObjectFromBuffer(VCARD_Context* context,
                                      vComponent** card, const char* text,
                                      uint32_t length, const char** rest,
                                      uint32_t* remaining) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || text == nullptr || rest == nullptr ||
      remaining == nullptr) {
    return VCARD_MISSING_ARG;
  }
  VCARD_traceEntry(context, "VCARD_importObjectFromBuffer");
  *card = nullptr;
  *rest = nullptr;
  // The parser counts down a signed number, and a length such as 0x80000000 would turn negative in
  // it, so larger values are held at 0x7FFFFFFF.
  int32_t budget = length > 0x7FFFFFFFu ? 0x7FFFFFFF
                                         : static_cast<int32_t>(length);
  uint32_t rc = VLIB_parseObject(card, text, VLIB_PARSE_NO_COMMA, &budget,
                                 rest);
  // *card stays as the parser left it, so the caller still has to destroy whatever it holds.
  if (rc == VLIB_TOO_DEEP || rc == VLIB_TOO_MANY_LINES ||
      rc == VLIB_TOO_MANY_PARAMETERS) {
    // Refused by the parser: nothing of the text is read further.
    *rest = nullptr;
    *remaining = 0;
    return rc;
  }
  // With nothing remaining, a caller that works out its offset from *remaining arrives at the end
  // of the text and stops.
  if (rc == VLIB_NO_OBJECT) {
    VLIB_destroy_vComponentList(card);
    *rest = nullptr;
    *remaining = 0;
    return VCARD_NO_CARD;
  }
  *remaining = budget > 0 ? static_cast<uint32_t>(budget) : 0;
  uint32_t status = rc;
  if (*card != nullptr) {
    uint32_t vrc = VCARD_verify(context, *card);
    if (status == 0) status = vrc;
  } else if (rc == 0) {
    status = VCARD_NO_CARD_MADE;
  }
  if (!(context->flags & VCARD_FLAG_NO_DEFAULT_TYPES)) {
    status = VCARD_addDefaultTYPEparms(context, *card);
  }
  return status;
}

// *card is set to null, so a caller's clean-up finds no stale pointer.
uint32_t VCARD_importObjectFromFile(VCARD_Context* context, vComponent** card,
                                    FILE* file) {
  (void)file;
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  *card = nullptr;
  return VCARD_NOT_AVAILABLE;
}

uint32_t VCARD_importObjectFromCallback(VCARD_Context* context,
                                        vComponent** card, void* callback) {
  (void)callback;
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  *card = nullptr;
  return VCARD_NOT_AVAILABLE;
}

// Handles the card's own properties only, not nested or following components. A property with any
// TYPE is left alone, so a second run adds nothing to those filled by the first.
uint32_t VCARD_addDefaultTYPEparms(VCARD_Context* context, vComponent* card) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_addDefaultTYPEparms");
  bool trace = (context->flags & VCARD_FLAG_TRACE) != 0;
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    bool hasType = false;
    for (vParameter* a = p->parameters; a != nullptr; a = a->next) {
      if (a->code == VCARD_PARM_TYPE) hasType = true;
    }
    if (hasType) continue;
    // The class test comes first because the low byte alone does not identify a code: codes of
    // other classes can share it and would pick a wrong list.
    const uint32_t* list =
        VCARD_isClass(p->code, 2) ? context->typeLists[p->code & 0xFF] : nullptr;
    if (list == nullptr || list[0] == 0) {
      if (trace) {
        WriteErrLogF(ERRLOG_MASTER,
                     "VCARD_addDefaultTYPEparms():  no default TYPE list\n");
      }
      continue;
    }
    if (trace) {
      const char* name = nullptr;
      VCARD_getTokenString(context, p->code, &name);
      WriteErrLogF(ERRLOG_MASTER, "VCARD_addDefaultTYPEparm() for property %s",
                   name != nullptr ? name : "");
    }
    // The list ends with a 0 code, and each code before it becomes a TYPE parameter of its own.
    // After a failure the ones already added stay.
    for (const uint32_t* code = list; *code != 0; ++code) {
      uint32_t rc = VCARD_addParameterId(context, p, VCARD_PARM_TYPE, *code);
      if (rc != 0) {
        if (trace) WriteErrLog(ERRLOG_MASTER, rc, "VCARD_addParameterId()");
        return rc;
      }
    }
  }
  return 0;
}
