// Transport descriptors: one record per stream socket, internet or local,
// with its address and socket options, and the operations on it.
//
// Descriptor codes (log id 276, TR_LOG_SOCKET). The socket tier's codes
// (tr_sock.h) become descriptor codes before a descriptor operation reports
// them: end of file 0x11910, read failed 0x11905, write failed 0x11906,
// wait failed 0x11909, descriptor not received 0x11908, not sent 0x11907,
// out of memory 0x11911, write time-out 0x11912, read time-out 0x11913.
// TrnDescRead does not log end of file or a read time-out and TrnDescWrite
// does not log a write time-out: the transaction layer reports them.
//   0x11900  "TrnAllocDescriptor: can't allocate a new trn descriptor"
//   0x11901  "<operation>: invalid descriptor", "TrnDescConnect: invalid
//            address"
//   0x11902  "<operation>: invalid type of descriptor"
//   0x11903  "TrnDescCreate: can't create the socket", invalid type
//   0x11909  "TrnDescSelect: select fail"
//   0x1190A  "TrnDescAccept: accept"
//   0x1190B  connect failed (TrnDescConnect does not log it: callers retry)
//   0x1190C  "TrnDescBindAndListen: bind"
//   0x1190D  "TrnDescBindAndListen: listen"
//   0x1190E  "TrnDescSetOpt: invalid option"
//   0x11915  "TrnDescPair: inet pair not supported", "TrnDescPair: invalid
//            family type", "TrnDescPair: socketpair"
// Wherever an operation fails after creating a descriptor, that descriptor
// is destroyed before returning.
#ifndef QV_LIB_TRANSPORT_TR_DESC_H
#define QV_LIB_TRANSPORT_TR_DESC_H

#include <cstdint>
#include <netinet/in.h>
#include <sys/time.h>
#include <sys/un.h>

enum : uint32_t {
  TD_NO_MEMORY = 0x11900,
  TD_INVALID = 0x11901,
  TD_BAD_TYPE = 0x11902,
  TD_CREATE = 0x11903,
  TD_READ = 0x11905,
  TD_WRITE = 0x11906,
  TD_FD_NOT_SENT = 0x11907,
  TD_FD_NOT_RECEIVED = 0x11908,
  TD_SELECT = 0x11909,
  TD_ACCEPT = 0x1190A,
  TD_CONNECT = 0x1190B,
  TD_BIND = 0x1190C,
  TD_LISTEN = 0x1190D,
  TD_BAD_OPTION = 0x1190E,
  TD_SPARE_0F = 0x1190F,
  TD_EOF = 0x11910,
  TD_SOCK_NO_MEMORY = 0x11911,
  TD_WRITE_TIMEOUT = 0x11912,
  TD_READ_TIMEOUT = 0x11913,
  TD_SPARE_14 = 0x11914,
  TD_PAIR = 0x11915,
};

// Descriptor types.
enum : uint32_t {
  DESC_ISOCKET = 1,  // internet stream socket
  DESC_USOCKET = 2,  // local stream socket
};

// The ten socket-option words.
struct TRN_SOCKOPT {
  uint32_t maxbuf;     // largest buffer size allowed (default 32767)
  uint32_t minbuf;     // smallest buffer size allowed (default 512)
  uint32_t rcvbuf;     // receive buffer size, 0 = system default
  uint32_t sndbuf;     // send buffer size, 0 = system default
  uint32_t linger;     // 0: close discards unsent data; 1: system behaviour
  uint32_t reuseaddr;  // boolean
  uint32_t keepalive;  // boolean
  uint32_t force_inet; // boolean: never use the local socket file
  uint32_t spare1;
  uint32_t spare2;
};

// Fills the option words with the defaults: buffers 32767 / 512, sizes 0,
// every flag 0.
void TrnSockOptDefaults(TRN_SOCKOPT* options);

union TRN_ADDR {
  struct sockaddr_in in;  // DESC_ISOCKET
  struct sockaddr_un un;  // DESC_USOCKET
};

// One socket and what belongs to it. Allocated zeroed; freed by
// TrnDescDestroy.
struct TRN_DESC {
  uint32_t type;        // DESC_ISOCKET or DESC_USOCKET
  int32_t sock;         // -1 when none is open
  TRN_ADDR addr;
  TRN_SOCKOPT opt;
  int32_t creator_pid;
  uint32_t flag1;       // cleared on sending the record
  uint32_t flag2;       // set to 1 on sending the record
  uint32_t listening;   // 1 once the socket listens
  uint32_t word2;
  uint32_t ready;       // set by TrnDescSelect
  int32_t parent_pid;
  int32_t peer_pid;     // the peer's process id (local sockets), 0 if unknown
};

// A socket-tier code (tr_sock.h) as the descriptor code it becomes.
uint32_t TrnMapSockCode(uint32_t code);

// Size of the address of a type: 16 or 110; 0 for another type.
uint32_t TrnAddrSize(uint32_t type);

// Codes: 0x11900.
uint32_t TrnAllocDescriptor(TRN_DESC** descriptor);
void TrnUnAllocDescriptor(TRN_DESC* descriptor);

// Wraps an open socket (-1 for none); records the creator's process id.
// Codes: 0x11900, 0x11903 (bad type).
uint32_t TrnDescFromFileDescriptor(TRN_DESC** descriptor, uint32_t type, int socket);
// A new record with a new stream socket of the type's family, the address
// (may be null) and the option words (may be null) copied in; the options
// are not applied (TrnDescSetOpt does that). Codes: 0x11900, 0x11903.
uint32_t TrnDescCreate(TRN_DESC** descriptor, uint32_t type, const void* address,
                       const TRN_SOCKOPT* options);
