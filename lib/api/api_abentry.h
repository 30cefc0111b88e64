// Address-book entries: the calls that read, write, copy, search and
// enumerate entries and keep their long texts as streams.
//
// A local session is served by the local store, which keeps the entry
// record itself. On a server session an entry is a field holder of record
// type 1 under its address book: it is written as field-holder text and
// values by name and read back value by value.
//
// Routing of the calls (local / server):
//   ABEntryCreate        LST_ABEntryCreate / a field holder, then its fields
//   ABEntryGetById       LST_ABEntryGetById / do_ABEntryGetById
//   ABEntryDeleteById    LST_ABEntryDeleteById / the field holder (the
//                        server's 0x132E7 becomes 0x13686)
//   ABEntryUpdate        mode 1 LST_ABEntryUpdatePartial, else
//                        LST_ABEntryUpdate / do_ABEntryUpdate
//   ABEntryEnum, NewABEntrySelect, ABEntryCopy   local store / 0x13271
//   ABEntryStream...     local store / 0x13271: the server keeps no
//                        streams, and a call that cannot be served says so
//   ABEntrySelectFromSet, ABEntryNotSupported   0x13271
//   ABEntryViewCreate    a field-holder view of the names of the list, on
//                        either session
//
// Codes: 0x13203 null session (0x1361F for the copy and the stream
// replace); 0x13271 not served on this session; 0x1366B null name list;
// 0x13688 null entry id, copy id or text (copy, stream replace); 0x18101
// empty stream text; 0x1367E null entry; 0x1368A null entry id (read,
// delete); 0x13686 the server has no such entry (delete); 0x13204 copy
// mode other than 0; 0x1367B no memory; the codes of api_abentry_names.h
// and api_fholder.h; else the server's or the local store's result.
#ifndef QV_LIB_API_API_ABENTRY_H
#define QV_LIB_API_API_ABENTRY_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"

// Stream kinds (any other value selects the general notes).
enum : uint32_t {
  AB_STREAM_GENERAL = 0,
  AB_STREAM_HISTORY = 1,
  AB_STREAM_BITMAP = 2,
  AB_STREAM_NOTE = 3,
  AB_STREAM_OTHER_ADDRESSES = 4,
  AB_STREAM_OTHER_PHONES = 5,
};

// The short entry of list views (1068 bytes).
struct VELAPI_ABEntryShort {
  VELAPI_xFHId xABEntryId;
  VELAPI_xItemId xItemId;
  VELAPI_xAddressBookId xAddressBookId;
  uint32_t header1;
  char last_name[41];
  char first_name[33];
  uint16_t relationship_type;
  uint16_t bookmark;
  VELAPI_Date birthday;
  char email_addr[2][65];
  char company[65];
  char reference_no[33];
  char account_no[33];
  char buyer_no[33];
  VELAPI_ABPhone business1;
  char business1_ext[6];
  VELAPI_ABPhone home1;
  VELAPI_ABPhone mobile1;
  VELAPI_ABAddress business;
  VELAPI_ABAddress home;
  char user[2][33];
};
static_assert(sizeof(VELAPI_ABEntryShort) == 1068, "short entry is 1068 bytes");

uint32_t ABEntryCreate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* entry,
                       BK_LIST names, VELAPI_xFHId* id);
uint32_t ABEntryGetById(BA_PTR session, uint32_t mode, uint32_t view, const VELAPI_xFHId* id,
                        VELAPI_AddressBookEntry* entry);
uint32_t do_ABEntryGetById(TRH trh, uint32_t mode, uint32_t view, const VELAPI_xFHId* id,
                           VELAPI_AddressBookEntry* entry);
uint32_t ABEntryDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id);
// names: the fields to write (null: all 110).
uint32_t ABEntryUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* entry,
                       BK_LIST names);
uint32_t do_ABEntryUpdate(TRH trh, uint32_t mode, const VELAPI_AddressBookEntry* entry,
                          BK_LIST names);
uint32_t ABEntryEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end);
// Enumerates field holders of a set into a list of full entries.
uint32_t do_ABEntryEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t maximum,
                        BK_LIST* list, uint8_t* end);
uint32_t NewABEntrySelect(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId book,
                          uint32_t word, const char* expression, BK_LIST binaries,
                          uint32_t maximum, uint32_t sort_key, const VELAPI_xFHId* start,
                          VELAPI_xFHId* last, uint32_t* set_id, uint32_t* count,
                          uint8_t* more);
// Selects entries of a book on the server: by birthday (date not null and
// not zero), else by relationship type (not 0), then by the X.400 filter.
uint32_t ABEntrySelectOnServer(BA_PTR session, uint32_t mode,
                               const VELAPI_xAddressBookId* book, const VELAPI_Date* birthday,
                               uint16_t relationship, const char* x400_filter,
                               uint32_t maximum, uint32_t* set_id, uint32_t* count,
                               uint8_t* cut);
uint32_t ABEntryStreamReplace(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, const char* text, uint32_t* reference);
uint32_t ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind, const VELAPI_xFHId* id,
                          char* buffer, uint32_t size, uint32_t* length);
uint32_t ABEntryStreamSizeGet(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, uint32_t* size);
uint32_t ABEntryStreamRemove(BA_PTR session, uint32_t mode, uint32_t kind,
                             const VELAPI_xFHId* id);
uint32_t ABEntryCopy(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id, VELAPI_xFHId* copy);
uint32_t ABEntrySelectFromSet(BA_PTR session);
uint32_t ABEntryNotSupported(BA_PTR session);
uint32_t ABEntryViewCreate(BA_PTR session, uint32_t mode, uint16_t type, uint32_t w1,
                           uint32_t w2, BK_LIST names, uint32_t* view);

void ABEntryShortToFull(const VELAPI_ABEntryShort* brief, VELAPI_AddressBookEntry* full);
// The summary's fields into `full`, every other field left as it is (a
// record cleared once takes one summary after another this way).
void ABEntryShortIntoFull(const VELAPI_ABEntryShort* brief, VELAPI_AddressBookEntry* full);
void ABEntryFullToShort(const VELAPI_AddressBookEntry* full, VELAPI_ABEntryShort* brief);
uint32_t ABEntryClear(VELAPI_AddressBookEntry* entry);
uint32_t ABEntryListAddFull(const VELAPI_AddressBookEntry* entry, BK_LIST list);
uint32_t ABEntryListAddShort(const VELAPI_AddressBookEntry* entry, BK_LIST list);

#endif
