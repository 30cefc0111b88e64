// The common engine of the typed record writes and deletes: one table row
// per record type.
#ifndef QV_LIB_LOCALSTORE_LS_RECIO_H
#define QV_LIB_LOCALSTORE_LS_RECIO_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/localstore/ls_store.h"

struct LS_RECTYPE {
  const char* op;          // name of the write, for step texts
  uint16_t type;           // record type of the cell key
  uint16_t index;          // primary index
  const char* index_name;
  uint32_t length;         // record bytes
  uint32_t id_offset;      // the id (the primary key) in the record
  uint32_t id_length;
  LS_KEYSUPDATE keys;
  const char* keys_name;
  const char* fill_text;   // the id's fill step
  const char* key_name;    // record type name for the key step
  const char* cell_kind;   // cell kind for the add step
  uint32_t missing;        // mode 1 and the id not stored
  uint32_t present;        // mode 2 and the id stored
  uint32_t wrong;          // the stored record has another id; 0: not checked
  const char* wrong_text;
  bool compare;            // an equal record is not rewritten
  bool empty_parens;       // "KDR_NdxOpen()" style look-up steps
  // The wire structure that describes the record's layout, whose padding
  // is set to zero before the record is compared or written; 0: none.
  uint32_t structure = 0;
};

struct LS_DELTYPE {
  const char* op;
  uint16_t index;
  uint32_t length;
  uint32_t id_offset;
  uint32_t id_length;
  LS_KEYSUPDATE keys;
  const char* keys_name;
  const char* fill_text;
  uint32_t missing;
  bool check_id;           // queue deletes: the stored id must be the one given
};

// The store's files for a call on one record by id, checked in this order:
// LS_NOT_OPEN, LS_NOT_LOCAL, LS_BAD_MODE unless mode is 0, `no_id` without
// an id.
uint32_t ls_FilesForId(BA_PTR session, uint32_t mode, const void* id, uint32_t no_id,
                       LS_FILE** data, void** index);
uint32_t ls_AddOrUpdate(BA_PTR session, uint32_t mode, void* record, const LS_RECTYPE* t);
// Sets the padding of a record of the type to zero (nothing for a type
// without a structure). 0 or a code of the structure language.
uint32_t ls_ZeroRecordPadding(const LS_RECTYPE* t, void* record);
uint32_t ls_RecDel(BA_PTR session, uint32_t mode, const void* id, const LS_DELTYPE* t);

#endif
