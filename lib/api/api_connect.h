// Opening and closing sessions: the server connect (settings from the
// profile file, transport, server-held linger setting), the local store
// connect, and the disconnects.
//
// Profile keys of a server connect (file and section given, usually
// section "BKSCHED"): "errlog" (TRUE), "masterlog" ("velden.log"),
// "FileIoAreaSize" (32767), "host", "so_reuseaddr", "so_keepalive",
// "so_linger", "so_force_af_inet" (FALSE), "so_sndbuf", "so_rcvbuf" (0),
// "service" ("veleng"; a service made of digits that the services database
// does not know is taken as the TCP port), "tmp_dir" ("/users/velden/tmp"), "socketfile"
// ("veleng.sck"), "tr_block" (0), "tr_timeout" (both time-outs when
// present), "tr_recv_timeout", "tr_send_timeout" (0), "retry" (1). A missing
// section or key keeps the default; any other reader failure fails the
// connect.
//
// Codes:
//   0x13203  null session (SchedBaseClose)
//   0x13607  profile file name longer than 255 characters
//   0x13608  section name longer than 31 characters
//   0x13609  no memory for the session record
//   0x1360C  host name of 100 characters or more
//   0x1360D  the session pointer was not null
//   0x13639  no host given and none in the profile
//   0x13663  disconnect without a session
// and profile, transport, local store and server codes, passed through.
#ifndef QV_LIB_API_API_CONNECT_H
#define QV_LIB_API_API_CONNECT_H

#include <cstdint>

#include "lib/api/api_session.h"

// Opens a server session. A log switch of 0 or more lets the connect switch
// logging on (profile "errlog"); a negative one leaves logging alone, also
// at the disconnect. host may be null (then the "host" key is required).
// After a failure past the allocation the session stays allocated with a
// null transaction handle; end it with SessionDisconnect.
uint32_t ConnectToService(BA_PTR* session, int32_t log_switch, const char* profile_file,
                          const char* section, const char* host);
// Opens a local session on the local store's data and index files; bits 24
// to 30 of the log switch are the index file's open mode. The index block
// cache grows to BA_DEFAULT_INDEX_CACHE_MB before it evicts.
// On failure the session is taken down again and the first failure returned.
uint32_t ConnectToLst(BA_PTR* session, int32_t log_switch, const char* profile_file,
                      const char* section, const char* data_file, const char* index_file);
// Closes a server session and frees the record. Codes: 0x13663 no session.
uint32_t SessionDisconnect(BA_PTR* session);
uint32_t DisconnectFromSerice(BA_PTR* session);
// Closes a local session; every step is tried. Result 0, or 0x13663.
uint32_t DisconnectFromLst(BA_PTR* session);

// Connect and base open in one call (request 256 with the log switch, bit
// 31 cleared, as the mode word). The transport is closed again when the
// request fails or answers 1.
uint32_t SchedBaseOpenOnHost(BA_PTR* session, int32_t log_switch, uint16_t* node,
                             const char* profile_file, const char* section,
                             const char* host);
uint32_t SchedBaseOpen(BA_PTR* session, int32_t log_switch, uint16_t* node,
                       const char* profile_file, const char* section);
// Base close, transport close and free in one call.
uint32_t SchedBaseClose(BA_PTR* session);
// Checks that a server answers on host with a temporary session.
uint32_t ValidateHostName(const char* profile_file, const char* section, const char* host);

#endif
