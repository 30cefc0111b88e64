// Transactions: one conversation with the calendar server over one
// connected stream socket.
//
// Each message is a 12-byte header {code, modifier, size} followed by size
// bytes of data cut into blocks of the size negotiated when the handle
// opens. Block k goes out as one write of a header and min(blocksize, bytes
// still to send) data bytes; the first block's header is the message
// header, every later one carries code 3. The receiver acknowledges every
// block but the last with a 4-byte code (3 continue, 1 abort, 4 error). A
// message of size 0 is the header alone. All numbers are big-endian.
//
// Transaction codes: 1 abort, 2 response, 3 data block, 4 error, 128 close,
// 129 and above a request (the client API uses 256 to 530).
//
// The client end is the MASTER, the server end the SLAVE.
//
// MASTER (client) road:
//   TrSysClientOpen(&h, &settings, &hooks)    connect + handshake
//   PutTrRequestVarg(h, &hdr, runs..., 0)     hdr.code = request code
//   GetTrResponseVarg(h, &hdr, TR_S_APICODE, &apicode, runs..., 0)
//   ... next request ...
//   TrSysClientClose(&h)                      aborts what is open, sends 128
//
// SLAVE (server) road, one accepted connection:
//   TrnDescAccept(&conn, listener)
//   OpenTr(&h, AppStructsGet, conn, kind, &settings, TR_SLAVE)  handshake
//   loop:
//     rc = GetTrRequest(h, &hdr)        waits without time-out; 0x11601 when
//                                       the client closed, 0x11910 on EOF
//     GetTrDataFVarg(h, runs..., 0)     read the argument runs
//     FlushTrData(h, 0)                 discard what was not read
//     PutTrResponseVarg(h, &hdr, TR_S_APICODE, &apicode, runs..., 0)
//   CloseTr(&h); TrnDescDestroy(&conn)
// A SLAVE may also answer with PutTrResponse + PutTrData/PutTrDataF (or
// PutTrDataFVarg) after sizing the data with GetTrSizeOfDataFVarg, and may
// give up with AbortTr (the client then sees 0x11603).
//
// Argument runs: a list of 32-bit tags, each followed by its arguments,
// ended by tag 0. Numbers are passed as unsigned int (uint32_t), pointers
// as pointers.
//   tag  write form (Put...Varg)        read form (Get...Varg)            counting form
//   0    end                            end                               end
//   1    const char* text (null: a      char* buffer, uint32_t size:      const char* text
//        null string)                   a string into the buffer
//   2    uint32_t count (<= 65535),     count, id, void* array            count, id
//        uint32_t id, const void* array
//        (stride = memory size)
//   3    const void* p, uint32_t len    void* buffer, uint32_t* len,      uint32_t len
//                                       uint32_t size
//   4    -                              char** p: a string allocated      -
//                                       for the caller (free()); null
//                                       for length 0; *p must be null
//   5    -                              void** p, uint32_t* len: a byte   -
//                                       block allocated likewise
//   >=6  const void* record, packed     void* record                      uint32_t count
//        by structure id = tag
// On the wire a string is its u16 length counting the NUL (structure 129)
// and its bytes with the NUL, a null string length 0 and no bytes; a byte
// block its u32 length (structure 130) and its bytes.
//
// Reading strings: length 0 leaves the buffer untouched and notes 0x1161C;
// a string that fits is copied and must end in its only NUL (else 0x1161D
// is noted and the buffer is still terminated); a longer one fills the
// buffer with size - 1 characters and a NUL, the rest is discarded, 0x1161B
// is noted. A byte block longer than the buffer is cut (0x1161F). Reading
// goes on after a noted code; the first noted code is returned at the end.
// Every length the peer sends is checked against the bytes left in the
// message before anything is copied or allocated.
//
// Codes (log id 278, TR_LOG_TRANS; TrSysClientOpen/Close 279). Logged
// messages are the operation's name, ": " and the text.
//   0x11601  close request sent or received (not logged)
//   0x11603  transaction aborted by the peer or by AbortTr (not logged)
//   0x11604  "OpenTr: trh is not TR_NULL"
//   0x11605  "OpenTr: bad block size"; also a handshake answer outside
//            minimum..proposal (MASTER) or a proposal below the minimum
//            (SLAVE): "DoTrHandShake: bad block size"
//   0x11606  "trh is NULL" (does not set "error")
//   0x11607  "undefined transaction code", "bad transaction code"
//   0x11608  "TRCODE_ERROR response", "WriteTrDatbuf: ERROR acknowledge code"
//   0x11609  "OpenTr: bad MODE argument"
//   0x1160A  out of memory
//   0x1160B  "mode is MASTER" (a SLAVE operation on a MASTER handle)
//   0x1160E  "mode is SLAVE"
//   0x1160F  "undefined response code"
//   0x11610  "mode is READ"
//   0x11611  "data left to write", "data left to read"
//   0x11612  "mode is WRITE"
//   0x11613  undefined acknowledgement code
//   0x11614  "code is undefined" (no transaction in progress)
//   0x11615  fewer bytes left than asked (not logged when a caller merely
//            asks for more than is left; logged when a length sent by the
//            peer runs past the message)
//   0x11616  "not enough left" (writing more than the header announced)
//   0x11617  "object too large" (record larger than the overflow size)
//   0x11618  "AbortTr: code is undefined and mode is SLAVE"
//   0x11619  "OpenTr: bad system block size"
//   0x1161B  string longer than the buffer (noted); "string too big"
//            (65536 bytes or more with the NUL: nothing is written)
//   0x1161C  empty string received (noted)
//   0x1161D  string without a single NUL at its end (noted)
//   0x1161E  "structure too big" (memory size above 65535 in an array run)
//   0x1161F  byte block longer than the buffer (noted)
//   0x11621  "ReadTrDataFVarg: string pointer is NULL"
//   0x11622  "ReadTrDataFVarg: string is not NULL"
//   0x11623  "ReadTrDataFVarg: pointer pointer is NULL"
//   0x11624  "ReadTrDataFVarg: pointer is not NULL"
//   0x11625  "pointer is null", "ReadTrDataFVarg: size pointer is NULL"
// Socket-level codes pass through (tr_desc.h): 0x11910 end of file, 0x11905
// read, 0x11906 write, 0x11909 wait, 0x11912 write time-out, 0x11913 read
// time-out; they are kept in "sockerr" (GetTrSockErr).
#ifndef QV_LIB_TRANSPORT_TRANSACTION_H
#define QV_LIB_TRANSPORT_TRANSACTION_H

