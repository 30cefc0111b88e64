// The vCard context and its token table.
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// In a code such as 0x3216 the digit 2 is the class and the low byte 0x16 the index; together they
// select the slot in the context's name arrays.
struct Row {
  const char* name;
  uint32_t code;
};

// A name may stand in several classes: URL is here as 0x3223, 0x360A and 0x10B, and the hint of
// VCARD_identifyToken picks one. Rows from UNKNOWN on lack the 0x3000 part, so VCARD_isClass
// refuses them. Two rows with the same class and low byte would share one name slot, and the later
// would win.
const Row kBuiltIn[] = {
    {"VCARD", 0x3403},
    {"FN", 0x3210}, {"N", 0x3211}, {"PHOTO", 0x3212}, {"BDAY", 0x3213},
    {"ADR", 0x3214}, {"LABEL", 0x3215}, {"TEL", 0x3216}, {"EMAIL", 0x3217},
    {"MAILER", 0x3218}, {"TZ", 0x3219}, {"GEO", 0x321A}, {"TITLE", 0x321B},
    {"ROLE", 0x321C}, {"LOGO", 0x321D}, {"AGENT", 0x321E}, {"ORG", 0x321F},
    {"NOTE", 0x3220}, {"REV", 0x3221}, {"SOUND", 0x3222}, {"URL", 0x3223},
    {"UID", 0x3224}, {"VERSION", 0x3225}, {"KEY", 0x3226},
    {"CHARSET", 0x3305}, {"VALUE", 0x3306}, {"ENCODING", 0x3304},
    {"LANGUAGE", 0x3303}, {"TYPE", 0x3307},
    {"7BIT", 0x3603}, {"8BIT", 0x3604}, {"QUOTED-PRINTABLE", 0x3605},
    {"BASE64", 0x3606}, {"INLINE", 0x3607}, {"CID", 0x3608},
    {"CONTENT-ID", 0x3609}, {"URL", 0x360A}, {"DOM", 0x360B},
    {"INTL", 0x360C}, {"POSTAL", 0x360D}, {"PARCEL", 0x360E},
    {"HOME", 0x360F}, {"WORK", 0x3610}, {"PREF", 0x3611}, {"VOICE", 0x3612},
    {"FAX", 0x3613}, {"MSG", 0x3614}, {"CELL", 0x3615}, {"PAGER", 0x3616},
    {"BBS", 0x3617}, {"MODEM", 0x3618}, {"CAR", 0x3619}, {"ISDN", 0x361A},
    {"VIDEO", 0x361B}, {"AOL", 0x361C}, {"APPLELINK", 0x361D},
    {"ATTMAIL", 0x361E}, {"CIS", 0x361F}, {"INTERNET", 0x3620},
    {"IBMMAIL", 0x3621}, {"MCIMAIL", 0x3622}, {"POWERSHARE", 0x3623},
    {"PRODIGY", 0x3624}, {"TLX", 0x3625}, {"X400", 0x3626}, {"GIF", 0x3627},
    {"CGM", 0x3628}, {"WMF", 0x3629}, {"BMP", 0x362A}, {"MET", 0x362B},
    {"PMB", 0x362C}, {"DIB", 0x362D}, {"PICT", 0x362E}, {"TIFF", 0x362F},
    {"PDF", 0x3630}, {"PS", 0x3631}, {"JPEG", 0x3632}, {"QTIME", 0x3633},
    {"MPEG", 0x3634}, {"MPEG2", 0x3635}, {"AVI", 0x3636}, {"WAVE", 0x3637},
    {"AIFF", 0x3638}, {"PCM", 0x3639}, {"X509", 0x363A}, {"PGP", 0x363B},
    {"TRUE", 0x363C}, {"FALSE", 0x363D},
    {"UNKNOWN", 0x100}, {"BOOLEAN", 0x10D}, {"CAL-ADDRESS", 0x10E},
    {"DATE", 0x103}, {"DATE-TIME", 0x104}, {"DURATION", 0x105},
    {"FLOAT", 0x106}, {"INTEGER", 0x107}, {"PERIOD", 0x108},
    {"TEXT", 0x109}, {"TIME", 0x10A}, {"URL", 0x10B}, {"UTC-OFFSET", 0x10C},
    {"BINARY", 0x10F},
};

// Comparison for the hash table: 0 for equal, 1 for anything else, so it gives no order for
// sorting.
int CompareNoCase(const char* a, const char* b) {
  return VLIB_equalNoCase(a, b) ? 0 : 1;
}

uint32_t CodeOf(const vHashEntry* e) {
  uint32_t code = 0;
  memcpy(&code, e->data, sizeof code);
  return code;
}

