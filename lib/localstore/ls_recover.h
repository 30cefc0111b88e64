// The repair of a store whose last writer was killed half-way (ls_lock.h
// tells), made at the next connect before any session reads it.
//
// A record goes to a data cell of its own before any index entry names it,
// so what a kill can leave is: a cell cut off at the end of the data file
// (no index entry names it), and an address-book entry whose field keys
// are only partly written (the entry id key comes last): listed by the
// selections while its id answers 0x132D2), and an index tree cut in the
// middle of a split. The repair cuts the data file back to its last whole
// cell and makes the address-book field keys those of the entries the id
// index holds, so a cut insert is absent and a cut update leaves the entry
// as it was; an index that answers with damage is built again from the
// data file.
#ifndef QV_LIB_LOCALSTORE_LS_RECOVER_H
#define QV_LIB_LOCALSTORE_LS_RECOVER_H

#include <cstdint>

// LsRecoverCutWriter (data path, index path) is declared with the other
// operations the client library calls (lib/api/lst_twins.h): it repairs the
// store when its last writer did not finish; nothing (0) when it did, when
// the store is read-only or when its lock file is of an older version.
// Codes: the lock's (0x16344), the data file's scan codes (0x16303 to
// 0x16305, 0x16324: damage other than a cell cut off at the end, which the
// connect then refuses), index and read codes.
#include "lib/api/lst_twins.h"

#endif
