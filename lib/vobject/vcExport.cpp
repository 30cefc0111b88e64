// Export of cards to text.
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// Writes cards as text to a new buffer, a stream or a callback. Each export first runs Prepare,
// which changes the card itself: it adds default TYPE parameters and marks values with line breaks
// for encoding. A second export finds these changes in place and does not repeat them. The same
// options must go to measuring and to writing, or the buffer size would not fit the text.
constexpr uint32_t kOptions = VLIB_GEN_BASE64_BLANK | VLIB_GEN_NO_FOLD_NAMES;

bool HoldsLineBreak(const char* text) {
  return text != nullptr && strpbrk(text, "\r\n") != nullptr;
}

// A value written as it stands must not carry a line break: the text after
// it would be read as a line of its own (a property of the reader's choice).
// Such values are written quoted-printable; parameter values, which cannot
// be encoded, are written in the quoted form, where a line break is "\n".
uint32_t GuardLineBreaks(VCARD_Context* context, vComponent* list) {
  // Siblings are reached through next and nested components by the recursion below, so one call
  // covers the whole tree.
  for (vComponent* c = list; c != nullptr; c = c->next) {
    for (vProperty* p = c->properties; p != nullptr; p = p->next) {
      for (vParameter* a = p->parameters; a != nullptr; a = a->next) {
        for (vValue* v = a->values; v != nullptr; v = v->next) {
          if (HoldsLineBreak(v->text)) v->marker = VLIB_MARK_QUOTED;
        }
      }
      uint32_t encoding = VLIB_propertyEncoding(p);
      // Quoted-printable and base64 already turn a line break into other characters, so these
      // properties need no change.
      if (encoding == VLIB_ENC_QP || encoding == VLIB_ENC_BASE64) continue;
      bool breaks = false;
      for (vValue* v = p->values; v != nullptr; v = v->next) {
        if (HoldsLineBreak(v->text)) breaks = true;
      }
      // The encoding belongs to the property, not to one value: a single value with a break makes
      // all its values quoted-printable.
      if (!breaks) continue;
      // An ENCODING parameter already there gets a new value, because a second one beside it would
      // leave two encodings on the line.
      vParameter* named = VLIB_findPropertyParameter(p, "ENCODING");
      if (named != nullptr) {
        vValue* v = VLIB_new_vValue(VLIB_TYPE_TEXT, "QUOTED-PRINTABLE", -1,
                                    nullptr);
        if (v == nullptr) return VCARD_NO_MEMORY;
        VLIB_setParameterValues(named, v);
      } else {
        uint32_t rc = VCARD_addParameter(context, p, VCARD_PARM_ENCODING,
                                         "QUOTED-PRINTABLE");
        if (rc != 0) return rc;
      }
      // The encoding was looked up above, before the parameter changed. Resetting it makes the
      // next call look at the parameters again, and the export stops if the answer is still not
      // quoted-printable.
      p->encoding = VLIB_ENC_UNLOOKED;
      if (VLIB_propertyEncoding(p) != VLIB_ENC_QP) return VCARD_NO_MEMORY;
    }
    uint32_t rc = GuardLineBreaks(context, c->children);
    if (rc != 0) return rc;
  }
  return 0;
}

uint32_t Prepare(VCARD_Context* context, vComponent* card) {
  if (!(context->flags & VCARD_FLAG_NO_DEFAULT_TYPES)) {
    uint32_t rc = VCARD_addDefaultTYPEparms(context, card);
    if (rc != 0) return rc;
  }
  return GuardLineBreaks(context, card);
}

}  // namespace

// On success the caller owns *text and releases it with free(). After the argument checks *text is
// null on every failure.
uint32_t VCARD_exportObjectToBuffer(VCARD_Context* context, vComponent* card,
                                    char** text) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || text == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_exportObjectToBuffer");
  *text = nullptr;
  uint32_t rc = Prepare(context, card);
  if (rc != 0) return rc;
  // Measured only after Prepare, since added parameters and encoding change the length. The extra
  // byte in the allocation is for the terminator set below.
  uint32_t size = VLIB_measureComponents(card, kOptions);
  char* buffer = static_cast<char*>(malloc(size + 1));
  if (buffer == nullptr) {
    VLIB_reportError("VCARD_exportObjectToBuffer()", VCARD_NO_MEMORY,
                     "Out of memory");
    return VCARD_NO_MEMORY;
  }
  VLIB_writeComponentsToBuffer(buffer, card, kOptions);
  buffer[size] = '\0';
  *text = buffer;
  return 0;
}

uint32_t VCARD_exportObjectToFile(VCARD_Context* context, vComponent* card,
                                  FILE* stream) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || stream == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_exportObjectToFile");
  uint32_t rc = Prepare(context, card);
  if (rc != 0) return rc;
  return VLIB_writeComponentsToFile(stream, card, kOptions);
}

uint32_t VCARD_exportObjectToCallback(VCARD_Context* context, vComponent* card,
                                      VLIB_WRITEFUNC function, void* argument) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (card == nullptr || function == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_exportObjectToCallback");
  uint32_t rc = Prepare(context, card);
  if (rc != 0) return rc;
  return VLIB_writeComponentsToCallback(function, argument, card, kOptions);
}
