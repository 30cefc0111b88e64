// The vCard 2.1 layer over the vObject library: the context with its token
// table (a numeric code for every vCard name), the per-property datatypes and
// default TYPE lists, verification of parsed cards, import from a text
// buffer, access to properties and parameters by code, search by TYPE
// values, building new cards and export to text.
//
// A card is a vComponent named "VCARD" with code 0x3403. Token codes are
// 0x3KNN: K the class (2 properties, 3 parameters, 4 components, 6 parameter
// values), NN the index; 0x3000 means no such token. Value types keep their
// vObject codes 0x100-0x10F.
//
// Every function takes the context first and answers 0x18D18 when it is
// missing and 0x18D1B when another required argument is missing, before
// doing anything else. Array-filling functions take (array, size, out count),
// put a null (or 0) entry after the last result when there is room (not the
// search by TYPE values), answer 0x18D17 when the array filled before the
// results ended (count = size) and 0x18D1A when there was no result. A code
// of the wrong class answers 0x18D11.
//
// Texts handed out as copies are malloc'd; the caller frees them.
//
// Codes (module 0x18D; 0 success):
//   0x18D10  token table exists already (initialise) / does not exist
//   0x18D11  a code of the wrong class
//   0x18D12  making a new card failed
//   0x18D13  a component without a name
//   0x18D14  unrecognised component
//   0x18D15  making a value failed
//   0x18D16  no card came out of the import; a registered token not found
//   0x18D17  the caller's array is full
//   0x18D18  no context
//   0x18D19  out of memory
//   0x18D1A  nothing found
//   0x18D1B  a required argument is missing
//   0x18D1C  making a parameter failed
//   0x18D1D  unrecognised parameter
//   0x18D1E  making a property failed
//   0x18D1F  a property without a name
//   0x18D20  unrecognised property
//   0x18D21  not available (import from a file or a callback)
//   0x18D22  no card in the text
// Import and verification also pass on the vObject codes of vobject.h.
#ifndef QV_LIB_VOBJECT_VCARD_H
#define QV_LIB_VOBJECT_VCARD_H

#include <cstdint>
#include <cstdio>

#include "lib/vobject/vdata.h"
#include "lib/vobject/vgen.h"
#include "lib/vobject/vhash.h"
#include "lib/vobject/vobject.h"

constexpr uint32_t VCARD_TABLE_STATE = 0x18D10;
constexpr uint32_t VCARD_WRONG_CLASS = 0x18D11;
constexpr uint32_t VCARD_NEW_CARD_FAILED = 0x18D12;
constexpr uint32_t VCARD_NO_COMPONENT_NAME = 0x18D13;
constexpr uint32_t VCARD_UNKNOWN_COMPONENT = 0x18D14;
constexpr uint32_t VCARD_VALUE_FAILED = 0x18D15;
constexpr uint32_t VCARD_NO_CARD_MADE = 0x18D16;
constexpr uint32_t VCARD_ARRAY_FULL = 0x18D17;
constexpr uint32_t VCARD_NO_CONTEXT = 0x18D18;
constexpr uint32_t VCARD_NO_MEMORY = 0x18D19;
constexpr uint32_t VCARD_NOT_FOUND = 0x18D1A;
constexpr uint32_t VCARD_MISSING_ARG = 0x18D1B;
constexpr uint32_t VCARD_PARAMETER_FAILED = 0x18D1C;
constexpr uint32_t VCARD_UNKNOWN_PARAMETER = 0x18D1D;
constexpr uint32_t VCARD_PROPERTY_FAILED = 0x18D1E;
constexpr uint32_t VCARD_NO_PROPERTY_NAME = 0x18D1F;
constexpr uint32_t VCARD_UNKNOWN_PROPERTY = 0x18D20;
constexpr uint32_t VCARD_NOT_AVAILABLE = 0x18D21;
constexpr uint32_t VCARD_NO_CARD = 0x18D22;