#include <cstdarg>
#include <cstdint>

#include "lib/transport/tr_connect.h"
#include "lib/transport/tr_desc.h"
#include "lib/transport/tr_tables.h"

enum : uint32_t {
  TR_CLOSED = 0x11601,
  TR_ABORTED = 0x11603,
  TR_NOT_NULL = 0x11604,
  TR_BAD_BLOCK_SIZE = 0x11605,
  TR_NULL = 0x11606,
  TR_BAD_CODE = 0x11607,
  TR_ERROR_CODE = 0x11608,
  TR_BAD_MODE = 0x11609,
  TR_NO_MEMORY = 0x1160A,
  TR_IS_MASTER = 0x1160B,
  TR_IS_SLAVE = 0x1160E,
  TR_BAD_RESPONSE = 0x1160F,
  TR_IS_READ = 0x11610,
  TR_DATA_LEFT = 0x11611,
  TR_IS_WRITE = 0x11612,
  TR_BAD_ACK = 0x11613,
  TR_NO_TRANSACTION = 0x11614,
  TR_SHORT = 0x11615,
  TR_NOT_ENOUGH_LEFT = 0x11616,
  TR_TOO_LARGE = 0x11617,
  TR_SLAVE_ABORT_NONE = 0x11618,
  TR_BAD_SYSTEM_BLOCK = 0x11619,
  TR_STRING_TOO_BIG = 0x1161B,
  TR_EMPTY_STRING = 0x1161C,
  TR_BAD_STRING = 0x1161D,
  TR_STRUCT_TOO_BIG = 0x1161E,
  TR_BLOCK_CUT = 0x1161F,
  TR_STRPTR_NULL = 0x11621,
  TR_STR_NOT_NULL = 0x11622,
  TR_PTRPTR_NULL = 0x11623,
  TR_PTR_NOT_NULL = 0x11624,
  TR_PTR_NULL = 0x11625,
};

// Transaction codes.
enum : uint32_t {
  TRCODE_ABORT = 1,
  TRCODE_RESPONSE = 2,
  TRCODE_DATA = 3,
  TRCODE_ERROR = 4,
  TRCODE_CLOSE = 128,
};

// Acknowledgement codes.
enum : uint32_t { TRACK_ABORT = 1, TRACK_CONTINUE = 3, TRACK_ERROR = 4 };

