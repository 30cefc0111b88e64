// The transaction handle and the helpers shared by the transaction files.
// Not for callers outside the transport.
#ifndef QV_LIB_TRANSPORT_TR_INTERNAL_H
#define QV_LIB_TRANSPORT_TR_INTERNAL_H

#include <cstdint>

#include "lib/transport/transaction.h"

enum : uint32_t { TR_WRITE = 0, TR_READ = 1 };

struct TR_Handle {
  // Head buffer: the packed message header at its start; the data area
  // starts header size + overflow size into it, so that a block's header can
  // be put right in front of its data (one write per block) and a record
  // straddling two blocks can be joined in front of the data area or packed
  // past its end.
  uint8_t* headbuf;
  uint8_t* data;      // data-area start
  uint8_t* wrkbuf;    // acknowledgements, headers, handshake
  uint32_t cur;       // current position in the data area
  uint32_t error;     // set by every failure, cleared by the next request
  uint32_t datsiz;    // data size of the current message
  uint32_t blocksiz;
  uint32_t ovrflosiz; // largest memory size of any structure
  uint32_t modifier;
  uint32_t datleft;   // bytes not yet written / read by the caller
  uint32_t bufleft;   // bytes left in the current block
  uint32_t datmore;   // bytes not yet sent / received on the socket
  uint32_t rw_mode;   // TR_WRITE or TR_READ
  uint32_t sm_mode;   // TR_MASTER or TR_SLAVE
  TRN_DESC* sfd;
  uint32_t trcode;    // transaction in progress, 0 for none
  uint32_t protocol;
  uint32_t apphandle;
  uint32_t sockerr;
  BK_LIST structs;
  TR_STRUCTENTRY* scache;
  uint32_t scache_cap, scache_n;
  TR_STRUCTENTRY* dcache;
  uint32_t dcache_cap, dcache_n;
  TR_TIMEOUT send_timeout;
  TR_TIMEOUT recv_timeout;
  // Not printed by the dump.
  uint32_t hdr_size, ack_size, hs_size;
  uint32_t blocks;    // blocks sent / received of the current message
};

// Records a failure: sets "error", keeps socket-level codes in "sockerr"
// (others reset it), logs "<message>" under log id 278 unless the code is
// one that is never logged, and returns the code.
uint32_t TrFail(TRH h, uint32_t code, const char* message);
// The same for a failing callee whose code is passed up: logs
// "<operation>: <callee>" unless the code is not logged.
inline uint32_t TrFailStep(TRH h, uint32_t code, const char* message) {
  return TrFail(h, code, message);
}
bool TrIsSockCode(uint32_t code);

// Header and acknowledgement I/O.
uint32_t TrWriteHeader(TRH h, uint32_t code, uint32_t modifier, uint32_t size,
                       const char* who);
uint32_t TrReadHeader(TRH h, TR_HEADER* header, const TR_TIMEOUT* timeout,
                      const char* who);
uint32_t TrWriteAck(TRH h, uint32_t ack, const char* who);
uint32_t TrReadAck(TRH h, uint32_t* ack, const char* who);
// Reads the next block into the data area (acknowledging with ack when more
// follow).
uint32_t TrReadDatbuf(TRH h, uint32_t ack, const char* who);
// Sends the current block.
uint32_t TrWriteDatbuf(TRH h, const char* who);
// Reads the header of the next block and the block; code 1 ends the
// transaction (0x11603).
uint32_t TrNextBlock(TRH h, const char* who);

// True when the transaction on the handle is finished (nothing to abort).
bool TrFinished(TRH h);

#endif
