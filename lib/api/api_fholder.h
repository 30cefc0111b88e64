// Field holders: the calendar server's records of named values attached to
// a parent record. Address-book entries are kept this way on the server:
// each entry is a field holder of record type 1 under its address book.
//
// A field holder is written as a text listing its fields plus a list of
// binary values in the order of their placeholders:
//   NAME="value" NAME=$b ...
// A text value is written between double quotes with a backslash before a
// double quote or a backslash, and "\n", "\r", "\t" for newline, carriage
// return and tab; any other control character cannot be written. Reads
// answer the values one by one with their names.
//
// The requests are served by the server only: each public form refuses a
// null session (0x13203) and calls its server form (do_ and its name) with
// the session's transaction, whether the session is local or not.
//
// Codes: 0x13203 null session; 0x13660 null transaction; 0x13271
// FieldHolderLinkToParent (never sent); 0x1368B null parent id; 0x1368C
// null output or id; 0x1368D, 0x1368E null first or second parent of a
// link; 0x13682 null list pointer (enum); 0x1365F null set-id output
// (select); 0x13692 null view-id output; 0x132E4 record type other than 1;
// 0x132E5 a count of an enumeration could not be read; 0x13602 a value or a
// field holder could not be added to its list; transport codes; else the
// server's result.
// Value lists: 0x13689 null list; 0x1368C null output struct; 0x13688 null
// name or value (GetByName) or null pointer (create, destroy); 0x13218 /
// 0x13689 both outputs null (GetFirst / GetNext); 0x15020 end of list
// (never logged); 0x15001 a second value of the same name.
#ifndef QV_LIB_API_API_FHOLDER_H
#define QV_LIB_API_API_FHOLDER_H

#include <cstdint>

#include "lib/api/api_frame.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  S_BOOK = 318,
  S_BOOK_ID = 319,
  S_FH_HEADER = 320,
  S_FH_ID = 321,
  S_FH_WORD = 322,
  S_FH_RECTYPE = 327,
  S_FH_STRUCT = 329,
  S_FH_VIEW = 330,
  S_MASK = 289,
  S_FLAG = 128,
  S_COUNT = 130,
  FH_STRUCT_TEXT = 1,   // a value that is a text
  FH_REC_ENTRY = 1,     // record type of address-book entries
};

enum : uint32_t {
  RQ_FH_CREATE = 504,
  RQ_FH_SELECT = 505,
  RQ_FH_GET = 506,
  RQ_FH_ENUM = 507,
  RQ_FH_LINK = 508,
  RQ_FH_UPDATE = 509,
  RQ_FH_DELETE = 510,
  RQ_FH_DELETE_BY_PARENT = 511,
  RQ_FH_CLEAR = 512,
  RQ_FH_VIEW_CREATE = 513,
};

// Widest field name (terminator included).
enum : uint32_t { FH_NAME_SIZE = 65 };

// One named value. name and value are owned by the list element.
struct FH_VALSTRUCT {
  char* name;
  uint32_t structure;  // 1: a text; else the value's structure id
  void* value;         // a text: its bytes and a terminator
  uint32_t length;     // bytes (a text: its length)
};

// Header of a field holder (structure 320), carried.
struct FH_HEADER {
  uint16_t word1;
  uint32_t words[4];
  uint16_t word2;
  VELAPI_xFHId ids[2];
};

struct FH_STRUCT {
  VELAPI_xFHId id;
  FH_HEADER header;
  uint32_t time;
  BK_LIST values;  // a value list
};

// The parent structure of a record type (319, 8, 8 for type 1); 0x132E4
// and a 0 output for any other type.
uint32_t RecTypeToStructId(uint16_t type, uint32_t* structure);
uint32_t RecTypeToIdSize(uint16_t type, uint32_t* size);
uint32_t RecTypeToIdAlign(uint16_t type, uint32_t* align);

// Value lists (65-byte text keys, duplicates refused).
uint32_t FieldHolderValListCreate(BK_LIST* list);
uint32_t FieldHolderValListDestroy(BK_LIST* list);
// Copies name and value (a text value gets a terminator after length
// bytes) and appends them; a null name appends under the empty text.
uint32_t FieldHolderValListAddVal(BK_LIST list, const char* name, uint32_t structure,
                                  const void* value, uint32_t length);
uint32_t FieldHolderValListGetByName(BK_LIST list, FH_VALSTRUCT* value, const char* name);
// *name points into the element; value receives a copy of the struct (its
// pointers still owned by the list).
uint32_t FieldHolderValListGetFirst(BK_LIST list, const char** name, FH_VALSTRUCT* value);
uint32_t FieldHolderValListGetNext(BK_LIST list, const char** name, FH_VALSTRUCT* value);

