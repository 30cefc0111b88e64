// Wire structure tables.
//
// The transport knows every record it carries by a structure id: the eight
// system structures 128 to 135 that frame the protocol, and 69 application
// structures (ids from 256 on) for the values and records of the client API.
// A transaction handle loads both tables into a keyed list when it opens.
//
// Failures are logged under log id 273 (TR_LOG_STRUCTS):
//   0x11101  "DisableStruct: list is NULL", "GetStruct: list is NULL"
//   0x11102  "EnableStruct: list is not NULL"
//   0x11103  "EnableStruct: bad structid" (application id below 256),
//            "ProbeStruct: bad structid" (id outside 128 to 135),
//            GetStruct for an id not in the list ("GetStruct: unknown
//            structid 0x%lx")
//   0x11104  "EnableStruct: duplicate structid(sys)" / "(app)"
//   0x11105  "ProbeStruct: sdp is NULL"
// and the codes of the structure language (tr_struct.h) and of the keyed
// lists (bk_list.h) for the failing step.
#ifndef QV_LIB_TRANSPORT_TR_TABLES_H
#define QV_LIB_TRANSPORT_TR_TABLES_H

#include <cstdint>

#include "lib/base/bk_list.h"

enum : uint32_t {
  ST_LIST_NULL = 0x11101,
  ST_LIST_NOT_NULL = 0x11102,
  ST_BAD_ID = 0x11103,
  ST_DUPLICATE_ID = 0x11104,
  ST_PROBE_NULL = 0x11105,
};

// System structure ids.
enum : uint32_t {
  TR_S_BYTE = 128,       // "B": one byte; the end-of-enumeration flag
  TR_S_STRLEN = 129,     // "S": string length including its NUL; 0 = null
  TR_S_BINLEN = 130,     // "L": byte-block length; any plain 32-bit value
  TR_S_ACK = 131,        // "L": acknowledgement code
  TR_S_HEADER = 132,     // "{[3]L}": code, modifier, data size
  TR_S_HANDSHAKE = 133,  // "{L}": block size
  TR_S_APICODE = 134,    // "L": result code of a request
  TR_S_SPARE = 135,      // "{[2]S[4]L[2]B}"
};

// One structure: its id, aligned description (owned by the list), memory
// size and packed (wire) size.
struct TR_STRUCTENTRY {
  uint32_t id;
  char* aligned;
  uint32_t memsize;
  uint32_t packsize;
};

// The application structure function: hands out the id array, the
// description array and their count.
typedef uint32_t (*TR_APPSTRUCTS)(const uint32_t** ids,
                                  const char* const** descriptions,
                                  uint32_t* count);

// The shipped application table (69 structures). Always returns 0.
uint32_t AppStructsGet(const uint32_t** ids, const char* const** descriptions,
                       uint32_t* count);

// The system table (ids 128 + index, 8 entries).
const char* const* SysStructDescriptions(void);

// Creates *list (which must be null), loads the system structures and those
// of app (may be null), and reports the largest memory size of all in
// *overflow. On failure nothing is left behind: *list is null, *overflow 0.
// Codes: 0x11102, 0x11103, 0x11104, language and list codes.
uint32_t EnableStruct(TR_APPSTRUCTS app, BK_LIST* list, uint32_t* overflow);

// Frees every aligned description, destroys the list and nulls it.
// Codes: 0x11101, list codes.
uint32_t DisableStruct(BK_LIST* list);

// Copies the entry of one id (the aligned text stays owned by the list).
// Codes: 0x11101, 0x11103, list codes.
uint32_t GetStruct(BK_LIST list, uint32_t id, TR_STRUCTENTRY* entry);

// Measures a system structure (128 to 135) without any list.
struct TR_STRUCTPROBE {
  char* aligned;  // freed by the caller with free()
  uint32_t memsize;
  uint32_t packsize;
};
// Codes: 0x11103, 0x11105, language codes. On failure the probe is cleared.
uint32_t ProbeStruct(uint32_t id, TR_STRUCTPROBE* probe);

#endif
