// The session record (base access block) and the connection settings.
//
// A session is the client library's handle on one calendar base: either a
// connection to the calendar server (a transaction handle over a socket) or,
// off-line, the local store's data and index files. Every client-API call
// takes the session record first and is routed by its local flag.
//
// The caller holds a pointer to the record; it must be null before a
// connect and the disconnect sets it to null again.
//
// Codes:
//   0x13609  no memory for the session record ("BaseAccessAlloc: Can't alloc
//            base access")
//   0x1360B  freeing a null or damaged record ("BaseAccessFree: Cant free
//            *NULL ", "BaseAccessFree: Bad block"; a damaged record is not
//            freed)
// Profile reader codes (lib/base/bk_profile.h) pass through SocketFileGet.
#ifndef QV_LIB_API_API_SESSION_H
#define QV_LIB_API_API_SESSION_H

#include <cstdint>

#include "lib/api/api_codes.h"
#include "lib/base/bk_list.h"
#include "lib/transport/transaction.h"

// Flag bit 0: the connect was asked to leave logging alone.
enum : uint32_t { BA_FLAG_KEEP_LOGGING = 1 };

// Field sizes, terminating zero included.
enum : uint32_t {
  BA_PROFILE_FILE_SIZE = 256,  // up to 255 characters
  BA_SECTION_SIZE = 32,        // up to 31 characters
  BA_SERVICE_SIZE = 33,        // up to 32 characters
  BA_SOCKET_FILE_SIZE = 129,   // up to 128 characters
  BA_HOST_SIZE = 100,          // up to 99 characters
};

struct BASE_ACCESS {
  BASE_ACCESS* marker;        // points at the record itself
  uint32_t flags;             // BA_FLAG_KEEP_LOGGING
  uint32_t min_volume;        // batch size the server last asked for
  uint16_t item_number;       // signed-on item
  uint16_t node_id;           // node of the open base
  TRH trh;                    // null for a local session
  uint32_t file_io_area_size; // "FileIoAreaSize"; 0 for a local session
  char profile_file[BA_PROFILE_FILE_SIZE];
  char section[BA_SECTION_SIZE];
  char service[BA_SERVICE_SIZE];
  char socket_file[BA_SOCKET_FILE_SIZE];
  char host[BA_HOST_SIZE];
  void* lst_data;             // local store data file handle
  void* lst_index;            // local store index file handle
  uint32_t local;             // 1 for a local session
  uint32_t base_open;         // 1 while the local base is open
  BK_LIST lst_sets;           // local result sets
  BK_LIST lst_indexes;        // local index key lists
};
typedef BASE_ACCESS* BA_PTR;

// Defaults of the connection settings.
#define BA_DEFAULT_MASTERLOG "velden.log"
#define BA_DEFAULT_SERVICE "veleng"
#define BA_DEFAULT_TMP_DIR "/users/velden/tmp"
#define BA_DEFAULT_SOCKETFILE "veleng.sck"
#define BA_LOCAL_SERVICE "Local File Storage"
#define BA_DEFAULT_INDEX_CACHE_MB 64  // bound of a local session's index block cache
enum : uint32_t {
  BA_DEFAULT_FILE_IO_AREA = 32767,
  BA_DEFAULT_PORT = 5730,
  BA_BLOCK_MIN = 1024,
  BA_BLOCK_MAX = 32768,
  BA_BLOCK_DEFAULT = 16384,
  BA_STATIC_CACHE = 10,
  BA_DYNAMIC_CACHE = 5,
  BA_SOCKBUF_MAX = 32767,
  BA_SOCKBUF_MIN = 512,
};

// Allocates a zeroed record whose marker points at itself. Codes: 0x13609.
uint32_t BaseAccessAlloc(BA_PTR* session);
// Frees the record and nulls the pointer. Codes: 0x1360B.
uint32_t BaseAccessFree(BA_PTR* session);

// "tmp_dir", "/" and "socketfile" of the profile file and section (each
// with its default when absent) into path (BA_SOCKET_FILE_SIZE bytes). With
// neither file nor section the two defaults are joined. A joined path longer
// than 128 characters is refused with 0x11321 (the client connect would
// refuse it anyway) and path is left empty.
// Codes: profile reader codes other than absence, 0x11321.
uint32_t SocketFileGet(const char* profile_file, const char* section, char* path);

// The library's table of application logs, handed to EnableLogging: 31 log
// ids, each disabled and with an empty file name.
void LibLogTableGet(const uint32_t** ids, const uint32_t** enabled,
                    const char* const** names, uint32_t* count);

#endif