// The indexes are low bytes of property codes: TEL, 0x3216, uses slot 0x16 and gets
// VCARD_PV_VOICE. The generic type is filled in first, so slots not named below keep it.
void SetDefaults(VCARD_Context* c) {
  for (uint32_t& t : c->datatypes) t = VLIB_CODE_VALUE;
  memset(c->typeLists, 0, sizeof c->typeLists);
  const uint32_t text[] = {0x02, 0x10, 0x11, 0x14, 0x15, 0x16, 0x18, 0x1A,
                           0x1B, 0x1C, 0x1E, 0x1F, 0x20, 0x24, 0x25};
  for (uint32_t i : text) c->datatypes[i] = VLIB_TYPE_TEXT;
  const uint32_t binary[] = {0x12, 0x1D, 0x22, 0x26};
  for (uint32_t i : binary) c->datatypes[i] = VLIB_TYPE_BINARY;
  c->datatypes[0x13] = VLIB_TYPE_DATE;
  c->datatypes[0x17] = VLIB_TYPE_CAL_ADDRESS;
  c->datatypes[0x19] = VLIB_TYPE_UTC_OFFSET;
  c->datatypes[0x21] = VLIB_TYPE_DATE_TIME;
  c->datatypes[0x23] = VLIB_TYPE_URL;
  const uint32_t address[] = {VCARD_PV_INTL, VCARD_PV_POSTAL, VCARD_PV_PARCEL,
                              VCARD_PV_WORK, 0};
  // The trailing 0 is copied too; the one-entry lists below have theirs from the memset.
  memcpy(c->typeLists[0x14], address, sizeof address);
  memcpy(c->typeLists[0x15], address, sizeof address);
  c->typeLists[0x16][0] = VCARD_PV_VOICE;
  c->typeLists[0x17][0] = VCARD_PV_INTERNET;
}

// Frees the arrays but not the strings in them, which are the hash entries' keys. The pointers
// must be cleared, or VCARD_initializeTokenTable would refuse to run again.
void FreeNames(VCARD_Context* c) {
  for (char**& names : c->names) {
    free(names);
    names = nullptr;
  }
}

}  // namespace

// Tests the 0x3000 part and the class digit: 0x3216 is of class 2, 0x10D of none.
bool VCARD_isClass(uint32_t code, uint32_t tokenClass) {
  return (code & 0xF000) == 0x3000 && ((code >> 8) & 0xF) == tokenClass;
}

void VCARD_traceEntry(const VCARD_Context* context, const char* function) {
  if (context != nullptr && (context->flags & VCARD_FLAG_TRACE)) {
    VLIB_trace(function);
  }
}

// Formats value only while tracing, and cuts the message to 255 characters. format may hold at
// most one conversion, for an unsigned int.
void VCARD_traceReport(const VCARD_Context* context, const char* function,
                       uint32_t status, const char* format, uint32_t value) {
  if (context == nullptr || !(context->flags & VCARD_FLAG_TRACE)) return;
  char message[256];
  snprintf(message, sizeof message, format, value);
  VLIB_reportError(function, status, message);
}

uint32_t VCARD_createContext(VCARD_Context** context) {
  if (context == nullptr) return VCARD_MISSING_ARG;
  *context = nullptr;
  VCARD_Context* c =
      static_cast<VCARD_Context*>(calloc(1, sizeof(VCARD_Context)));
  if (c == nullptr) {
    VLIB_reportError("VCARD_createContext", VCARD_NO_MEMORY, "Out of memory");
    return VCARD_NO_MEMORY;
  }
  SetDefaults(c);
  c->flags = 0;
  // This call demands null tokens and names, which the zeroed context provides. If it fails,
  // *context is still set below, so the caller must destroy the context even then.
  uint32_t rc = VCARD_initializeTokenTable(c);
  *context = c;
  return rc;
}

uint32_t VCARD_destroyContext(VCARD_Context** context) {
  if (context == nullptr || *context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_Context* c = *context;
  VLIB_hashDestroy(c->tokens);
  FreeNames(c);
  free(c);
  *context = nullptr;
  return 0;
}

// Creates the hash table and registers kBuiltIn in it. If a row fails, the partly filled table
// stays, and a second call returns VCARD_TABLE_STATE until VCARD_destroyTokenTable has run.
uint32_t VCARD_initializeTokenTable(VCARD_Context* context) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_traceEntry(context, "VCARD_initializeTokenTable");
  if (context->tokens != nullptr) return VCARD_TABLE_STATE;
  for (char** names : context->names) {
    if (names != nullptr) return VCARD_TABLE_STATE;
  }
  context->tokens =
      VLIB_hashCreate(173, VLIB_hashStringNoCase, CompareNoCase, nullptr);
  if (context->tokens == nullptr) {
    VLIB_reportError("VCARD_initializeTokenTable", VCARD_NO_MEMORY,
                     "Out of memory");
    return VCARD_NO_MEMORY;
  }
  for (const Row& row : kBuiltIn) {
    uint32_t rc = VCARD_registerToken(context, row.name, row.code);
    if (rc != 0) return rc;
  }
  return 0;
}

