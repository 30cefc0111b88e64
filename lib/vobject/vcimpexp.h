// Address-book entries as vCards and back.
//
// An entry of the client API (VELAPI_AddressBookEntry) becomes one vCard
// 2.1 text: the standard properties carry what vCard knows, every other
// field travels in extension properties ("X-KDR-AB_..." and "X_KDR-AB_...")
// so that a card written here and read back restores the entry. A text with
// any number of cards becomes new entries of an address book.
//
// The entry's streams (picture, general and personal notes) and the creation
// of entries go through the client API's entry calls (ABEntryCreate,
// ABEntryUpdate, ABEntryStreamSizeGet, ABEntryStreamGet,
// ABEntryStreamReplace); ABSetVCardEntryServices puts another table in their
// place. A call missing from the table is not made: without it a stream is
// not read and no entry can be created.
//
// Codes: those of vcard.h, and
//   0x18D11  missing arguments or a count of 0 (ABEntriesFromVCardText)
//   0x18D17  a query over more than 16 properties was cut short
//   0x18D21  no entry services installed
// Text handed out is malloc'd; the caller frees it.
#ifndef QV_LIB_VOBJECT_VCIMPEXP_H
#define QV_LIB_VOBJECT_VCIMPEXP_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"
#include "lib/vobject/vcard.h"

// Extension properties.
constexpr uint32_t VCARD_AB_VERSION = 0x3264;
constexpr uint32_t VCARD_AB_SECURITY = 0x3265;
constexpr uint32_t VCARD_AB_FLAGS = 0x3266;
constexpr uint32_t VCARD_AB_FLAGS2 = 0x3267;
constexpr uint32_t VCARD_AB_RELATION = 0x3268;
constexpr uint32_t VCARD_AB_DEAR = 0x3269;
constexpr uint32_t VCARD_AB_ANIVERSARY = 0x326A;
constexpr uint32_t VCARD_AB_DATE1 = 0x326B;
constexpr uint32_t VCARD_AB_DATE1INFO = 0x326C;
constexpr uint32_t VCARD_AB_DATE2 = 0x326D;
constexpr uint32_t VCARD_AB_DATE2INFO = 0x326E;
constexpr uint32_t VCARD_AB_SPOUSENAME = 0x326F;
constexpr uint32_t VCARD_AB_NOTES = 0x3270;
constexpr uint32_t VCARD_AB_INDEXEDKWORDS = 0x3271;
constexpr uint32_t VCARD_AB_OTHERKWORDS = 0x3272;
constexpr uint32_t VCARD_AB_REFNO = 0x3273;
constexpr uint32_t VCARD_AB_ACCNTNO = 0x3274;
constexpr uint32_t VCARD_AB_BUYER = 0x3275;
constexpr uint32_t VCARD_AB_INDUSTRY = 0x3276;
constexpr uint32_t VCARD_AB_X400NAME = 0x3277;
constexpr uint32_t VCARD_AB_X400NAMEADDR = 0x3278;
constexpr uint32_t VCARD_AB_MSADDRESS = 0x3279;
constexpr uint32_t VCARD_AB_MACADDR = 0x327A;
constexpr uint32_t VCARD_AB_FIX = 0x327B;
constexpr uint32_t VCARD_AB_TEL_BUSINESS = 0x327C;
constexpr uint32_t VCARD_AB_TEL_BUSINESS2 = 0x327D;
constexpr uint32_t VCARD_AB_TEL_FAX = 0x327E;
constexpr uint32_t VCARD_AB_TEL_FAX2 = 0x327F;
constexpr uint32_t VCARD_AB_TEL_HOME = 0x3280;
constexpr uint32_t VCARD_AB_TEL_HOME2 = 0x3281;
constexpr uint32_t VCARD_AB_TEL_MOBILE = 0x3282;
constexpr uint32_t VCARD_AB_TEL_MOBILE2 = 0x3283;
constexpr uint32_t VCARD_AB_TEL_PAGER = 0x3284;
constexpr uint32_t VCARD_AB_ASSISTANT = 0x3285;
constexpr uint32_t VCARD_AB_TEL_ASSISTANT = 0x3286;
constexpr uint32_t VCARD_AB_WEB1 = 0x3287;
constexpr uint32_t VCARD_AB_WEB2 = 0x3288;
constexpr uint32_t VCARD_AB_EMAIL1 = 0x3289;
constexpr uint32_t VCARD_AB_EMAIL2 = 0x328A;
// The NOTE parameter telling which notes it holds, and its values.
constexpr uint32_t VCARD_AB_PARM_TYPE = 0x3364;
constexpr uint32_t VCARD_AB_GENERAL = 0x3664;
constexpr uint32_t VCARD_AB_PERSONAL = 0x3665;