// Handle modes for OpenTr.
enum : uint32_t {
  TR_MASTER = 0,
  TR_SLAVE = 1,
  TR_NO_HANDSHAKE = 0x8000,  // use the requested block size unchanged
};

// Fixed client transport values.
enum : uint32_t {
  TR_DEFAULT_PORT = 5730,
  TR_BLOCK_MIN = 1024,
  TR_BLOCK_MAX = 32768,
  TR_BLOCK_DEFAULT = 16384,
};

// The message header (structure 132).
struct TR_HEADER {
  uint32_t code;
  uint32_t modifier;
  uint32_t size;  // bytes of data after the header, all blocks together
};

struct TR_TIMEOUT {
  uint32_t seconds;
  uint32_t microseconds;
};

// Transport settings: filled by the session from the profile and handed to
// TrSysClientOpen (or, on the server end, to OpenTr). TrSettingsDefaults
// gives the fixed client values and empty names.
struct TR_SETTINGS {
  uint32_t retry;             // connect retries ("retry", default 1)
  char host[101];             // "host"
  char service[33];           // "service"
  uint32_t default_port;      // 5730
  uint16_t send_timeout;      // seconds, 0 = no limit ("tr_send_timeout")
  uint16_t recv_timeout;      // seconds, 0 = no limit ("tr_recv_timeout")
  uint32_t block_requested;   // "tr_block", 0 = the default
  uint32_t block_min;         // 1024
  uint32_t block_max;         // 32768
  uint32_t block_default;     // 16384
  uint8_t static_cache;       // 10
  uint8_t dynamic_cache;      // 5
  TRN_SOCKOPT options;        // "so_*" (buffers 32767 / 512)
  char socket_file[129];      // the local socket file path
  int64_t server_uid;         // the server account's uid for the local peer
                              // check, TRN_NO_SERVER_UID when not set
};
void TrSettingsDefaults(TR_SETTINGS* settings);

// Hooks of the client open.
struct TR_HOOKS {
  TR_APPSTRUCTS app_structs;  // AppStructsGet
  TRN_SHUTDOWNHOOK shutdown;  // null: none
};

struct TR_Handle;
typedef TR_Handle* TRH;

// --- Opening and closing ---------------------------------------------------
// *handle must be null. socket is a connected descriptor, owned by the
// caller (it outlives the handle). protocol: the socket kind (1 local, 2
// internet). mode TR_MASTER or TR_SLAVE, optionally | TR_NO_HANDSHAKE.
// The handshake: the MASTER proposes the requested size (or the default),
// the SLAVE answers min(proposal, its own size); the MASTER accepts only
// minimum <= answer <= proposal, the SLAVE only proposal >= minimum.
// Codes: 0x11604, 0x11605, 0x11609, 0x1160A, 0x11619, table and socket codes.
uint32_t OpenTr(TRH* handle, TR_APPSTRUCTS app_structs, TRN_DESC* socket,
                uint32_t protocol, const TR_SETTINGS* settings, uint32_t mode);
// Aborts a transaction that is not finished (unless "error" is set), sends
// the close request (MASTER, unless "error" is set), then CloseTrLite.
// Returns 0x11603 when it had to abort, else the first failure or 0.
uint32_t CloseTr(TRH* handle);
// Frees the handle without talking to the peer. Codes: 0x11606.
uint32_t CloseTrLite(TRH* handle);
// The client's way in: connect (OpenClientSocket) and OpenTr as MASTER.
// Codes: OpenClientSocket and OpenTr codes, ProbeStruct codes.
uint32_t TrSysClientOpen(TRH* handle, const TR_SETTINGS* settings,
                         const TR_HOOKS* hooks);
// CloseTr, then destroys the socket. Codes: as CloseTr.
uint32_t TrSysClientClose(TRH* handle);

uint32_t SetTrSendTimeOut(TRH handle, uint32_t seconds, uint32_t microseconds);
uint32_t SetTrRecvTimeOut(TRH handle, uint32_t seconds, uint32_t microseconds);
uint32_t GetTrSendTimeOut(TRH handle, TR_TIMEOUT* timeout);
uint32_t GetTrRecvTimeOut(TRH handle, TR_TIMEOUT* timeout);
// "sockerr": the last socket-level failure, 0x11606 for a null handle.
uint32_t GetTrSockErr(TRH handle);
// The negotiated block size (0 for a null handle).
uint32_t GetTrBlockSize(TRH handle);
// The handle's descriptor (null for a null handle).
TRN_DESC* GetTrDesc(TRH handle);
// Fills 8 bytes with "A.01.08".
uint32_t TrVersionGet(char* text);
// Logs the handle's fields under log id 2.
uint32_t TrDump(TRH handle);

