// Time zones kept on the server, conversions over zone rules, mail messages
// sent by the server, and the copy of a server-held profile file.
//
// Codes:
//   0x13602  an entry could not be added to a list (the transaction is
//            aborted)
//   0x13606  a list could not be created
//   0x13625  the local file cannot be opened or written
//   0x13626  writing the message text to the file descriptor failed
//   0x1362F  open mode other than 1 or 2
//   0x13667  a local session (TimeZoneRulesGet, Server_ProfileDownload)
//   0x1320B  a name from the server that a profile file cannot hold
// and the server's result, version, date, list and transport codes.
#ifndef QV_LIB_API_API_TZ_H
#define QV_LIB_API_API_TZ_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_tzrules.h"

enum : uint32_t { API_BAD_PROFILE_NAME = 0x1320B };

// Request 379: all zones (null or empty id) or one, into a new zone list
// laid out as the zone rules expect (pass &list where zone rules are
// asked for; free it with BK_TZZoneListFree). On failure or a result other
// than 0 the list is freed and null.
uint32_t TimeZoneRulesGet(BA_PTR session, uint32_t mode, BK_LIST* zones,
                          const char* zone_id);
// Reads count entries of the current response into a new rule list.
uint32_t GetTZEntryList(BA_PTR session, BK_LIST* rules, uint32_t count);

// Request 395: the zone id (20 bytes) of an item, copied only on result 0.
// A local session gets 0x13271.
uint32_t TimeZoneForItemGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item,
                            char* zone);
// Request 481 on servers of "A.02.53" or later, else 395 (whose one zone id
// then fills both outputs). Outputs (20 bytes each) may be null.
uint32_t TimeZoneForItemGetExt(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item,
                               char* zone, char* second_zone);
uint32_t do_TimeZoneForItemGetExt(TRH trh, uint32_t mode, const VELAPI_xItemId* item,
                                  char* zone, char* second_zone);

// Request 484: a list of u32 zone indexes with text data (20 bytes), in the
// server's order; a count of 0 gives a null list.
uint32_t TimeZoneTableGet(BA_PTR session, uint32_t mode, BK_LIST* list);

// Conversions over zone rules.
uint32_t TimeFromUTCToLocal(BK_TZRULES rules, const char* zone_id, uint32_t* local,
                            uint32_t* type, uint32_t utc);
uint32_t TimeFromLocalToUTC(BK_TZRULES rules, const char* zone_id, uint32_t* utc,
                            uint32_t local, uint32_t type);

// Request 398: a message for one recipient or for the ids of an item-id
// list (4-byte ids), sent by the server; the request id is stored (when
// asked for) whatever the result.
uint32_t MailMessagePostOne(BA_PTR session, uint32_t mode, const char* text1,
                            const char* text2, const VELAPI_xItemId* item,
                            const char* message, uint32_t* request_id);
uint32_t MailMessagePost(BA_PTR session, uint32_t mode, const char* text1,
                         const char* text2, BK_LIST items, const char* message,
                         uint32_t* request_id);
// Request 399: a posted message read back: the recipients' item records
// into a new list (4-byte ids, 780-byte items) when list is given, the two
// texts into the buffers, the message bytes written to fd.
uint32_t MailMessageByRequestIdGet(BA_PTR session, uint32_t mode, uint32_t request_id,
                                   BK_LIST* list, char* text1, uint16_t size1,
                                   char* text2, uint16_t size2, int fd);

// Copies a server-held profile file into a local profile file: open mode 1
// appends, 2 replaces. Sections are written in the server's order, except
// skip_section (compared ignoring case). The local file is written to a
// temporary file in its directory (mode 0600) and put in place by a rename
// on success; names from the server that a profile file cannot hold are
// refused (0x1320B), values are quoted where the profile reader needs it.
uint32_t Server_ProfileDownload(BA_PTR session, uint32_t open_mode,
                                const char* skip_section, const char* server_file,
                                const char* local_file);

#endif