// Field-holder lists (12-byte ids compared with xFHIdCompare).
uint32_t FieldHolderListCreate(BK_LIST* list);
uint32_t FieldHolderListDestroy(BK_LIST* list);
uint32_t FieldHolderListGet(BK_LIST list, const VELAPI_xFHId* id, FH_STRUCT* fh);
uint32_t FieldHolderListGetFirst(BK_LIST list, FH_STRUCT* fh);
// End of list is success with nothing read (fh->id stays as it was).
uint32_t FieldHolderListGetNext(BK_LIST list, FH_STRUCT* fh);
// first: 1 reads the first element and is cleared; end: set at the end.
uint32_t GetDXListElem(BK_LIST list, void* id, void* data, int* first, int* end);

uint32_t FieldHolderCreate(BA_PTR session, uint32_t mode, uint16_t type, const void* parent,
                           uint16_t word, VELAPI_xFHId* id);
uint32_t do_FieldHolderCreate(TRH trh, uint32_t mode, uint16_t type, const void* parent,
                              uint16_t word, VELAPI_xFHId* id);
uint32_t FieldHolderDeleteById(BA_PTR session, uint32_t mode, uint16_t type,
                               const VELAPI_xFHId* id);
uint32_t do_FieldHolderDeleteById(TRH trh, uint32_t mode, uint16_t type,
                                  const VELAPI_xFHId* id);
// Never sent: 0x13271 (after the null-session check).
uint32_t FieldHolderLinkToParent(BA_PTR session, uint32_t mode, uint16_t type,
                                 const VELAPI_xFHId* id, const void* parent,
                                 const void* parent2, VELAPI_xFHId* out);
uint32_t FieldHolderDeleteByParentId(BA_PTR session, uint32_t mode, uint16_t type,
                                     const void* parent);
uint32_t do_FieldHolderDeleteByParentId(TRH trh, uint32_t mode, uint16_t type,
                                        const void* parent);
// fh->values receives a new value list (the caller destroys it).
uint32_t FieldHolderGetById(BA_PTR session, uint32_t mode, uint32_t view, uint16_t type,
                            const VELAPI_xFHId* id, FH_STRUCT* fh);
uint32_t do_FieldHolderGetById(TRH trh, uint32_t mode, uint32_t view, uint16_t type,
                               const VELAPI_xFHId* id, FH_STRUCT* fh);
// *list: null makes a field-holder list; end receives the end flag.
uint32_t FieldHolderEnum(BA_PTR session, uint32_t step, uint32_t mode, uint16_t type,
                         uint16_t word, uint32_t maximum, uint32_t set_id, uint32_t view,
                         BK_LIST* list, uint8_t* end);
uint32_t do_FieldHolderEnum(TRH trh, uint32_t step, uint32_t mode, uint16_t type,
                            uint16_t word, uint32_t maximum, uint32_t set_id, uint32_t view,
                            BK_LIST* list, uint8_t* end);
// values may be null (no values).
uint32_t FieldHolderUpdate(BA_PTR session, uint32_t mode, uint16_t type,
                           const VELAPI_xFHId* id, const char* text, BK_LIST values);
uint32_t do_FieldHolderUpdate(TRH trh, uint32_t mode, uint16_t type, const VELAPI_xFHId* id,
                              const char* text, BK_LIST values);
uint32_t FieldHolderClear(BA_PTR session, uint32_t mode, uint16_t type,
                          const VELAPI_xFHId* id);
uint32_t do_FieldHolderClear(TRH trh, uint32_t mode, uint16_t type, const VELAPI_xFHId* id);
uint32_t FieldHolderViewCreate(BA_PTR session, uint32_t mode, uint16_t type, uint32_t w1,
                               uint32_t w2, uint32_t* view, const char* names);
uint32_t do_FieldHolderViewCreate(TRH trh, uint32_t mode, uint16_t type, uint32_t w1,
                                  uint32_t w2, uint32_t* view, const char* names);
// The search text is field-holder text; a text value ending in "*" matches
// every value that begins with what stands before the star.
uint32_t FieldHolderSelectByParentId(BA_PTR session, uint32_t mode, uint32_t w1,
                                     uint32_t w2, uint16_t type, const void* parent,
                                     uint16_t word, const char* search, BK_LIST values,
                                     uint32_t maximum, uint32_t* set_id, uint32_t* count,
                                     uint8_t* cut);
uint32_t do_FieldHolderSelectByParentId(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2,
                                        uint16_t type, const void* parent, uint16_t word,
                                        const char* search, BK_LIST values,
                                        uint32_t maximum, uint32_t extra1, uint32_t extra2,
                                        uint32_t* set_id, uint32_t* count, uint8_t* cut);

#endif
