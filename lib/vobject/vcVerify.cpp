// Verification of parsed cards: names to codes, default value types, and
// the values of bare BASE64 and QUOTED-PRINTABLE parameters decoded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vencoding.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// Replaces the property's values by the decoding of its first value.
uint32_t DecodeFirstValue(vProperty* p, uint32_t encoding) {
  // A property without a first value counts as success and keeps its values as they are.
  const char* first = VLIB_getNthValueText(p->values, 0);
  if (first == nullptr) return 0;
  char* bytes = nullptr;
  uint32_t length = 0;
  uint32_t rc;
  vValue* v = nullptr;
  if (encoding == VCARD_PV_BASE64) {
    rc = VLIB_convertFromBase64(first, &length, &bytes);
    // A VLIB_BASE64_STRAY result is accepted, so whatever bytes the conversion handed back still
    // become the value.
    if (rc == VLIB_BASE64_STRAY) rc = 0;
    if (rc == 0) {
      // The length is passed on because decoded BASE64 is binary and may hold zero bytes; the
      // quoted-printable branch passes -1 instead of a count.
      v = VLIB_new_vValue(VLIB_CODE_VALUE, bytes,
                          static_cast<int32_t>(length), nullptr);
      if (v != nullptr) v->marker = VLIB_ENC_BASE64;
    }
  } else {
    rc = VLIB_convertFromQuotedPrintable(first, &bytes);
    if (rc == 0) {
      v = VLIB_new_vValue(VLIB_CODE_VALUE, bytes, -1, nullptr);
      if (v != nullptr) v->marker = VLIB_ENC_QP;
    }
  }
  // bytes starts out null, so this free does no harm when the conversion failed before allocating
  // anything.
  free(bytes);
  // The conversion's code is tested before v, since v is also null after a failed conversion; only
  // a null v with rc 0 means that making the value failed. Both returns come before the
  // replacement, so a failure leaves the encoded values in place.
  if (rc != 0) return rc;
  if (v == nullptr) return VLIB_NO_MEMORY;
  VLIB_setPropertyValues(p, v);
  return 0;
}

}  // namespace

// A null card gives 0, because the walk in VCARD_verifyLevel2 then has nothing to visit.
uint32_t VCARD_verify(VCARD_Context* context, vComponent* card) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_traceEntry(context, "VCARD_verify");
  return VCARD_verifyLevel2(context, card);
}

// Gives each parameter its code and tells the caller through encoding whether the property's value
// has to be decoded. A problem does not stop the loop, and the status returned is that of the last
// problem met. If several bare parameters name a decodable encoding, the last one decides.
uint32_t VCARD_verifyParameterList(VCARD_Context* context, vParameter* list,
                                   uint32_t* encoding) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (encoding == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_verifyParameterList");
  *encoding = VCARD_PVAL_UNKNOWN;
  uint32_t status = 0;
  for (vParameter* a = list; a != nullptr; a = a->next) {
    // A parameter with a name only has that name resolved. The continue below skips the encoding
    // test, so ENCODING=BASE64 written out in full leaves *encoding at VCARD_PVAL_UNKNOWN.
    if (a->name != nullptr && a->name[0] != '\0') {
      uint32_t code = VCARD_NO_TOKEN;
      uint32_t rc = VCARD_identifyToken(context, a->name, 0x3300, &code);
      if (rc == 0 && code != VCARD_NO_TOKEN) {
        a->code = code;
      } else {
        a->code = VCARD_PARM_UNKNOWN;
        status = VCARD_UNKNOWN_PARAMETER;
        VCARD_traceReport(context, "VCARD_verifyParameterList", status,
                          "Unknown vCard parameter", 0);
      }
      continue;
    }
    a->code = VCARD_PARM_BARE;
    const char* text = VLIB_getNthValueText(a->values, 0);
    if (text == nullptr) text = "";
    // 8BIT and 7BIT leave this true without touching *encoding: the parameter becomes an ENCODING,
    // but the caller decodes nothing.
    bool isEncoding = true;
    if (VLIB_equalNoCase(text, "BASE64")) {
      *encoding = VCARD_PV_BASE64;
    } else if (VLIB_equalNoCase(text, "QUOTED-PRINTABLE")) {
      *encoding = VCARD_PV_QUOTED_PRINTABLE;
    } else if (!VLIB_equalNoCase(text, "8BIT") &&
               !VLIB_equalNoCase(text, "7BIT")) {
      isEncoding = false;
    }
    if (!isEncoding) {
      // Any other bare word is taken as a type, as HOME is in TEL;HOME:555. Only the code is set;
      // the parameter is given no name.
      a->code = VCARD_PARM_TYPE;
      continue;
    }
    // Giving the bare parameter a name sends it through the named branch above if the card is
    // verified again, so a value already decoded is not decoded twice.
    if (VLIB_setParameterName(a, "ENCODING") != 0) {
      VLIB_reportError("VCARD_verifyParameterList", VCARD_NO_MEMORY,
                       "Out of memory");
      status = VCARD_NO_MEMORY;
      continue;
    }
    a->code = VCARD_PARM_ENCODING;
  }
  return status;
}