// Special codes.
constexpr uint32_t VCARD_NO_TOKEN = 0x3000;
constexpr uint32_t VCARD_PROP_UNKNOWN = 0x3200;
constexpr uint32_t VCARD_PROP_X = 0x3202;
constexpr uint32_t VCARD_PARM_UNKNOWN = 0x3300;
constexpr uint32_t VCARD_PARM_BARE = 0x3301;
constexpr uint32_t VCARD_COMP_UNKNOWN = 0x3400;
constexpr uint32_t VCARD_PVAL_UNKNOWN = 0x3600;
constexpr uint32_t VCARD_PVAL_X = 0x3602;

constexpr uint32_t VCARD_COMP_VCARD = 0x3403;

// Properties.
constexpr uint32_t VCARD_FN = 0x3210;
constexpr uint32_t VCARD_N = 0x3211;
constexpr uint32_t VCARD_PHOTO = 0x3212;
constexpr uint32_t VCARD_BDAY = 0x3213;
constexpr uint32_t VCARD_ADR = 0x3214;
constexpr uint32_t VCARD_LABEL = 0x3215;
constexpr uint32_t VCARD_TEL = 0x3216;
constexpr uint32_t VCARD_EMAIL = 0x3217;
constexpr uint32_t VCARD_MAILER = 0x3218;
constexpr uint32_t VCARD_TZ = 0x3219;
constexpr uint32_t VCARD_GEO = 0x321A;
constexpr uint32_t VCARD_TITLE = 0x321B;
constexpr uint32_t VCARD_ROLE = 0x321C;
constexpr uint32_t VCARD_LOGO = 0x321D;
constexpr uint32_t VCARD_AGENT = 0x321E;
constexpr uint32_t VCARD_ORG = 0x321F;
constexpr uint32_t VCARD_NOTE = 0x3220;
constexpr uint32_t VCARD_REV = 0x3221;
constexpr uint32_t VCARD_SOUND = 0x3222;
constexpr uint32_t VCARD_URL = 0x3223;
constexpr uint32_t VCARD_UID = 0x3224;
constexpr uint32_t VCARD_VERSION = 0x3225;
constexpr uint32_t VCARD_KEY = 0x3226;

// Parameters.
constexpr uint32_t VCARD_PARM_LANGUAGE = 0x3303;
constexpr uint32_t VCARD_PARM_ENCODING = 0x3304;
constexpr uint32_t VCARD_PARM_CHARSET = 0x3305;
constexpr uint32_t VCARD_PARM_VALUE = 0x3306;
constexpr uint32_t VCARD_PARM_TYPE = 0x3307;

// Parameter values (0x3603-0x363D in table order).
constexpr uint32_t VCARD_PV_7BIT = 0x3603;
constexpr uint32_t VCARD_PV_8BIT = 0x3604;
constexpr uint32_t VCARD_PV_QUOTED_PRINTABLE = 0x3605;
constexpr uint32_t VCARD_PV_BASE64 = 0x3606;
constexpr uint32_t VCARD_PV_URL = 0x360A;
constexpr uint32_t VCARD_PV_INTL = 0x360C;
constexpr uint32_t VCARD_PV_POSTAL = 0x360D;
constexpr uint32_t VCARD_PV_PARCEL = 0x360E;
constexpr uint32_t VCARD_PV_HOME = 0x360F;
constexpr uint32_t VCARD_PV_WORK = 0x3610;
constexpr uint32_t VCARD_PV_PREF = 0x3611;
constexpr uint32_t VCARD_PV_VOICE = 0x3612;
constexpr uint32_t VCARD_PV_FAX = 0x3613;
constexpr uint32_t VCARD_PV_CELL = 0x3615;
constexpr uint32_t VCARD_PV_PAGER = 0x3616;
constexpr uint32_t VCARD_PV_INTERNET = 0x3620;
constexpr uint32_t VCARD_PV_GIF = 0x3627;
constexpr uint32_t VCARD_PV_BMP = 0x362A;
constexpr uint32_t VCARD_PV_PMB = 0x362C;
constexpr uint32_t VCARD_PV_JPEG = 0x3632;
constexpr uint32_t VCARD_PV_FALSE = 0x363D;

// Context flags.
constexpr uint32_t VCARD_FLAG_TRACE = 1;             // trace and class reports
constexpr uint32_t VCARD_FLAG_NO_DEFAULT_TYPES = 2;  // add no default TYPEs