// --- Messages ----------------------------------------------------------------
// MASTER: starts a request. The previous transaction must be finished.
// Code 128 sends the close request and returns 0x11601.
uint32_t PutTrRequest(TRH handle, TR_HEADER* header);
// MASTER: reads the response header (written back into *header) and, when
// data follow, the first block. Code 1 from the peer: 0x11603.
uint32_t GetTrResponse(TRH handle, TR_HEADER* header);
// SLAVE: waits (without time-out) for the next request header.
uint32_t GetTrRequest(TRH handle, TR_HEADER* header);
// SLAVE: starts the response; the request must have been read to its end
// (FlushTrData). header->code is 2 (response) or 4 (an error header with
// no data, which returns 0x11608); 0 means 2.
uint32_t PutTrResponse(TRH handle, TR_HEADER* header);
// Abandons the transaction in progress; 0x11603 when done.
uint32_t AbortTr(TRH handle);

// --- Data --------------------------------------------------------------------
uint32_t PutTrData(TRH handle, const void* bytes, uint32_t* count);
// Reads up to *count bytes; asking for more than is left copies what is
// left, updates *count and returns 0x11615.
uint32_t GetTrData(TRH handle, void* bytes, uint32_t* count);
uint32_t PutTrDataF(TRH handle, uint32_t id, const void* record);
uint32_t GetTrDataF(TRH handle, uint32_t id, void* record);
// Discards count bytes of the message being read (0: all that is left).
uint32_t FlushTrData(TRH handle, uint32_t count);

// --- Structure information -----------------------------------------------------
uint32_t GetTrStructInfo(TRH handle, uint32_t id, TR_STRUCTENTRY* entry);
uint32_t GetTrStructSiz(TRH handle, uint32_t id, uint32_t* packed_size);
uint32_t GetTrStructData(TRH handle, uint32_t id, uint32_t* packed_size,
                         uint32_t* memory_size, const char** aligned);
// String length + 3 (2 for a null string).
uint32_t GetTrStringSiz(TRH handle, const char* text, uint32_t* size);
// length + 4.
uint32_t GetTrBinarySiz(TRH handle, uint32_t length, uint32_t* size);
uint32_t GetTrArraySiz(TRH handle, uint32_t id, uint32_t count, uint32_t* size);
// Memory and packed size of a structure; on failure (logged under log id 2
// as "FullStructSizeGet: Cant get struct." / "PackStructSizeGet: ...") the
// size is left untouched.
uint32_t FullStructSizeGet(TRH handle, uint32_t id, uint32_t* size);
uint32_t PackStructSizeGet(TRH handle, uint32_t id, uint32_t* size);
// Packer for the transaction layer: logs "TrPacker: Packer" on failure.
uint32_t TrPacker(TRH handle, uint32_t size, const char* aligned, void* memory,
                  void* wire, uint32_t mode);

// --- Argument runs (see the table above) -------------------------------------
uint32_t PutTrRequestVarg(TRH handle, TR_HEADER* header, ...);
uint32_t PutTrResponseVarg(TRH handle, TR_HEADER* header, ...);
uint32_t GetTrResponseVarg(TRH handle, TR_HEADER* header, ...);
uint32_t PutTrDataFVarg(TRH handle, ...);
uint32_t GetTrDataFVarg(TRH handle, ...);
uint32_t GetTrSizeOfDataFVarg(TRH handle, uint32_t* size, ...);
// The same over a va_list. form: 0 write form, 1 counting form.
uint32_t WriteTrDataFVarg(TRH handle, va_list runs);
uint32_t ReadTrDataFVarg(TRH handle, va_list runs);
uint32_t SizeofTrDataFVarg(TRH handle, uint32_t* size, uint32_t form, va_list runs);

// --- Descriptor passing inside a transaction (local sockets only) --------------
// SLAVE in WRITE mode with nothing left to write sends; MASTER in READ mode
// with nothing left to read receives.
uint32_t PutTrData_fd(TRH handle, int descriptor);
uint32_t GetTrData_fd(TRH handle, int* descriptor);

#endif