// Closes the socket if one is open. Codes: 0x11901.
uint32_t TrnDescReset(TRN_DESC** descriptor);
// Reset, free, null. Codes: 0x11901.
uint32_t TrnDescDestroy(TRN_DESC** descriptor);

// Copies the options into the record and applies them (SetSocketOpt).
// Codes: 0x11901, 0x1190E, SetSocketOpt codes.
uint32_t TrnDescSetOpt(TRN_DESC* descriptor, const TRN_SOCKOPT* options);
// Internet sockets: linger on with time 0; nothing for a local socket.
// Codes: 0x11901, 0x1130C.
uint32_t TrnDescSetLingerOn(TRN_DESC* descriptor);
// 1 for a local socket, 0 otherwise or for none.
uint32_t TrnDescIsLocal(const TRN_DESC* descriptor);
// Codes: 0x11901, 0x11902.
uint32_t TrnDescAsFileDescriptor(const TRN_DESC* descriptor, int* fd);

// Connects to the address (16 or 110 bytes by type). Codes: 0x11901,
// 0x11902, 0x1190B (not logged).
uint32_t TrnDescConnect(TRN_DESC* descriptor, const void* address);
// Binds to the record's address and listens (backlog 128).
// Codes: 0x11901, 0x11902, 0x1190C, 0x1190D.
uint32_t TrnDescBindAndListen(TRN_DESC* descriptor);
// Accepts one connection into a new record of the same type (with the
// peer's address; for a local socket the peer's process id).
// Codes: 0x11901, 0x11900, 0x1190A.
uint32_t TrnDescAccept(TRN_DESC** new_descriptor, TRN_DESC* listening);
// The socket's own bound address (getsockname), e.g. to learn the port a
// listener on port 0 received. Codes: 0x11901, 0x11902.
uint32_t TrnDescReqAddr(void* address, const TRN_DESC* descriptor);
// A connected pair of local sockets; style 1 stream, 2 datagram.
// Codes: 0x11915, 0x11900.
uint32_t TrnDescPair(uint32_t type, uint32_t style, TRN_DESC* pair[2]);

// SocketRead / SocketWrite on the record's socket, codes mapped as above.
// On a blocking socket TrnDescRead sets the time-out as the socket's own
// receive time-out (once, until it changes) and blocks in one read for the
// whole count; each wait keeps the same bound. TCP sockets that connect or
// are accepted here have TCP_NODELAY set: every message block is one write.
uint32_t TrnDescRead(TRN_DESC* descriptor, void* buffer, uint32_t* count,
                     uint32_t seconds, uint32_t microseconds);
uint32_t TrnDescWrite(TRN_DESC* descriptor, const void* buffer, uint32_t* count,
                      uint32_t seconds, uint32_t microseconds);

// A list for TrnDescSelect: a count followed by descriptors.
enum : uint32_t { TRN_SELECT_MAX = 1024 };
struct TRN_DESCLIST {
  uint32_t count;
  TRN_DESC* desc[TRN_SELECT_MAX];
};
// Waits until a descriptor of either read list is readable or one of the
// write list writable (timeout null: no limit). On return each list holds
// only its ready descriptors (each marked ready) and *ready_count their
// total; 0 after a time-out. Lists may be null. Codes: 0x11909.
uint32_t TrnDescSelect(uint32_t* ready_count, TRN_DESCLIST* read_list,
                       TRN_DESCLIST* write_list, TRN_DESCLIST* second_read_list,
                       const struct timeval* timeout);

// Hands a whole record with its open socket to the process at the other
// end of a local socket (peer). The sender's record keeps its socket open.
// The receiver builds a new record of the received type (type 0: nothing
// was sent, *descriptor stays null); received fields are bounded and the
// address text always terminated.
// Codes: "TrnDescSend: socket sending error(1)" to "(15)" and
// "TrnDescRecv: socket receiving error(1)" to "(17)" with the failing
// step's code.
uint32_t TrnDescSend(TRN_DESC* to_pass, TRN_DESC* peer, uint32_t seconds,
                     uint32_t microseconds);
uint32_t TrnDescRecv(TRN_DESC** descriptor, TRN_DESC* peer, uint32_t seconds,
                     uint32_t microseconds);

// fd_SocketSend / fd_SocketRecv on a record's socket, codes mapped.
uint32_t fd_DescSend(TRN_DESC* peer, int descriptor, uint8_t type,
                     uint32_t seconds, uint32_t microseconds);
uint32_t fd_DescRecv(TRN_DESC* peer, int* descriptor, uint8_t* type,
                     uint32_t seconds, uint32_t microseconds);

// Checks and applies the option words to a socket; kind 2 internet, 1
// local. On a local socket only the checks run. (The first argument is not
// used.) Codes (log id 275):
//   0x11323 "SetSocketOpt: minbuf > maxbuf"
//   0x1130F "SetSocketOpt: bad LINGER parameter"        (internet)
//   0x1130E "SetSocketOpt: bad KEEPALIVE parameter"     (internet)
//   0x11324 "SetSocketOpt: bad REUSEADDR parameter"     (internet)
//   0x1130D "SetSocketOpt: bad SNDBUF parameter", "... bad RCVBUF parameter"
//   0x1130C "SetSocketOpt: setsockopt(SO_...)"
uint32_t SetSocketOpt(void* ignored, TRN_DESC* descriptor, uint32_t kind,
                      int socket, const TRN_SOCKOPT* options);

#endif