struct VCARD_Context {
  char** names[16];          // per class: 256 names by index (hash keys)
  vHashTable* tokens;        // name -> 4-byte code, several codes per name
  uint32_t datatypes[256];   // default datatype by property index
  uint32_t typeLists[256][5];  // default TYPE codes by property index, 0-ended
  uint32_t flags;
};

// --- Context and tokens -----------------------------------------------------
// Makes the context, its tables and the built-in tokens; hands it out with
// the initialisation's answer. Codes: 0, 0x18D19 (no context), those of
// VCARD_initializeTokenTable.
uint32_t VCARD_createContext(VCARD_Context** context);
// Frees everything and clears the pointer. Codes: 0, 0x18D18.
uint32_t VCARD_destroyContext(VCARD_Context** context);
// Codes: 0, 0x18D10, 0x18D19, 0x18D16, 0x18D18.
uint32_t VCARD_initializeTokenTable(VCARD_Context* context);
// Codes: 0, 0x18D19, 0x18D16, 0x18D18, 0x18D1B.
uint32_t VCARD_registerToken(VCARD_Context* context, const char* name,
                             uint32_t code);
// Codes: 0, 0x18D10, 0x18D18.
uint32_t VCARD_destroyTokenTable(VCARD_Context* context);
// Case-insensitive. hint 0: the newest registration; else the newest whose
// class (code & 0xF00) is the hint's. An unregistered name beginning with X-
// answers hint + 2 and 0. Codes: 0, 0x18D1A (code 0x3000), 0x18D10,
// 0x18D18, 0x18D1B.
uint32_t VCARD_identifyToken(VCARD_Context* context, const char* name,
                             uint32_t hint, uint32_t* code);
// Codes: 0, 0x18D11 (outside 0x3000-0x3FFF), 0x18D1A, 0x18D18, 0x18D1B.
uint32_t VCARD_getTokenString(VCARD_Context* context, uint32_t code,
                              const char** name);

// --- Verification and datatypes ---------------------------------------------
// Identifies the names of the card (and its siblings and children), sets
// their codes and the properties' default value types, and decodes values
// marked by a bare BASE64 or QUOTED-PRINTABLE parameter. Answers the last
// fault met: 0x18D13, 0x18D14, 0x18D1D, 0x18D1F, 0x18D20, 0x18D11, decoding
// codes; 0x18D18.
uint32_t VCARD_verify(VCARD_Context* context, vComponent* card);
uint32_t VCARD_verifyLevel2(VCARD_Context* context, vComponent* component);
// *encoding: 0x3600, or 0x3606 / 0x3605 for a bare BASE64 /
// QUOTED-PRINTABLE. Codes: 0, 0x18D1D, 0x18D19, 0x18D18, 0x18D1B.
uint32_t VCARD_verifyParameterList(VCARD_Context* context, vParameter* list,
                                   uint32_t* encoding);
// Codes: 0, 0x18D11, 0x18D18, 0x18D1B.
uint32_t VCARD_getDefaultPropertyDatatype(VCARD_Context* context,
                                          uint32_t propertyCode,
                                          uint32_t* type);
// Not supported: answers 1 and gives nothing.
uint32_t VCARD_getPropertyDatatype(VCARD_Context* context, vProperty* property,
                                   uint32_t* type);

// --- Text routines ------------------------------------------------------------
// Counts top-level BEGIN/END blocks in the first length bytes without
// parsing. Codes: 0, 0x18D18, 0x18D1B.
uint32_t VCARD_countCardsInTextBuffer(VCARD_Context* context, const char* text,
                                      uint32_t length, uint32_t* count);
// A copy with a backslash before ";", ":" and "\". Codes: 0, 0x18D19,
// 0x18D18, 0x18D1B.
uint32_t VCARD_escapeText(VCARD_Context* context, const char* text,
                          char** escaped);

// --- Import -----------------------------------------------------------------
// Reads the first object of the text (length bytes at most), verifies it and
// adds the default TYPE parameters. *rest: the text after it or null;
// *remaining: the bytes of the budget left. Codes: 0x18D22 (no object;
// card, rest null, remaining 0), 0x18D16, the answer of
// VCARD_addDefaultTYPEparms, or (with flag 2) the parser's / verification's;
// 0x18599, 0x1859A, 0x1859B (components nested too deep, a card of too
// many lines, a property of too many parameters: card and rest null,
// remaining 0).
uint32_t VCARD_importObjectFromBuffer(VCARD_Context* context,
                                      vComponent** card, const char* text,
                                      uint32_t length, const char** rest,
                                      uint32_t* remaining);
