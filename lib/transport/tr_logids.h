// Log ids of the transport modules. Each module writes its failures under
// its own id; the error log copies them to the master log.
#ifndef QV_LIB_TRANSPORT_TR_LOGIDS_H
#define QV_LIB_TRANSPORT_TR_LOGIDS_H

#include <cstdint>

enum : uint32_t {
  TR_LOG_STRUCTS = 273,  // wire structure tables
  TR_LOG_SIGNALS = 274,  // signal handling
  TR_LOG_NET = 275,      // name services, socket options, client connect
  TR_LOG_SOCKET = 276,   // socket reads and writes, descriptors
  TR_LOG_PACKER = 277,   // structure language and the packer
  TR_LOG_TRANS = 278,    // transactions
  TR_LOG_CLIENT = 279,   // client open and close
};

#endif