// Walks the component and its following siblings, and calls itself for their children. Faulty
// names get an unknown code and the walk goes on, so one bad line does not keep the rest from
// being coded. The status is the last problem found: an unknown component that holds an unknown
// property returns VCARD_UNKNOWN_PROPERTY. Callers learn that something was wrong, not how many
// things were.
uint32_t VCARD_verifyLevel2(VCARD_Context* context, vComponent* component) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_traceEntry(context, "VCARD_verifyLevel2");
  uint32_t status = 0;
  for (vComponent* c = component; c != nullptr; c = c->next) {
    if (c->name == nullptr || c->name[0] == '\0') {
      c->code = VCARD_COMP_UNKNOWN;
      status = VCARD_NO_COMPONENT_NAME;
      VCARD_traceReport(context, "VCARD_verifyLevel2", status,
                        "No vCard component name", 0);
    } else {
      uint32_t code = VCARD_NO_TOKEN;
      uint32_t rc = VCARD_identifyToken(context, c->name, 0x3400, &code);
      if (rc == 0 && code != VCARD_NO_TOKEN) {
        c->code = code;
      } else {
        c->code = VCARD_COMP_UNKNOWN;
        status = VCARD_UNKNOWN_COMPONENT;
        VCARD_traceReport(context, "VCARD_verifyLevel2", status,
                          "Unknown vCard component", 0);
      }
    }
    for (vProperty* p = c->properties; p != nullptr; p = p->next) {
      if (p->name == nullptr) {
        p->code = VCARD_PROP_UNKNOWN;
        status = VCARD_NO_PROPERTY_NAME;
        VCARD_traceReport(context, "VCARD_verifyLevel2", status,
                          "No vCard property name", 0);
      } else {
        // A group prefix (A.TEL) does not count.
        const char* dot = strchr(p->name, '.');
        // Only the text up to the first dot is dropped, so A.B.TEL is looked up as B.TEL. p->name
        // itself keeps the prefix.
        const char* name = (dot != nullptr) ? dot + 1 : p->name;
        uint32_t code = VCARD_NO_TOKEN;
        uint32_t rc = VCARD_identifyToken(context, name, 0x3200, &code);
        if (rc == 0 && code != VCARD_NO_TOKEN) {
          p->code = code;
          // A VALUE parameter on the property takes precedence, so the default type is set only
          // where there is none.
          if (VLIB_findPropertyParameter(p, "VALUE") == nullptr) {
            uint32_t type = VLIB_CODE_VALUE;
            uint32_t trc =
                VCARD_getDefaultPropertyDatatype(context, code, &type);
            if (trc != 0) {
              status = trc;
              // The failed lookup is reported through status, yet the property still gets a type,
              // the general VLIB_CODE_VALUE.
              type = VLIB_CODE_VALUE;
              if (context->flags & VCARD_FLAG_TRACE) {
                // The name is cut to 200 characters; with the 37 characters around it and the
                // terminator that makes at most 238 bytes, which fits.
                char message[300];
                snprintf(message, sizeof message,
                         "Unrecognized datatype for property \"%.200s\"",
                         p->name);
                VLIB_reportError("VCARD_verifyLevel2", trc, message);
              }
            }
            VLIB_setPropertyValueType(p, type);
          }
        } else {
          p->code = VCARD_PROP_UNKNOWN;
          status = VCARD_UNKNOWN_PROPERTY;
          VCARD_traceReport(context, "VCARD_verifyLevel2", status,
                            "Unknown vCard property", 0);
        }
      }
      // Reset for each property, so that one property's encoding cannot cause the next one's value
      // to be decoded. This part also runs for properties whose name is missing or unknown.
      uint32_t encoding = VCARD_PVAL_UNKNOWN;
      uint32_t prc = VCARD_verifyParameterList(context, p->parameters,
                                               &encoding);
      if (prc != 0) status = prc;
      if (encoding == VCARD_PV_BASE64 ||
          encoding == VCARD_PV_QUOTED_PRINTABLE) {
        uint32_t drc = DecodeFirstValue(p, encoding);
        if (drc != 0) status = drc;
      }
    }
    // The children's status, when not 0, replaces the one gathered so far for this component.
    if (c->children != nullptr) {
      uint32_t crc = VCARD_verifyLevel2(context, c->children);
      if (crc != 0) status = crc;
    }
  }
  return status;
}

uint32_t VCARD_getDefaultPropertyDatatype(VCARD_Context* context,
                                          uint32_t propertyCode,
                                          uint32_t* type) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (type == nullptr) return VCARD_MISSING_ARG;
  // The class is checked first because the low byte alone would also pick a table entry for a code
  // of another kind. On this return *type is left as it was. For a property code the low byte is
  // the index: one ending in 0x0C reads entry 12.
  if (!VCARD_isClass(propertyCode, 2)) {
    VCARD_traceReport(context, "VCARD_getDefaultPropertyDatatype",
                      VCARD_WRONG_CLASS, "Requested property ID 0x%0X",
                      propertyCode);
    return VCARD_WRONG_CLASS;
  }
  *type = context->datatypes[propertyCode & 0xFF];
  return 0;
}

uint32_t VCARD_getPropertyDatatype(VCARD_Context* context, vProperty* property,
                                   uint32_t* type) {
  (void)context;
  (void)property;
  (void)type;
  return 1;
}