// Not available: the card is set to null, answer 0x18D21.
uint32_t VCARD_importObjectFromFile(VCARD_Context* context, vComponent** card,
                                    FILE* file);
uint32_t VCARD_importObjectFromCallback(VCARD_Context* context,
                                        vComponent** card, void* callback);
// For each property of the card without a TYPE parameter, adds its default
// TYPE values (bare). Codes: 0, 0x18D1B, those of VCARD_addParameterId.
uint32_t VCARD_addDefaultTYPEparms(VCARD_Context* context, vComponent* card);

// --- Properties (class 2 codes) -----------------------------------------------
uint32_t VCARD_countProperty(VCARD_Context* context, vComponent* card,
                             uint32_t code, uint32_t* count);
uint32_t VCARD_getProperty(VCARD_Context* context, vComponent* card,
                           uint32_t code, vProperty** array, uint32_t size,
                           uint32_t* count);
// First value text and length of each property found (null and 0 for one
// without values). lengths may be null.
uint32_t VCARD_getPropertyValue(VCARD_Context* context, vComponent* card,
                                uint32_t code, const char** texts,
                                uint32_t* lengths, uint32_t size,
                                uint32_t* count);
// The same copied (length + 1 bytes; "" for a property without values).
uint32_t VCARD_getPropertyValueCopy(VCARD_Context* context, vComponent* card,
                                    uint32_t code, char** texts,
                                    uint32_t* lengths, uint32_t size,
                                    uint32_t* count);
// Codes: 0, 1 (no value: null and 0), 0x18D18, 0x18D1B.
uint32_t VCARD_getSinglePropertyValue(VCARD_Context* context,
                                      vProperty* property, const char** text,
                                      uint32_t* length);
// Codes: 0, 1, 0x18D19, 0x18D18, 0x18D1B.
uint32_t VCARD_getSinglePropertyValueCopy(VCARD_Context* context,
                                          vProperty* property, char** text,
                                          uint32_t* length);
// A property named by the code's token with one value of the code's default
// datatype, at the end of the card's list (a card keeps the order in which
// its properties were added, VERSION first). length -1: a text (its NUL
// counted). Codes: 0, 0x18D11, 0x18D15, 0x18D1E, VCARD_getTokenString's.
uint32_t VCARD_addProperty(VCARD_Context* context, vComponent* card,
                           uint32_t code, const void* bytes, int32_t length,
                           vProperty** property);
// Removes every property with the code. Codes: 0, 0x18D1A, 0x18D11.
uint32_t VCARD_deleteProperty(VCARD_Context* context, vComponent* card,
                              uint32_t code, uint32_t* count);

// Search by the values of a parameter (TYPE for the ...Parm forms). matched:
// the property's codes found among the wanted; extra: those not. Mode 1
// matched = wanted count and no extra; mode 2 matched = wanted count; mode 3
// matched <= wanted count and no extra. A full array ends the search with
// 0x18D17. 0x18D1A: no property of the code at all.
uint32_t VCARD_getPropertyByType(VCARD_Context* context, vComponent* card,
                                 uint32_t propertyCode, uint32_t parameterCode,
                                 uint32_t mode, const uint32_t* wanted,
                                 uint32_t wantedCount, vProperty** array,
                                 uint32_t size, uint32_t* count);
uint32_t VCARD_getPropertyByTypeParm(VCARD_Context* context, vComponent* card,
                                     uint32_t propertyCode, uint32_t mode,
                                     const uint32_t* wanted,
                                     uint32_t wantedCount, vProperty** array,
                                     uint32_t size, uint32_t* count);
uint32_t VCARD_getPropertyValueByType(VCARD_Context* context, vComponent* card,
                                      uint32_t propertyCode,
                                      uint32_t parameterCode, uint32_t mode,
                                      const uint32_t* wanted,
                                      uint32_t wantedCount, const char** texts,
                                      uint32_t* lengths, uint32_t size,
                                      uint32_t* count);