// Stream kinds of the entry calls.
constexpr uint32_t VCARD_AB_STREAM_GENERAL = 0;
constexpr uint32_t VCARD_AB_STREAM_PICTURE = 2;
constexpr uint32_t VCARD_AB_STREAM_PERSONAL = 3;

// The client API's entry calls that the conversion uses (the arguments as
// those calls take them).
struct VCARD_ABEntryServices {
  uint32_t (*entryCreate)(BA_PTR session, uint32_t mode,
                          VELAPI_AddressBookEntry* entry, BK_LIST names,
                          VELAPI_xFHId* id);
  uint32_t (*entryUpdate)(BA_PTR session, uint32_t mode,
                          VELAPI_AddressBookEntry* entry, BK_LIST names);
  uint32_t (*streamSizeGet)(BA_PTR session, uint32_t mode, uint32_t kind,
                            const VELAPI_xFHId* id, uint32_t* size);
  uint32_t (*streamGet)(BA_PTR session, uint32_t mode, uint32_t kind,
                        const VELAPI_xFHId* id, char* buffer, uint32_t size,
                        uint32_t* length);
  uint32_t (*streamReplace)(BA_PTR session, uint32_t mode, uint32_t kind,
                            const VELAPI_xFHId* id, const char* text,
                            uint32_t* reference);
};

// Installs the entry calls (the table is copied; null puts the client API's
// own calls back).
void ABSetVCardEntryServices(const VCARD_ABEntryServices* services);

// Registers the extension tokens once (when 0x3264 has no name yet).
// Codes: 0, those of VCARD_registerToken.
uint32_t ABRegisterVCardTokens(VCARD_Context* context);

// The names the address-book operations call these by.
// VCARD_registerExtensions: ABRegisterVCardTokens.
uint32_t VCARD_registerExtensions(VCARD_Context* context);
// VCARD_importABEntries: ABEntriesFromVCardText, with the text's length
// before the book.
uint32_t VCARD_importABEntries(BA_PTR session, VCARD_Context* context, uint32_t length,
                               const VELAPI_xAddressBookId* book, const char* text,
                               BK_LIST* ids, uint16_t* failed, uint32_t* count);
// VCARD_exportABEntries: one card per entry of a list of full entries
// (keyed by entry id), joined in list order into a new text (*text freed
// and replaced; *length its size in bytes). Codes: those of
// ABEntryToVCardText, list codes, 0x1367B (no memory).
uint32_t VCARD_exportABEntries(BA_PTR session, VCARD_Context* context, BK_LIST entries,
                               char** text, uint32_t* length);

// One card for the entry in a new text (*text freed and replaced; *length
// its size in bytes).
uint32_t ABEntryToVCardText(BA_PTR session, VCARD_Context* context,
                            const VELAPI_AddressBookEntry* entry, char** text,
                            uint32_t* length);

// One new entry in the address book for each card of the text, up to *count
// cards. *ids: a BK list of 12-byte entry ids (made when null, emptied
// otherwise) receiving each new entry's id; *failed: cards that gave no
// entry. Text outside the cards is skipped and logged. Codes: 0, 0x18D11,
// list codes, import codes.
uint32_t ABEntriesFromVCardText(BA_PTR session, VCARD_Context* context,
                                const char* text,
                                const VELAPI_xAddressBookId* book,
                                uint32_t length, BK_LIST* ids,
                                uint16_t* failed, uint32_t* count);

// Reads the card at *offset (moved past it), fills the entry, creates it
// and stores its streams; *id stays null when no entry was made. Text in
// UTF-8 (CHARSET=UTF-8, or no CHARSET and valid UTF-8) comes in as Latin-1.
// Codes: 0, 0x18D17, 0x18D22 (no card), import codes.
uint32_t ABEntryFromVCard(BA_PTR session, const VELAPI_xAddressBookId* book,
                          const char* text, uint32_t length,
                          VELAPI_AddressBookEntry* entry, VELAPI_xFHId* id,
                          VCARD_Context* context, uint32_t* offset);

// The parts of the conversion that need no session.
// The card's properties for the entry (standard, then extensions), the
// streams given as texts (null: none). Codes: 0 or the first failure.
uint32_t ABEntryToVCard(VCARD_Context* context,
                        const VELAPI_AddressBookEntry* entry,
                        const char* picture, const char* generalNotes,
                        const char* personalNotes, vComponent* card);
// The entry's fields from a card; *anything tells whether any field was
// found. Codes: 0, 0x18D17.
uint32_t ABEntryFieldsFromVCard(VCARD_Context* context, vComponent* card,
                                VELAPI_AddressBookEntry* entry,
                                bool* anything);

// Appends the text to the field so that it holds at most limit characters.
void vcAppendLimited(char* field, uint32_t limit, const char* text);
// Reading: a backslash before "\", ":", ";", "," or TAB is dropped (vCard
// 3.0 writers escape the comma too).
void vcUnescapeInPlace(char* text);

#endif