// Adds the name to the hash table, then enters the key found there for the way back from code to
// name: 0x3216 goes to names[2][0x16]. Registering another name for the same code replaces the one
// that VCARD_getTokenString returns.
uint32_t VCARD_registerToken(VCARD_Context* context, const char* name,
                             uint32_t code) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (name == nullptr || context->tokens == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_registerToken");
  if (VLIB_hashInsert(context->tokens, name, &code, sizeof code) != 0) {
    VLIB_reportError("VCARD_registerToken", VCARD_NO_MEMORY, "Out of memory");
    return VCARD_NO_MEMORY;
  }
  vHashEntry* entry = VLIB_hashFind(context->tokens, name);
  if (entry == nullptr) return VCARD_NO_CARD_MADE;
  uint32_t tokenClass = (code >> 8) & 0xF;
  // The array of a class is made with its first token; 256 slots cover each value of the low byte.
  if (context->names[tokenClass] == nullptr) {
    context->names[tokenClass] =
        static_cast<char**>(calloc(256, sizeof(char*)));
    if (context->names[tokenClass] == nullptr) {
      VLIB_reportError("VCARD_registerToken", VCARD_NO_MEMORY,
                       "Out of memory");
      return VCARD_NO_MEMORY;
    }
  }
  context->names[tokenClass][code & 0xFF] = entry->key;
  return 0;
}

// Names obtained from VCARD_getTokenString are keys of this table, so callers must let go of them
// first. Afterwards VCARD_identifyToken returns VCARD_TABLE_STATE until the table is built again.
uint32_t VCARD_destroyTokenTable(VCARD_Context* context) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_traceEntry(context, "VCARD_destroyTokenTable");
  if (context->tokens == nullptr) return VCARD_TABLE_STATE;
  VLIB_hashDestroy(context->tokens);
  context->tokens = nullptr;
  FreeNames(context);
  return 0;
}

// Without a hint the first entry found for the name is used. With one, only its class digit
// matters: URL gives 0x3223 for 0x3200 and 0x360A for 0x3600. If no entry fits, *code is
// VCARD_NO_TOKEN.
uint32_t VCARD_identifyToken(VCARD_Context* context, const char* name,
                             uint32_t hint, uint32_t* code) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  VCARD_traceEntry(context, "VCARD_identifyToken");
  if (name == nullptr || code == nullptr) {
    VCARD_traceReport(context, "VCARD_identifyToken", VCARD_MISSING_ARG,
                      "A parameter was an illegal NULL pointer", 0);
    return VCARD_MISSING_ARG;
  }
  if (context->tokens == nullptr) return VCARD_TABLE_STATE;
  vHashEntry* e = VLIB_hashFind(context->tokens, name);
  if (e == nullptr) {
    // Extension names need no entry: an unregistered X-FOO with hint 0x3600 gives 0x3602 and
    // status 0. A registered one is found above and goes through the class test like other names.
    if ((name[0] == 'X' || name[0] == 'x') && name[1] == '-') {
      *code = (hint == 0 ? VCARD_NO_TOKEN : hint) + 2;
      return 0;
    }
    *code = VCARD_NO_TOKEN;
    return VCARD_NOT_FOUND;
  }
  if (hint == 0) {
    *code = CodeOf(e);
    return 0;
  }
  for (; e != nullptr; e = VLIB_hashFindNext(context->tokens, e)) {
    if ((CodeOf(e) & 0xF00) == (hint & 0xF00)) {
      *code = CodeOf(e);
      return 0;
    }
  }
  *code = VCARD_NO_TOKEN;
  return VCARD_NOT_FOUND;
}

uint32_t VCARD_getTokenString(VCARD_Context* context, uint32_t code,
                              const char** name) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (name == nullptr) return VCARD_MISSING_ARG;
  *name = nullptr;
  // Keeps out type codes such as 0x10D, which have slots in the name arrays but lack the 0x3000
  // part.
  if (code < 0x3000 || code > 0x3FFF) return VCARD_WRONG_CLASS;
  char** names = context->names[(code >> 8) & 0xF];
  if (names == nullptr || names[code & 0xFF] == nullptr) {
    return VCARD_NOT_FOUND;
  }
  *name = names[code & 0xFF];
  return 0;
}
