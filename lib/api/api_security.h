// Rights and security records: who may see, answer or change whose entries
// (access type 1), who may act for whom (access type 2), and working as a
// designate of another user.
//
// The mode word is the first u32 of each request; the reply always opens
// with the server's result code.
//
// Codes (besides transport codes and the server's or local store's result):
//   0x13602  a record of SecurityEnum cannot be added to the list (the
//            transaction is aborted)
//   0x13606  the list handed to SecurityEnum is unreadable or its ids are
//            not 12 bytes
//   0x13658  the list handed to SecurityEnum has data below 28 bytes
//   0x1324B  (server) no security record for the key
//   0x13209  (server) the caller may not read or change the record, or may
//            not act for that grantor
#ifndef QV_LIB_API_API_SECURITY_H
#define QV_LIB_API_API_SECURITY_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  API_SECLIST_DATA_SIZE = 0x13658,
  API_NO_SECURITY = 0x1324B,
};

// 314; local twin.
uint32_t SecurityCreate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record);
// 315; local twin. record null: the reply's record is read and dropped.
uint32_t SecurityGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor,
                     const VELAPI_xItemId* grantee, uint32_t access_type,
                     VELAPI_ItemSecurity* record);
uint32_t do_SecurityGet(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                        const VELAPI_xItemId* grantee, uint32_t access_type,
                        VELAPI_ItemSecurity* record);
// 316; local twin (which changes nothing and answers 0x13271).
uint32_t SecurityUpdate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record);
// 317, 377.
uint32_t SecurityDeleteByKey(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor,
                             const VELAPI_xItemId* grantee, uint32_t access_type);
uint32_t SecurityDeleted(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor,
                         const VELAPI_xItemId* grantee, uint32_t access_type);
// The server forms of the two deletions, on a transaction.
uint32_t do_SecurityDeleteByKey(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                                const VELAPI_xItemId* grantee, uint32_t access_type);
uint32_t do_SecurityDeleted(TRH trh, uint32_t mode, const VELAPI_xItemId* grantor,
                            const VELAPI_xItemId* grantee, uint32_t access_type);
// 318: the records of item (as grantor); a and b pass through.
uint32_t SecuritySelect(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                        const VELAPI_xItemId* item, uint32_t* set_id, uint32_t* count);
// 319: *list null: a new list (12-byte keys, 28-byte records, flags 8),
// destroyed again on failure (handle null, done 1); a list handed in must
// have 12-byte ids and at least 28 bytes of data.
uint32_t SecurityEnum(BA_PTR session, uint32_t mode, uint32_t second, uint32_t set_id,
                      uint32_t max, BK_LIST* list, uint32_t* done);
// 370: work as a designate of grantor; WorkAsSelf ends it.
uint32_t WorkAsDesignate(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor);
uint32_t WorkAsSelf(BA_PTR session);
// 371, 381.
uint32_t ItemAgendaGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item, uint32_t a,
                       uint32_t b);
uint32_t SecuritySetForGroup(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record,
                             const VELAPI_xGroupId* group);

// The security list of SecurityEnum.
uint32_t SecurityListCreate(BK_LIST* list);

#endif