uint32_t VCARD_getPropertyValueByTypeParm(
    VCARD_Context* context, vComponent* card, uint32_t propertyCode,
    uint32_t mode, const uint32_t* wanted, uint32_t wantedCount,
    const char** texts, uint32_t* lengths, uint32_t size, uint32_t* count);
uint32_t VCARD_getPropertyValueCopyByType(
    VCARD_Context* context, vComponent* card, uint32_t propertyCode,
    uint32_t parameterCode, uint32_t mode, const uint32_t* wanted,
    uint32_t wantedCount, char** texts, uint32_t* lengths, uint32_t size,
    uint32_t* count);
// Splits the text in place at every unescaped ";" (backslashes stay). The
// array is new (free() it; it ends with a null); "" is one empty field.
// Codes: 0, 0x18D19, 0x18D18, 0x18D1B.
uint32_t VCARD_getFieldEntriesFromCopy(VCARD_Context* context, char* text,
                                       char*** array, uint32_t* count);

// --- Parameters (class 3 codes) ---------------------------------------------------
uint32_t VCARD_getParameterFromList(VCARD_Context* context, vParameter* list,
                                    uint32_t code, vParameter** array,
                                    uint32_t size, uint32_t* count);
uint32_t VCARD_getParameter(VCARD_Context* context, vProperty* property,
                            uint32_t code, vParameter** array, uint32_t size,
                            uint32_t* count);
uint32_t VCARD_getParameterValue(VCARD_Context* context, vProperty* property,
                                 uint32_t code, const char** texts,
                                 uint32_t size, uint32_t* count);
uint32_t VCARD_getParameterValueCopy(VCARD_Context* context,
                                     vProperty* property, uint32_t code,
                                     char** texts, uint32_t size,
                                     uint32_t* count);
// The code of each such parameter's first value (0x3602 for an X- text,
// 0x3600 when unknown); answers the last identification's answer.
uint32_t VCARD_getParameterValueId(VCARD_Context* context, vProperty* property,
                                   uint32_t code, uint32_t* codes,
                                   uint32_t size, uint32_t* count);
uint32_t VCARD_countParameter(VCARD_Context* context, vProperty* property,
                              uint32_t code, uint32_t* count);
// A parameter with one value (code 0x109); a TYPE whose text does not begin
// with X is bare, any other is named by the code's token. Head insert.
// Codes: 0, 0x18D11, 0x18D15, 0x18D1C, VCARD_getTokenString's.
uint32_t VCARD_addParameter(VCARD_Context* context, vProperty* property,
                            uint32_t code, const char* text);
uint32_t VCARD_addParameterId(VCARD_Context* context, vProperty* property,
                              uint32_t code, uint32_t valueCode);

// --- Building and export ------------------------------------------------------
// A "VCARD" with VERSION 2.1 and REV (now, UTC). The card is handed out even
// when a later step failed. Codes: 0, 0x18D12, VCARD_addProperty's.
uint32_t VCARD_createCard(VCARD_Context* context, vComponent** card);
// The current time in UTC. Codes: 0, 0x18D18, 0x18D1B.
uint32_t VCARD_createTimestamp(VCARD_Context* context, VLIB_DateTime* stamp);
// Destroys the card (with its siblings) and clears the pointer.
uint32_t VCARD_destroyCard(VCARD_Context* context, vComponent** card);
// Adds the default TYPE parameters (unless flag 2), makes every value that
// holds a line break quoted-printable so that no value can start a line of
// its own, and writes the card and its siblings with options 12 into a new
// NUL-terminated text. Codes: 0, 0x18D19, VCARD_addDefaultTYPEparms'.
uint32_t VCARD_exportObjectToBuffer(VCARD_Context* context, vComponent* card,
                                    char** text);
uint32_t VCARD_exportObjectToFile(VCARD_Context* context, vComponent* card,
                                  FILE* stream);
// Answers the callback's last answer.
uint32_t VCARD_exportObjectToCallback(VCARD_Context* context, vComponent* card,
                                      VLIB_WRITEFUNC function, void* argument);

#endif
